#pragma once

#include <QHash>
#include <QString>

#include <functional>
#include <map>
#include <memory>

/// A SQLite file layer over the default one that remembers what a power cut could take
/// back: per file, its content as of the last sync and the writes since, and which files
/// were made or deleted since the folder was last synced. The writes reach the real files
/// as usual; cut() writes what the disk could hold after a cut at this moment into another
/// folder, where the bank reopens as after a real one.
class PowerCutVfs final
{
public:
    static constexpr char Name[] = "vellumore-powercut";

    /// Registers the layer (once) and returns it.
    static PowerCutVfs& instance();

    /// Forgets every file: files as they are now count as synced, folder entries included.
    void reset();

    /// What the layer is about to do; the hook runs before it.
    enum class Event
    {
        Write,
        Truncate,
        Sync,
        Delete,
    };
    /// Called before each write, truncation, sync and deletion of a named file.
    void setHook(std::function<void(Event)> hook) { m_hook = std::move(hook); }

    /// The journal a cut left beside the bank, as the engine reads it on the next open.
    enum class JournalState
    {
        None,
        Empty,
        ZeroHeader, ///< first byte zero: the engine takes it for no journal
        ValidHeader,
        TornHeader, ///< not zero, but not a whole header either
    };
    static constexpr int JournalStates = 5;
    static const char* journalStateName(JournalState state);

    /// Writes into @p folder, under their own names, the files the disk may hold after a
    /// power cut now: for each write since its file's last sync, drawn from @p seed, dropped,
    /// written whole or torn (some 512- or 4096-byte sectors of it, the last perhaps in part),
    /// the written ones in any order; a file made or deleted since the folder's last sync may
    /// or may not be there. Files that would not be there are removed from @p folder.
    /// Returns the state of the journal (a file whose name ends in "-journal").
    JournalState cut(quint32 seed, const QString& folder);

    struct Figures
    {
        qint64 cuts = 0;
        qint64 dropped = 0;
        qint64 whole = 0;
        qint64 torn = 0;
        /// Writes that reached the disk after a write issued later than them.
        qint64 reordered = 0;
        /// Folder entries that went back to their state at the last folder sync.
        qint64 entriesUndone = 0;
        qint64 journalStates[JournalStates] = {};
    };
    const Figures& figures() const { return m_figures; }

    // The file layer's own entry points call these.
    struct File;
    struct Change
    {
        bool truncation = false;
        qint64 offset = 0; ///< the new size of a truncation
        QByteArray bytes;
    };
    struct Content
    {
        QByteArray synced;
        std::vector<Change> unsynced;
    };
    /// The content a name refers to, made empty when @p create and the name has none.
    std::shared_ptr<Content> opened(const QString& path, bool create);
    void deleted(const QString& path, bool syncFolder);
    void syncFolder();
    void before(Event event)
    {
        if (m_hook)
            m_hook(event);
    }

private:
    PowerCutVfs() = default;

    struct Entry
    {
        std::shared_ptr<Content> durable; ///< as of the last folder sync
        std::shared_ptr<Content> current;
    };
    std::map<QString, Entry> m_entries;
    std::function<void(Event)> m_hook;
    Figures m_figures;
};
