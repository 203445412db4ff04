/*
 * Reads a bank's questions with the progress kept on them and writes answers into questions found
 * by code and number. textColumns and readTexts fix the first six columns of both streams, so the
 * progress columns of eachWithProgress start at 6. A question is picked by byKey's code and
 * number. questionsWithKey lets a caller check how many rows share a key before writing through
 * it.
 */
#include "data/ProgressCarryRepository.h"

#include "data/AnswerRule.h"
#include "data/BankTables.h"
#include "data/QuestionStore.h"
#include "data/StreamedRow.h"

namespace ProgressCarryRepository {
namespace {

namespace T = BankTables::Table;
namespace C = BankTables::Column;
using BankTables::byKey;

// The columns readTexts() reads, of tk named q, first in the row.
QString textColumns()
{
    return u"q." % C::Code % u", q." % C::Number % u", q." % C::Type % u", q." % C::Key % u", q."
        % C::Document % u", q." % C::Stem;
}

void readTexts(const StreamedRow& row, QuestionTexts& q)
{
    // The number becomes its decimal text, so 12 is keyed as "12".
    q.key = { row.text(0), QString::number(row.integer(1)) };
    q.type = row.text(2);
    q.answer = row.text(3);
    q.document = row.utf8(4).toByteArray();
    q.stem = row.utf8(5).toByteArray();
}

QVariant textOrNull(const StreamedRow& row, int column)
{
    // Keeps NULL apart from the empty string, which 答题 needs.
    return row.isNull(column) ? QVariant() : QVariant(row.text(column));
}

// One seek in the attempts' key index.
QString attemptsOf(QStringView question)
{
    // question names the outer table's alias, so the subquery is correlated; exists stops at the
    // first matching attempt.
    return u"exists(select 1 from " % T::Attempts % u" a where a." % C::Code % u"=" % question % u"."
        % C::Code % u" and a." % C::Number % u"=" % question % u"." % C::Number % u")";
}

} // namespace

bool eachWithProgress(
    QuestionStore& store, const std::function<void(const QuestionProgress&)>& question, QString* error)
{
    // Picks the questions with any progress: answered by AnswerRule's test, marked -1, with
    // non-empty notes (ifnull makes NULL count as empty), or with attempts. attemptsOf appears
    // twice: once as column 9 and once in the filter.
    static const QString sql = u"select " % textColumns() % u", q." % C::Given % u", q." % C::Favourite
        % u", q." % C::Notes % u", " % attemptsOf(u"q") % u" from " % T::Questions % u" q where "
        % AnswerRule::answeredSql() % u" or q." % C::Favourite % u"=-1 or ifnull(q." % C::Notes
        % u",'')<>'' or " % attemptsOf(u"q");
    QuestionProgress p;
    return store.stream(
        sql, {},
        [&](const StreamedRow& row) {
            readTexts(row, p.texts);
            p.given = textOrNull(row, 6);
            // Only -1 counts as favourite.
            p.favourite = row.integer(7) == -1;
            p.notes = textOrNull(row, 8);
            p.hasAttempts = row.integer(9) != 0;
            question(p);
        },
        error);
}

bool eachQuestion(
    QuestionStore& store, const std::function<void(const QuestionTexts&)>& question, QString* error)
{
    static const QString sql = u"select " % textColumns() % u" from " % T::Questions % u" q";
    QuestionTexts q;
    return store.stream(
        sql, {},
        [&](const StreamedRow& row) {
            readTexts(row, q);
            question(q);
        },
        error);
}

qint64 questionCount(QuestionStore& store)
{
    static const QString sql = u"select count(*) from " % T::Questions;
    return store.scalar(sql).toLongLong();
}

int questionsWithKey(QuestionStore& store, const QuestionKey& key)
{
    static const QString sql = u"select count(*) from " % T::Questions % byKey();
    return store.scalar(sql, { key.code, key.number }).toInt();
}

WriteResult carryAnswer(QuestionStore& store, const QuestionKey& key, const QString& answer)
{
    // The unanswered test makes the update leave an answer already given; if several rows share
    // the key, each unanswered one is updated.
    static const QString sql = u"update " % T::Questions % u" set " % C::Given % u"=?" % byKey() % u" and "
        % AnswerRule::unansweredSql();
    return store.write(sql, { answer, key.code, key.number });
}

QVariant notes(QuestionStore& store, const QuestionKey& key)
{
    static const QString sql = u"select " % C::Notes % u" from " % T::Questions % byKey();
    return store.scalar(sql, { key.code, key.number });
}

bool hasHistory(QuestionStore& store, const QuestionKey& key)
{
    static const QString sql = u"select exists(select 1 from " % T::Attempts % byKey()
        % u") or exists(select 1 from " % T::ReviewSchedule % byKey() % u")";
    // The key is bound twice, once for each exists.
    return store.scalar(sql, { key.code, key.number, key.code, key.number }).toInt() != 0;
}

} // namespace ProgressCarryRepository
