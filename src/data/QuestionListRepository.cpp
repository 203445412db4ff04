#include "data/QuestionListRepository.h"

#include "data/AnswerRule.h"
#include "data/BankTables.h"
#include "data/QuestionStore.h"
#include "data/SearchTextRepository.h"

#include <algorithm>

namespace QuestionListRepository {
namespace {

namespace T = BankTables::Table;
namespace C = BankTables::Column;

// The type name must occur in the joined type text; nothing matches an empty text.
QString typeCondition()
{
    return u"(?<>'' and instr(lower(?),lower(" % C::Type % u"))<>0)";
}

QString condition(Answers answers)
{
    switch (answers) {
    case Answers::All:
        break;
    case Answers::Answered:
        return AnswerRule::answeredSql();
    case Answers::Unanswered:
        return AnswerRule::unansweredSql();
    case Answers::Wrong:
        return AnswerRule::wrongSql();
    }
    return {};
}

QuestionListing from(const QString& table, const QStringList& conditions, const QVariantList& params)
{
    QString sql = u"select " % columns() % u" from " % table;
    if (!conditions.isEmpty())
        sql += u" where " % conditions.join(QStringLiteral(" and "));
    return { sql % u" order by " % C::Type % u"," % C::Order, params };
}

// The questions due by a day, with the columns a listing reads and their urgency: how
// many times its stability has passed since the last attempt, which orders them as their
// predicted recall does. Bound: the day, the day again, the cap. The most urgent keys are
// then taken in key order, so that their look-ups in tk_review walk its pages forward and
// read each page once; the rows themselves, spread over the whole bank, are never read.
QString dueRows()
{
    return u"(select t.rowid as rowid, t." % C::Code % u", t." % C::Number % u", t." % C::Type % u", t."
        % C::Order % u", t." % C::Key % u", t." % C::Given % u", t." % C::StemExtract
        % u", r.urgency from (select * from (select " % C::Code % u", " % C::Number % u", (? - " % C::LastDay
        % u") / " % C::Stability % u" as urgency from " % T::ReviewSchedule % u" where " % C::DueDay
        % u"<=? order by urgency desc limit ?) order by " % C::Code % u", " % C::Number % u") r "
        % u"cross join " % T::Questions % u" t on t." % C::Code % u"=r." % C::Code % u" and t." % C::Number
        % u"=r." % C::Number % u")";
}

// A filter within one scope, whose first bound value is @p value (none when null).
QuestionListing filtered(
    const QString& table, QStringList scope, const QVariant& value, Answers answers, const QString& types)
{
    QVariantList params { types, types };
    if (!value.isNull())
        params.prepend(value);
    const QString answered = condition(answers);
    if (!answered.isEmpty())
        scope << answered;
    return from(table, scope << typeCondition(), params);
}

QString sectionCondition()
{
    return C::Code % u"=?";
}

// Latin case is ignored, and an empty text holds nothing. instr takes the keyword as
// plain text, so quotes, % and _ are found as themselves.
QString contains(QStringView column)
{
    return u"(" % column % u"<>'' and instr(lower(" % column % u"),lower(?))<>0)";
}

QString listIndex()
{
    return T::Questions % u" indexed by " % T::Questions % u"_list";
}

// @p table is "tk", or "tk not indexed" when the condition reads a column that no index
// holds: one pass over the table then beats a lookup of every row from the list index.
QuestionListing search(const QString& table, const QString& condition, const QVariantList& params)
{
    // A hit list grouped by section reads better beside its section paths than the
    // table's storage order, which SQLite does not promise anyway.
    return { u"select " % columns() % u" from " % table % u" where " % condition % u" order by " % C::Code
            % u"," % C::Type % u"," % C::Order,
        params };
}

} // namespace

QString columns()
{
    return C::Type % u", " % C::StemExtract % u", " % C::Key % u", " % C::Number % u", " % C::Code % u", "
        % C::Given;
}

QuestionListing section(const QString& code)
{
    return from(T::Questions.toString(), { sectionCondition() }, { code });
}

QuestionListing section(const QString& code, Answers answers, const QString& types)
{
    return filtered(T::Questions.toString(), { sectionCondition() }, code, answers, types);
}

QuestionListing bank()
{
    return from(T::Questions.toString(), {}, {});
}

QuestionListing favourites(Answers answers)
{
    QStringList conditions { C::Favourite % u"=-1" };
    const QString answered = condition(answers);
    if (!answered.isEmpty())
        conditions << answered;
    return from(T::Questions.toString(), conditions, {});
}

QuestionListing due(qint64 day, int cap)
{
    return { u"select " % columns() % u" from " % dueRows() % u" order by urgency desc, " % C::Type % u","
            % C::Order,
        { day, day, cap } };
}

QuestionListing due(qint64 day, int cap, Answers answers, const QString& types)
{
    QuestionListing listing = filtered(dueRows(), {}, QVariant(), answers, types);
    listing.params = QVariantList { day, day, cap } + listing.params;
    return listing;
}

QuestionListing paper()
{
    QuestionListing listing = from(T::WorkingSet.toString(), {}, {});
    listing.table = QuestionTable::WorkingSet;
    return listing;
}

QuestionListing paper(Answers answers, const QString& types)
{
    QuestionListing listing = filtered(T::WorkingSet.toString(), {}, QVariant(), answers, types);
    listing.table = QuestionTable::WorkingSet;
    return listing;
}

QuestionListing searchAnswers(Answers answers)
{
    return search(T::Questions.toString(), condition(answers), {});
}

QuestionListing searchKeyword(const QString& keyword, bool inStem, bool inOptions)
{
    // The stem extract tg is in the list index; the option extract xx only in the table.
    const QString wholeTable = T::Questions % u" not indexed";
    if (inStem && inOptions)
        return search(wholeTable, contains(C::StemExtract) % u" or " % contains(C::OptionsExtract),
            { keyword, keyword });
    if (inStem)
        return search(T::Questions.toString(), contains(C::StemExtract), { keyword });
    if (inOptions)
        return search(wholeTable, contains(C::OptionsExtract), { keyword });
    return {};
}

QuestionListing searchHits(const std::vector<qint64>& rowids, int bankSize)
{
    // The rowids are our own integers, never the user's text.
    QString list;
    list.reserve(int(rowids.size()) * 8);
    for (const qint64 id : rowids) {
        if (!list.isEmpty())
            list += u',';
        list += QString::number(id);
    }
    // A few hits are cheapest looked up one by one; many are cheaper picked out of the
    // list index in its own order than looked up in the wide table.
    const bool few = qint64(rowids.size()) * 50 <= bankSize;
    QuestionListing listing
        = search(few ? T::Questions.toString() : listIndex(), u"rowid in (" % list % u')', {});
    if (!few) {
        auto picked = std::make_shared<std::vector<qint64>>(rowids);
        std::sort(picked->begin(), picked->end());
        listing.picked = std::move(picked);
    }
    return listing;
}

QuestionListing searchHits(std::shared_ptr<const ListedKeys> hits, int bankSize)
{
    std::vector<qint64> rowids = hits->rowids;
    std::sort(rowids.begin(), rowids.end());
    QuestionListing listing = searchHits(rowids, bankSize);
    listing.known = std::move(hits);
    return listing;
}

bool eachInSearchOrder(QuestionStore& store,
    const std::function<void(qint64 rowid, QByteArrayView type, QByteArrayView key)>& each, QString* error)
{
    static const QString sql = u"select rowid, " % C::Type % u", " % C::Key % u" from " % listIndex()
        % u" order by " % C::Code % u"," % C::Type % u"," % C::Order;
    return store.stream(
        sql, {}, [&each](const StreamedRow& row) { each(row.integer(0), row.utf8(1), row.utf8(2)); }, error);
}

RowSet read(QuestionStore& store, const QuestionListing& listing)
{
    return store.query(listing.sql, listing.params);
}

namespace {

QString listingHead()
{
    return u"select " % columns();
}

} // namespace

bool isNarrowable(const QuestionListing& listing)
{
    return listing.sql.isEmpty() || listing.sql.startsWith(listingHead());
}

bool eachKey(QuestionStore& store, const QuestionListing& listing,
    const std::function<void(qint64 rowid, QByteArrayView type, QByteArrayView key)>& each, QString* error)
{
    // The same rows, narrower.
    const QString head = listingHead();
    if (listing.sql.isEmpty())
        return true;
    if (!isNarrowable(listing)) {
        if (error)
            *error = QStringLiteral("not a listing");
        return false;
    }
    if (listing.known && listing.known->revision == SearchTextRepository::revision(store)) {
        const ListedKeys& known = *listing.known;
        for (size_t i = 0; i < known.size(); ++i)
            each(known.rowids[i], known.typeNames[known.types[i]], known.key(i));
        return true;
    }
    if (listing.picked) {
        const std::vector<qint64>& picked = *listing.picked;
        return eachInSearchOrder(
            store,
            [&](qint64 rowid, QByteArrayView type, QByteArrayView key) {
                if (std::binary_search(picked.begin(), picked.end(), rowid))
                    each(rowid, type, key);
            },
            error);
    }
    const QString keys = u"select rowid, " % C::Type % u", " % C::Key;
    return store.stream(
        keys % listing.sql.mid(head.size()), listing.params,
        [&each](const StreamedRow& row) { each(row.integer(0), row.utf8(1), row.utf8(2)); }, error);
}

bool eachRowAt(QuestionStore& store, QuestionTable table, const std::vector<qint64>& rowids,
    const std::function<void(const StreamedRow& row)>& each)
{
    if (rowids.empty())
        return true;
    QString marks;
    QVariantList params;
    params.reserve(qsizetype(rowids.size()));
    for (const qint64 id : rowids) {
        marks += marks.isEmpty() ? u"?" : u",?";
        params << id;
    }
    return store.stream(
        u"select rowid, " % columns() % u" from " % tableName(table) % u" where rowid in (" % marks % u')',
        params, each);
}

RowSet questionSet(QuestionStore& store, QuestionTable table, const QString& sectionCode)
{
    const QString columns = u"select " % C::Type % u", " % C::StemExtract % u", " % C::Key % u", " % C::Given
        % u", " % C::Stem % u", " % C::Document % u" from ";
    const QString order = u" order by " % C::Type % u", " % C::Order;
    if (table == QuestionTable::WorkingSet)
        return store.query(columns % T::WorkingSet % order);
    return store.query(columns % T::Questions % u" where " % C::Code % u"=?" % order, { sectionCode });
}

} // namespace QuestionListRepository

bool ListedKeys::append(qint64 rowid, QByteArrayView type, QByteArrayView key)
{
    // Types are few: the last row's is the likeliest.
    size_t index = types.empty() ? 0 : types.back();
    if (index >= typeNames.size() || typeNames[index] != type) {
        index = std::find(typeNames.begin(), typeNames.end(), type) - typeNames.begin();
        if (index == typeNames.size()) {
            if (typeNames.size() > 255)
                return false;
            typeNames.push_back(type.toByteArray());
        }
    }
    rowids.push_back(rowid);
    types.push_back(quint8(index));
    keys.append(key);
    keyEnds.push_back(quint32(keys.size()));
    return true;
}

void ListedKeys::squeeze()
{
    rowids.shrink_to_fit();
    types.shrink_to_fit();
    keys.squeeze();
    keyEnds.shrink_to_fit();
}
