#include "search/SearchTexts.h"

#include "data/QuestionStore.h"
#include "data/SearchTextRepository.h"
#include "data/VectorState.h"

#include <QByteArray>

#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

/// The prefetch reads every extract once, in order: pages are not read twice.
constexpr int PassCacheKiB = 1024;

// SQLite's lower() folds only Latin letters; so does this, on UTF-8 bytes, where no
// byte of a multi-byte character falls in the ASCII range.
void foldLatin(char* bytes, qsizetype size)
{
    for (qsizetype i = 0; i < size; ++i) {
        if (bytes[i] >= 'A' && bytes[i] <= 'Z')
            bytes[i] = char(bytes[i] - 'A' + 'a');
    }
}

// Latin case folded as it is stored, so that a search compares bytes alone.
void appendFolded(RowTexts& texts, QByteArrayView text)
{
    char* const at = texts.append(text.data(), size_t(text.size()));
    foldLatin(at, text.size());
}

qint64 revisionOf(QuestionStore& store)
{
    return SearchTextRepository::revision(store);
}

// Every question of the bank at @p path in the search's order, for a search to list its
// hits without reading the bank again; nothing when it cannot be read or has more types than
// the order holds (a listing then reads its order).
std::optional<ListedKeys> readOrder(const QString& path)
{
    QuestionStore own;
    if (!own.open(path, QuestionStore::Mode::ReadOnly))
        return std::nullopt;
    own.setPageCacheKiB(PassCacheKiB);
    ListedKeys order;
    bool held = true;
    const bool read = QuestionListRepository::eachInSearchOrder(
        own, [&](qint64 rowid, QByteArrayView type, QByteArrayView key) {
            held = held && order.append(rowid, type, key);
        });
    if (!read || !held)
        return std::nullopt;
    order.squeeze();
    return order;
}

// The row of the extracts of each question of @p order; nothing unless both hold the same
// questions, as when a write fell between their two passes.
std::vector<quint32> extractRows(const std::vector<qint64>& rowids, const ListedKeys& order)
{
    if (rowids.empty() || order.size() != rowids.size())
        return {};
    std::vector<quint32> rows;
    rows.reserve(rowids.size());
    const auto [low, high] = std::minmax_element(rowids.begin(), rowids.end());
    const quint64 span = quint64(*high - *low) + 1;
    constexpr quint32 None = std::numeric_limits<quint32>::max();
    // Rowids are mostly dense: a table by rowid beats a sort.
    if (span <= 4 * quint64(rowids.size())) {
        std::vector<quint32> at(span, None);
        for (size_t i = 0; i < rowids.size(); ++i)
            at[size_t(rowids[i] - *low)] = quint32(i);
        for (const qint64 rowid : order.rowids) {
            const quint32 row = rowid < *low || rowid > *high ? None : at[size_t(rowid - *low)];
            if (row == None)
                return {};
            rows.push_back(row);
        }
        return rows;
    }
    std::vector<std::pair<qint64, quint32>> byRowid(rowids.size());
    for (size_t i = 0; i < rowids.size(); ++i)
        byRowid[i] = { rowids[i], quint32(i) };
    std::sort(byRowid.begin(), byRowid.end());
    for (const qint64 rowid : order.rowids) {
        const auto at
            = std::lower_bound(byRowid.begin(), byRowid.end(), std::pair<qint64, quint32>(rowid, 0));
        if (at == byRowid.end() || at->first != rowid)
            return {};
        rows.push_back(at->second);
    }
    return rows;
}

} // namespace

struct SearchTexts::Loaded
{
    std::vector<qint64> rowids;
    RowTexts stems;
    RowTexts options;
    ListedKeys order;
    std::vector<quint32> extractRow;
    bool read = false;
    QString error;
};

SearchTexts::SearchTexts() = default;
SearchTexts::SearchTexts(SearchTexts&&) noexcept = default;
SearchTexts& SearchTexts::operator=(SearchTexts&&) noexcept = default;

SearchTexts::~SearchTexts()
{
    settle();
}

std::unique_ptr<SearchTexts::Loaded> SearchTexts::load(QuestionStore& store)
{
    // The search's order is read beside the extracts, on a connection of its own: on another
    // core, the pass costs no time of the load's.
    auto order = std::async(std::launch::async, readOrder, store.path());
    auto loaded = std::make_unique<Loaded>();
    loaded->read = SearchTextRepository::eachExtract(
        store,
        [&loaded](qint64 rowid, QByteArrayView stem, QByteArrayView options) {
            loaded->rowids.push_back(rowid);
            appendFolded(loaded->stems, stem);
            appendFolded(loaded->options, options);
        },
        &loaded->error);
    loaded->rowids.shrink_to_fit();
    std::optional<ListedKeys> keys = order.get();
    if (loaded->read && keys) {
        loaded->extractRow = extractRows(loaded->rowids, *keys);
        if (!loaded->extractRow.empty())
            loaded->order = std::move(*keys);
    }
    return loaded;
}

void SearchTexts::take(Loaded& loaded)
{
    m_rowids = std::move(loaded.rowids);
    m_stems = std::move(loaded.stems);
    m_options = std::move(loaded.options);
    m_order = std::move(loaded.order);
    m_extractRow = std::move(loaded.extractRow);
}

void SearchTexts::drop()
{
    m_rowids = {};
    m_stems = RowTexts();
    m_options = RowTexts();
    m_order = {};
    m_extractRow = {};
    m_path.clear();
    m_revision = -1;
}

void SearchTexts::prefetch(QuestionStore& store)
{
    const qint64 revision = revisionOf(store);
    if ((store.path() == m_path && revision == m_revision) || m_pending.valid())
        return;
    m_prefetched.reset();
    m_pendingPath = store.path();
    m_pendingRevision = revision;
    m_pending = std::async(std::launch::async, [path = m_pendingPath]() {
        QuestionStore own;
        if (!own.open(path, QuestionStore::Mode::ReadOnly))
            return std::make_unique<Loaded>();
        own.setPageCacheKiB(PassCacheKiB);
        return load(own);
    });
}

void SearchTexts::settle()
{
    if (!m_pending.valid())
        return;
    m_prefetched = m_pending.get();
#ifdef __GLIBC__
    // The reading thread's arena keeps what it freed (the engine's pages, the order's
    // buffers as they grew) until asked.
    malloc_trim(0);
#endif
}

bool SearchTexts::refresh(QuestionStore& store, QString* error)
{
    settle();
    const qint64 revision = revisionOf(store);
    std::unique_ptr<Loaded> prefetched = std::move(m_prefetched);
    if (store.path() == m_path && revision == m_revision)
        return true;
    drop();
    // What the other connection read is the bank's still when nothing was written since
    // it began: a write on this connection or another moves the revision on.
    std::unique_ptr<Loaded> loaded
        = prefetched && prefetched->read && m_pendingPath == store.path() && m_pendingRevision == revision
        ? std::move(prefetched)
        : load(store);
    if (!loaded->read) {
        if (error)
            *error = loaded->error;
        return false;
    }
    take(*loaded);
    m_path = store.path();
    m_revision = revision;
    return true;
}

std::vector<char> SearchTexts::hits(const QString& keyword, bool inStem, bool inOptions) const
{
    QByteArray needle = keyword.toUtf8();
    foldLatin(needle.data(), needle.size());
    std::vector<char> hit(m_rowids.size(), 0);
    // The scan is long: whatever the window hashed last must not slow it.
    VectorState::clear();
    if (!needle.contains('\0')) {
        if (inStem)
            m_stems.findRows(needle, hit);
        if (inOptions)
            m_options.findRows(needle, hit);
    }
    return hit;
}

std::vector<qint64> SearchTexts::find(const QString& keyword, bool inStem, bool inOptions) const
{
    const std::vector<char> hit = hits(keyword, inStem, inOptions);
    std::vector<qint64> rowids;
    for (size_t i = 0; i < hit.size(); ++i) {
        if (hit[i])
            rowids.push_back(m_rowids[i]);
    }
    std::sort(rowids.begin(), rowids.end());
    return rowids;
}

std::shared_ptr<const ListedKeys> SearchTexts::findListed(
    const QString& keyword, bool inStem, bool inOptions) const
{
    if (m_extractRow.size() != m_rowids.size())
        return nullptr;
    const std::vector<char> hit = hits(keyword, inStem, inOptions);
    auto listed = std::make_shared<ListedKeys>();
    listed->revision = m_revision;
    listed->typeNames = m_order.typeNames;
    for (size_t i = 0; i < m_extractRow.size(); ++i) {
        if (hit[m_extractRow[i]])
            listed->append(m_order.rowids[i], m_order.typeNames[m_order.types[i]], m_order.key(i));
    }
    return listed;
}
