/*
 * Keeps the attempts table and a summary of attempt counts, right answers and seconds per code and
 * type in step with each other. record() inserts one attempt and adds it to the summary at once;
 * add() only inserts, and refillSummary() or rebuildSummary() then count everything afresh through
 * summaryFill(). summaryIsCurrent() compares the two totals to tell whether such a refill is
 * needed. The readers stream rows from QuestionStore into callbacks: each() and eachDetailed() in
 * the order attempts were settled, eachOutcomeByQuestion() question by question in batches.
 * addFromClicks() folds the click history into visits and writes one attempt per visit.
 */
#include "data/AttemptRepository.h"

#include "data/BankTables.h"
#include "data/QuestionStore.h"
#include "data/StreamedRow.h"

#include <QStringBuilder>

#include <algorithm>
#include <optional>
#include <vector>

namespace AttemptRepository {
namespace {

namespace T = BankTables::Table;
namespace C = BankTables::Column;

// This text is what goes into the source column, and read() and addFromClicks() recognise exam
// rows by comparing against "exam", so the two must stay equal.
const QString Practice = QStringLiteral("practice");
const QString Exam = QStringLiteral("exam");

// The columns read() reads, of the attempt table named a.
QString recordColumns()
{
    // read() takes these columns by position 0 to 8, and eachDetailed() appends its own columns
    // from position 9, so the order here must not change.
    return u"a." % C::Code % u", a." % C::Number % u", a." % C::StartedAt % u", a." % C::AnsweredAt % u", a."
        % C::Seconds % u", a." % C::Answer % u", a." % C::IsRight % u", a." % C::Source % u", a." % C::Clicks;
}

void read(const StreamedRow& row, AttemptRecord& a)
{
    // The number column is read as an integer while QuestionKey holds text, so 42 becomes "42".
    a.key = { row.text(0), QString::number(row.integer(1)) };
    a.startedAt = row.integer(2);
    a.answeredAt = row.integer(3);
    a.seconds = int(row.integer(4));
    a.answer = row.text(5);
    a.right = row.integer(6) != 0;
    a.fromExam = row.utf8(7) == "exam";
    a.clicks = int(row.integer(8));
}

} // namespace

// Grouping by code with nocase makes codes that differ only in case share one summary row per
// type.
QString summaryFill()
{
    // Attempts at questions no longer in the bank have no type and are left out.
    return u"insert into " % T::AttemptSummary % u"(" % C::Code % u", " % C::Type % u", " % C::AttemptCount
        % u", " % C::RightCount % u", " % C::Seconds % u") select q." % C::Code % u", q." % C::Type
        % u", count(*), sum(a." % C::IsRight % u"), sum(a." % C::Seconds % u") from " % T::Attempts
        % u" a join " % T::Questions % u" q on q." % C::Code % u"=a." % C::Code % u" and q." % C::Number
        % u"=a." % C::Number % u" group by q." % C::Code % u" collate nocase, q." % C::Type;
}

namespace {

// The attempt's row alone.
WriteResult insert(QuestionStore& store, const AttemptRecord& a)
{
    static const QString sql = u"insert into " % T::Attempts % u"(" % C::Code % u", " % C::Number % u", "
        % C::StartedAt % u", " % C::AnsweredAt % u", " % C::Seconds % u", " % C::Answer % u", " % C::IsRight
        % u", " % C::Source % u", " % C::Clicks % u") values(?, ?, ?, ?, ?, ?, ?, ?, ?)";
    return store.write(sql,
        { a.key.code, a.key.number, a.startedAt, a.answeredAt, a.seconds, a.answer, a.right ? 1 : 0,
            a.fromExam ? Exam : Practice, a.clicks });
}

} // namespace

// Stops at the first insert that fails and returns that failure; rows written before it are undone
// only if the caller's transaction is. An empty list gives done(0).
WriteResult add(QuestionStore& store, const QVector<AttemptRecord>& attempts)
{
    for (const AttemptRecord& a : attempts) {
        const WriteResult added = insert(store, a);
        if (!added.isDone())
            return added;
    }
    return WriteResult::done(int(attempts.size()));
}

WriteResult record(QuestionStore& store, const AttemptRecord& a)
{
    const WriteResult added = insert(store, a);
    if (!added.isDone())
        return added;
    // The summary counts the attempt under the question's type as the bank has it now. The
    // engine has no upsert: the row is made if missing, then added to.
    static const QString make = u"insert or ignore into " % T::AttemptSummary % u"(" % C::Code % u", "
        % C::Type % u", " % C::AttemptCount % u", " % C::RightCount % u", " % C::Seconds % u") select "
        % C::Code % u", " % C::Type % u", 0, 0, 0 from " % T::Questions % u" where " % C::Code % u"=? and "
        % C::Number % u"=?";
    static const QString add = u"update " % T::AttemptSummary % u" set " % C::AttemptCount % u"="
        % C::AttemptCount % u"+1, " % C::RightCount % u"=" % C::RightCount % u"+?, " % C::Seconds % u"="
        % C::Seconds % u"+? where " % C::Code % u"=? and " % C::Type % u"=(select " % C::Type % u" from "
        % T::Questions % u" where " % C::Code % u"=? and " % C::Number % u"=?)";
    // If the question is not in the bank, the select yields no row and the update's type subquery
    // is null, so nothing is counted; the attempt row itself stays.
    const WriteResult made = store.write(make, { a.key.code, a.key.number });
    const WriteResult counted = made.isDone()
        ? store.write(add, { a.right ? 1 : 0, a.seconds, a.key.code, a.key.code, a.key.number })
        : made;
    // On success the insert's own result is returned, not the summary update's.
    return counted.isDone() ? added : counted;
}

bool summaryIsCurrent(QuestionStore& store)
{
    // With coalesce, no attempts and an empty summary compare equal (0 = 0). Attempts at questions
    // that have left the bank are never summed, so any such attempt makes this false.
    static const QString sql = u"select (select count(*) from " % T::Attempts % u") = (select coalesce(sum("
        % C::AttemptCount % u"), 0) from " % T::AttemptSummary % u")";
    return store.scalar(sql).toInt() != 0;
}

WriteResult refillSummary(QuestionStore& store)
{
    // The delete runs first because summaryFill() is a plain insert; if the delete fails, that
    // failure is returned and nothing is filled.
    const WriteResult cleared = store.write(u"delete from " % T::AttemptSummary);
    return cleared.isDone() ? store.write(summaryFill()) : cleared;
}

WriteResult rebuildSummary(QuestionStore& store)
{
    return store.writeTransaction([&store] { return refillSummary(store); });
}

bool each(QuestionStore& store, const std::function<void(const AttemptRecord&)>& attempt, QString* error)
{
    // Id breaks ties between attempts settled in the same second.
    static const QString sql = u"select " % recordColumns() % u" from " % T::Attempts % u" a order by a."
        % C::AnsweredAt % u", a." % C::Id;
    // One record is reused for every row, so the callback must copy whatever it keeps beyond its
    // call.
    AttemptRecord a;
    return store.stream(
        sql, {},
        [&](const StreamedRow& row) {
            read(row, a);
            attempt(a);
        },
        error);
}

int countAfter(QuestionStore& store, qint64 id)
{
    static const QString sql = u"select count(*) from " % T::Attempts % u" where " % C::Id % u">?";
    return store.scalar(sql, { id }).toInt();
}

bool eachOutcomeByQuestion(QuestionStore& store, qint64 afterId,
    const std::function<void(const AttemptOutcome&)>& attempt, QString* error, int batchRows)
{
    static const QString columns = u"select " % C::Code % u", " % C::Number % u", " % C::Id % u", "
        % C::AnsweredAt % u", " % C::IsRight % u" from " % T::Attempts % u" where " % C::Id % u">?";
    static const QString order
        = u" order by " % C::Code % u", " % C::Number % u", " % C::AnsweredAt % u", " % C::Id % u" limit ?";
    static const QString first = columns % order;
    // Each batch goes on from the last row of the one before, in the index's own order: the
    // code alone lets the engine seek there, the rest skips what of that code was read.
    static const QString next = columns % u" and " % C::Code % u">=? and (" % C::Code % u", " % C::Number
        % u", " % C::AnsweredAt % u", " % C::Id % u")>(?, ?, ?, ?)" % order;
    struct Row
    {
        // An index into this batch's codes, not the code itself.
        int code; // into codes
        qint64 number, id, answeredAt;
        bool right;
    };
    std::vector<Row> batch;
    QVector<QByteArray> codes;
    AttemptOutcome a;
    QByteArray code;
    qint64 number = 0;
    // A limit of 0 would read nothing, and batch.back() would then be taken from an empty batch.
    batchRows = std::max(1, batchRows);
    // Two parameters mark the first batch. Every later batch binds seven parameters and runs the
    // seek statement.
    for (QVariantList params { afterId, batchRows };;) {
        batch.clear();
        codes.clear();
        // Rows are only gathered while the statement runs; attempt() sees them after it is done,
        // so the callback may write to the store.
        const bool read = store.stream(
            params.size() == 2 ? first : next, params,
            [&](const StreamedRow& row) {
                // A question's attempts share one copy of its code.
                if (codes.isEmpty() || row.utf8(0) != codes.constLast())
                    codes.append(row.utf8(0).toByteArray());
                batch.push_back({ int(codes.size() - 1), row.integer(1), row.integer(2), row.integer(3),
                    row.integer(4) != 0 });
            },
            error);
        if (!read)
            return false;
        for (const Row& row : batch) {
            // The key is rebuilt only when the question changes, so a question's attempts share
            // one key; an empty code marks the first row.
            if (a.key.code.isEmpty() || row.number != number || codes[row.code] != code) {
                code = codes[row.code];
                number = row.number;
                a.key = { QString::fromUtf8(code), QString::number(number) };
            }
            a.id = row.id;
            a.answeredAt = row.answeredAt;
            a.right = row.right;
            attempt(a);
        }
        // A short batch means the rows have run out. When the total is an exact multiple of
        // batchRows, one more statement returns nothing and ends here.
        if (int(batch.size()) < batchRows)
            return true;
        const Row& last = batch.back();
        const QString lastCode = QString::fromUtf8(codes[last.code]);
        // lastCode is bound twice: once for the seek on code alone, once in the row comparison.
        params = { afterId, lastCode, lastCode, last.number, last.answeredAt, last.id, batchRows };
    }
}

bool eachDetailed(
    QuestionStore& store, const std::function<void(const AttemptDetail&)>& attempt, QString* error)
{
    // Each lookup is one seek in a narrow index (smdm's code, tk_review), not a read of the rows.
    const auto ofQuestion = [](QStringView column) -> QString {
        return u", (select t." % column % u" from " % T::Questions % u" t where t." % C::Code % u"=a."
            % C::Code % u" and t." % C::Number % u"=a." % C::Number % u" limit 1)";
    };
    static const QString sql = u"select " % recordColumns() % u", (select s." % C::SectionName % u" from "
        % T::Sections % u" s where s." % C::Code % u"=a." % C::Code % u" limit 1)" % ofQuestion(C::Type)
        % ofQuestion(C::Key) % u" from " % T::Attempts % u" a order by a." % C::AnsweredAt % u", a." % C::Id;
    AttemptDetail d;
    return store.stream(
        sql, {},
        [&](const StreamedRow& row) {
            read(row, d.attempt);
            // Columns 9 to 11 follow the nine of recordColumns() in this order: section name,
            // type, key.
            d.sectionName = row.text(9);
            d.type = row.text(10);
            d.key = row.text(11);
            attempt(d);
        },
        error);
}

WriteResult addFromClicks(QuestionStore& store)
{
    static const QString sql = u"select " % C::Code % u", " % C::Number % u", " % C::AnsweredAt % u", "
        % C::Answer % u", " % C::IsRight % u", " % C::Source % u" from " % T::AnswerHistory % u" order by "
        % C::Id;
    std::optional<AttemptRecord> visit;
    // Holds the first failed insert; after it, flush() writes nothing more.
    WriteResult failed = WriteResult::done(0);
    int added = 0;
    const auto flush = [&] {
        if (!visit || !failed.isDone())
            return;
        // The time from the first click to the last; a visit of one click counts 0 seconds.
        visit->seconds = int(visit->answeredAt - visit->startedAt);
        failed = insert(store, *visit);
        added += failed.isDone() ? 1 : 0;
    };
    QString error;
    const bool read = store.stream(
        sql, {},
        [&](const StreamedRow& row) {
            const QString code = row.text(0);
            const QString number = QString::number(row.integer(1));
            const qint64 at = row.integer(2);
            const bool exam = row.utf8(5) == "exam";
            // 代码 compares without case in the bank.
            const bool sameVisit = visit && visit->key.code.compare(code, Qt::CaseInsensitive) == 0
                && visit->key.number == number && visit->fromExam == exam && at >= visit->answeredAt
                && at - visit->answeredAt <= VisitGapSeconds;
            if (sameVisit) {
                ++visit->clicks;
            } else {
                flush();
                // The answer and rightness are left empty here and set just below, as for every
                // row.
                visit = AttemptRecord { { code, number }, at, at, 0, {}, false, exam, 1 };
            }
            visit->answeredAt = at;
            visit->answer = row.text(3);
            visit->right = row.integer(4) != 0;
        },
        &error);
    // Inserts made before the read failed are undone only if the caller's transaction is.
    if (!read)
        return WriteResult::failed(StoreFailure { StoreFailure::Kind::Other, error });
    // The last visit has no later row to close it, so it is flushed here.
    flush();
    return failed.isDone() ? WriteResult::done(added) : failed;
}

} // namespace AttemptRepository
