#pragma once

#include "data/QuestionListRepository.h"
#include "search/RowTexts.h"

#include <QString>

#include <future>
#include <memory>
#include <vector>

class QuestionStore;

/// The stem and option extracts (tg, xx) of every question of tk, held in memory so
/// that a keyword search scans them (36 MB on a bank of 200,000) instead of decrypting the bank.
/// Latin case is ignored, as the search statement's lower() does; any other character,
/// quotes, % and _ included, is matched as itself.
class SearchTexts final
{
public:
    SearchTexts();
    SearchTexts(SearchTexts&&) noexcept;
    SearchTexts& operator=(SearchTexts&&) noexcept;
    /// Waits for a load begun by prefetch().
    ~SearchTexts();

    /// Begins loading the extracts of @p store's bank on a connection of its own, off
    /// this thread, unless what is held is still the bank's: the search dialog asks
    /// for it when it opens, so that the candidate's typing hides the load. The next
    /// refresh() takes what it read if the bank has not changed since.
    void prefetch(QuestionStore& store);
    /// Waits for a load begun by prefetch(), keeping what it read for refresh(): a
    /// reader of its own must be done before this connection writes again.
    void settle();

    /// Loads the extracts unless what is held is still the bank's; false with the reason
    /// when they cannot be read (what was held is then dropped).
    bool refresh(QuestionStore& store, QString* error = nullptr);

    /// The rowids of the questions whose chosen extracts contain @p keyword, ascending.
    std::vector<qint64> find(const QString& keyword, bool inStem, bool inOptions) const;
    /// The same questions in the order the search lists them, with their types and keys,
    /// so that listing them reads nothing from the bank; nothing when the order could not be
    /// held (the list then reads it).
    std::shared_ptr<const ListedKeys> findListed(const QString& keyword, bool inStem, bool inOptions) const;

    int questionCount() const { return int(m_rowids.size()); }

private:
    // Which rows of the extracts hold the keyword, by row.
    std::vector<char> hits(const QString& keyword, bool inStem, bool inOptions) const;

    // What a prefetch read, and the bank's revision when it began.
    struct Loaded;
    static std::unique_ptr<Loaded> load(QuestionStore& store);
    void take(Loaded& loaded);
    void drop();

    std::vector<qint64> m_rowids;
    RowTexts m_stems;
    RowTexts m_options;
    // Every question in the search's order, and the row of its extracts.
    ListedKeys m_order;
    std::vector<quint32> m_extractRow;
    QString m_path;
    qint64 m_revision = -1;
    std::future<std::unique_ptr<Loaded>> m_pending;
    QString m_pendingPath;
    qint64 m_pendingRevision = -1;
    std::unique_ptr<Loaded> m_prefetched;
};
