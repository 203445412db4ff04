#pragma once

#include "data/RowSet.h"
#include "data/StreamedRow.h"
#include "data/WriteResult.h"

#include <QString>
#include <QVariant>

#include <QHash>

#include <atomic>
#include <functional>

struct sqlite3;
struct sqlite3_stmt;

/// The program's one connection to the encrypted question bank. Statements are
/// plain SQL with every value bound as a parameter (`?`), never spliced in.
class QuestionStore final
{
    Q_DISABLE_COPY_MOVE(QuestionStore)
public:
    /// How a bank is opened: read-only opens never write, not even a schema upgrade.
    enum class Mode
    {
        ReadWrite,
        ReadOnly
    };

    /// Why a bank could not be opened, in broad classes; failure() tells what exactly.
    enum class OpenError
    {
        None,
        NotFound,
        NotABank,
        Damaged,
        MissingTables,
        TooNew,
        /// The bank or its folder cannot be written; a read-only open may still work.
        NotWritable,
        /// A rollback journal beside the bank that is not the bank's own: left untouched.
        ForeignJournal
    };

    QuestionStore() = default;
    ~QuestionStore();

    /// Opens an existing bank with the fixed password. The file is never created,
    /// modified or replaced when it cannot be opened, and a journal beside it that the
    /// engine would play back is first checked to be the bank's own. A read-write open
    /// of a bank that cannot be written (file or folder) fails with NotWritable; a
    /// read-only open reads a bank of an older schema version as it is.
    bool open(const QString& path, Mode mode = Mode::ReadWrite);
    /// Creates a new, empty bank with the current schema; fails when @p path exists.
    bool create(const QString& path);
    void close();
    bool isOpen() const { return m_db != nullptr; }
    bool isReadOnly() const { return m_readOnly; }
    /// The schema version of the open bank (older than SchemaVersion only when read-only).
    int schemaVersion() const { return m_schemaVersion; }
    QString path() const { return m_path; }

    OpenError openError() const { return m_openError; }
    /// What failed last: the open or the creation, or a schema statement. Writes report
    /// theirs in their WriteResult.
    const StoreFailure& failure() const { return m_failure; }

    /// Opens a read-only row set over a select statement.
    RowSet query(const QString& sql, const QVariantList& params = {});

    /// Reads a select statement one row at a time, handing each to @p row and keeping
    /// none: for passes over a whole table. False, with the engine's words in @p error,
    /// when it cannot be read to its end.
    bool stream(const QString& sql, const QVariantList& params,
        const std::function<void(const StreamedRow&)>& row, QString* error = nullptr);

    /// Runs one of the program's fixed write statements with bound values. The
    /// statement is prepared once and kept for the life of the connection. Done
    /// carries the number of rows changed; a failure carries what failed.
    WriteResult write(const QString& sql, const QVariantList& params = {});

    /// The same statement once per list of values, each as write() runs it; stops at the
    /// first that does not succeed. Done carries the rows changed by all of them.
    WriteResult writeEach(const QString& sql, const QVector<QVariantList>& rows);

    /// What a transaction may write: the bank, which takes the write lock at once, or only
    /// temporary tables, which a read-only store can write too (it takes no lock then).
    enum class Writes
    {
        Bank,
        TemporaryTables
    };

    /// Runs @p work inside one transaction; anything but Done rolls it back, and a
    /// failed commit turns Done into Failed.
    WriteResult writeTransaction(const std::function<WriteResult()>& work, Writes writes = Writes::Bank);

    /// Counts this connection's writes that may have changed which questions tk holds,
    /// their texts, types, keys or order; writes of answers and favourites leave it as it is. With
    /// `PRAGMA data_version` (other connections' commits) it tells a cache of tk's texts
    /// whether it is still current.
    quint64 textRevision() const { return m_textRevision; }

    /// How long a write waits for a lock held by another connection before it fails.
    void setBusyTimeout(int milliseconds);
    /// How much of the bank this connection keeps in memory: a single pass over the whole
    /// bank gains nothing from the default and would hold tens of megabytes.
    void setPageCacheKiB(int kib);
    /// Gives the pages this connection keeps in memory back, after a pass that filled its
    /// cache with pages unlikely to be read again soon.
    void releaseMemory();
    int busyTimeout() const { return m_busyTimeout; }
    static constexpr int DefaultBusyTimeout = 5000;

    /// The first column of the first row, or a null QVariant.
    QVariant scalar(const QString& sql, const QVariantList& params = {});

    /// Copies the open bank, consistently, into a new file at @p target keyed as the bank is,
    /// by the engine's online backup: @p pagesPerStep pages at a time (all when negative),
    /// pausing @p pauseMs between steps. It may run on another thread while this one writes
    /// (the connection is serialized): those writes go into the copy as it goes, and a step
    /// waits while a transaction of this connection is open. A write of another connection
    /// starts the copy again. Stops at the next step once @p cancel is set. Touches nothing of
    /// the store but the connection; what failed is returned (of kind None when done).
    StoreFailure copyInto(const QString& target, int pagesPerStep = -1, int pauseMs = 0,
        const std::atomic_bool* cancel = nullptr);

    /// The kind of fault of an engine's result code.
    static StoreFailure::Kind failureKind(int rc);

    /// Keys a freshly opened raw connection with the bank's password, or with the key it
    /// stretches to in the cipher's raw form, and the cipher settings.
    static void applyKey(sqlite3* db, const QByteArray& rawKey = {});
    /// The registered SQLite file layer (VFS) later opens and creations go through, for tests
    /// that stand between the bank and the disk; nullptr for the engine's default.
    static void setFileLayer(const char* vfsName);

    /// The schema version this program writes and reads.
    static constexpr int SchemaVersion = 6;
    /// Versions below this one only add tables and indexes, so a program opens a bank of
    /// a newer such version as it is; a change an older program could not read takes a
    /// number from here on.
    static constexpr int FirstIncompatibleVersion = 100;
    /// The journal every read-write connection uses, and how hard a commit syncs. A
    /// rollback journal synced in full: an answer whose write returned done is on disk,
    /// a crash leaves a journal the next open rolls back, and a bank in a read-only
    /// folder can still be read (a write-ahead log needs files beside the bank, which
    /// this engine cannot do without there). The journal is emptied to commit, and the
    /// emptied file synced, so a power cut cannot bring a committed write's journal back;
    /// deleting it instead would need the folder synced too, twice per commit with the
    /// journal's creation, about a third of an answer's time (bench_durability). An empty
    /// journal stays beside the bank; the engine never plays one back. In this mode "extra"
    /// costs no more than "full"; it keeps the folder synced should a journal be deleted.
    static constexpr const char* JournalMode = "truncate";
    static constexpr const char* SynchronousLevel = "extra";
    /// The cipher page size every bank is created and opened with.
    static constexpr int CipherPageSize = 4096;
    /// The page cache of a connection, in KiB. Every page read from the file is decrypted
    /// and checked first, so a cache of a few hundred pages (the engine's default) decrypts
    /// the same pages again on every listing; the memory is taken only as pages are read.
    static constexpr int PageCacheKiB = 64 * 1024;

private:
    /// Runs a statement of the schema or the connection's settings (a pragma may return a row).
    bool execute(const QString& sql, const QVariantList& params = {});
    /// Runs @p work inside one transaction of schema statements; rolls back when it returns false.
    bool transaction(const std::function<bool()>& work);
    bool connect(const QString& path, int flags, const QByteArray& rawKey = {});
    bool fail(const StoreFailure& failure);
    /// A failed step: the kind of fault, by the engine's result code, and the engine's words.
    StoreFailure statementFailure(int rc) const;
    WriteResult writeFailure(int rc) const;
    void finalizeStatements();
    bool applySchema();
    bool applyDurability();
    bool upgradeSchema(int fromVersion);

    sqlite3* m_db = nullptr;
    QString m_path;
    StoreFailure m_failure;
    OpenError m_openError = OpenError::None;
    bool m_readOnly = false;
    int m_schemaVersion = 0;
    int m_busyTimeout = DefaultBusyTimeout;
    quint64 m_textRevision = 0;
    struct WriteStatement
    {
        sqlite3_stmt* statement = nullptr;
        bool mayChangeTexts = false;
    };
    QHash<QString, WriteStatement> m_writeStatements;
};
