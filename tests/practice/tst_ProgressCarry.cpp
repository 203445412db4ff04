/*
 * Tests for carrying progress from an old bank file into a newer edition opened as a
 * QuestionStore. ProgressCarry::carry() matches each old question to a new one and reports the
 * counts. It moves answers, favourites, notes, attempts, review entries and fitted weights. Most
 * tests build both editions from Fixtures into a temporary folder; everything() then snapshots
 * every table the carry may write, so "nothing written" is checked as equal text before and after.
 * Tests that need it compare the old file's bytes to show it is only read. Other tests cover
 * rejudging by the new key, a version 3 old bank, refusal of what cannot be read, and
 * cancellation.
 */
#include "BadBanks.h"
#include "Fixtures.h"
#include "TestBank.h"
#include "TestFolders.h"

#include "data/AnswerRepository.h"
#include "data/AttemptRepository.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"
#include "practice/ProgressCarry.h"
#include "practice/ReviewSchedule.h"
#include "richtext/RichText.h"

#include <QFile>
#include <QTest>

using namespace Qt::StringLiterals;
using Status = ProgressCarry::Outcome::Status;

// A new edition of the bank keeps the candidate's progress: each question of the old bank
// finds its question in the new one by section and number, or by its text; what cannot be
// found is reported; what the new bank holds is never replaced; and nothing is written unless
// everything is.
class tst_ProgressCarry : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void matchesQuestions_data();
    void matchesQuestions();
    void carriesEveryKind();
    void judgesAttemptsByTheNewKey();
    void neverReplacesWhatTheNewBankHolds_data();
    void neverReplacesWhatTheNewBankHolds();
    void carriesOnce();
    void allOrNothing_data();
    void allOrNothing();
    void readsAnOldBankOfAnOlderVersion();
    void refusesWhatItCannotRead_data();
    void refusesWhatItCannotRead();
    void cancelledWritesNothing();

private:
    // Both editions live in the per-test folder, which cleanup() removes.
    QString oldPath() const { return m_folders->path() + u"/old.db"_s; }
    QString newPath() const { return m_folders->path() + u"/new.db"_s; }
    /// The two editions of the fixtures, closed.
    void makeEditions();
    std::unique_ptr<TestFolders> m_folders; // the review settings are the defaults
};

namespace {

// Everything the carry may write into a bank, as text: equal texts, nothing written.
QString everything(QuestionStore& store)
{
    // The question table comes first, then the rows of the attempt, schedule, summary and weight
    // tables, each in a fixed order.
    QStringList parts { Fixtures::questionTable(store) };
    for (const QString& sql : { u"select 代码, 题号, started_at, answered_at, seconds, answer, is_right, "
                                u"source, clicks from attempt "
                                "order by id"_s,
             u"select 代码, 题号, stage, due_day, stability, difficulty, last_day, first_right from "
             "review_schedule order by 代码, 题号"_s,
             u"select * from attempt_summary order by 代码, 题型"_s, u"select * from memory_weights"_s }) {
        for (RowSet r = store.query(sql); !r.atEnd(); r.next()) {
            QStringList row;
            // Takes every column the query returns, so select * picks up added columns too.
            for (int c = 0; c < r.fieldNames().size(); ++c)
                row << r.field(c).toString();
            parts << row.join(u'|');
        }
    }
    return parts.join(u'\n');
}

// A question "K0101/3 单选 text" answered @p given: the text may be "rtf:…", stored as rich
// text, or "stem:…", stored in 题干 alone with 选项 empty.
void addQuestion(TestBank& bank, const QString& spec, const QVariant& given)
{
    // For example "K0101/12 多选 a b" gives code K0101, number 12, type 多选 and text "a b".
    const QString code = spec.section(u'/', 0, 0);
    const int number = spec.section(u' ', 0, 0).section(u'/', 1).toInt();
    const QString type = spec.section(u' ', 1, 1);
    // section(u' ', 2) keeps everything after the second space, so texts may hold spaces.
    QString text = spec.section(u' ', 2);
    const bool stemOnly = text.startsWith(u"stem:"_s);
    if (stemOnly)
        text = text.mid(5);
    else if (text.startsWith(u"rtf:"_s))
        text = QString::fromLatin1(RichText::fromPlainText(text.mid(4)));
    // Every question gets the key "A"; given stays null for questions that should start
    // unanswered.
    bank.question({ code, number, type, u"A"_s, given, false, text });
    if (stemOnly)
        QVERIFY(bank.store()
                    .write(u"update tk set 选项='' where 代码=? and 题号=?"_s, { code, number })
                    .isDone());
}

} // namespace

void tst_ProgressCarry::init()
{
    // A fresh folder per test, so no bank survives from one test to the next.
    m_folders = std::make_unique<TestFolders>();
}

void tst_ProgressCarry::cleanup()
{
    m_folders.reset();
}

void tst_ProgressCarry::makeEditions()
{
    // Both banks are closed when the block ends, before any test opens them.
    TestBank old(oldPath());
    Fixtures::oldEdition(old);
    TestBank fresh(newPath());
    Fixtures::newEdition(fresh);
}

void tst_ProgressCarry::matchesQuestions_data()
{
    QTest::addColumn<QStringList>("oldQuestions");
    QTest::addColumn<QStringList>("newQuestions");
    // "K0101/2 → K0101/3 by text", "K0101/2 not found", "K0101/2 ambiguous"
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("same section and number")
        << QStringList { u"K0101/1 单选 甲乙丙"_s } << QStringList { u"K0101/1 单选 甲乙丙"_s }
        << QStringList { u"K0101/1 → K0101/1 by number"_s };
    // Spaces, the ideographic space, a line break in rich text and the blanks inside the brackets
    // must all be ignored when texts are compared.
    QTest::newRow("blanks and rich text aside") << QStringList { u"K0101/1 单选 甲 乙　丙（    ）"_s }
                                                << QStringList { u"K0101/1 单选 rtf:甲乙\n丙（）"_s }
                                                << QStringList { u"K0101/1 → K0101/1 by number"_s };
    // Codes match whatever their case, and the report keeps the old bank's spelling.
    QTest::newRow("the section's code in another case")
        << QStringList { u"k0101/1 单选 甲乙丙"_s } << QStringList { u"K0101/1 单选 甲乙丙"_s }
        << QStringList { u"k0101/1 → K0101/1 by number"_s };
    QTest::newRow("renumbered") << QStringList { u"K0101/2 单选 甲乙丙"_s }
                                << QStringList { u"K0101/2 单选 丁戊"_s, u"K0101/3 单选 甲乙丙"_s }
                                << QStringList { u"K0101/2 → K0101/3 by text"_s };
    QTest::newRow("moved to another section")
        << QStringList { u"K0101/2 单选 甲乙丙"_s } << QStringList { u"K0102/1 单选 甲乙丙"_s }
        << QStringList { u"K0101/2 → K0102/1 by text"_s };
    QTest::newRow("the text in 题干 alone")
        << QStringList { u"K0101/1 简答 stem:论述甲乙丙"_s }
        << QStringList { u"K0101/1 简答 甲"_s, u"K0101/2 简答 stem:论述甲乙丙"_s }
        << QStringList { u"K0101/1 → K0101/2 by text"_s };
    // One changed character is enough for no match, even at the same number.
    QTest::newRow("reworded") << QStringList { u"K0101/1 单选 甲乙丙"_s }
                              << QStringList { u"K0101/1 单选 甲乙丁"_s }
                              << QStringList { u"K0101/1 not found"_s };
    QTest::newRow("another type") << QStringList { u"K0101/1 单选 甲乙丙"_s }
                                  << QStringList { u"K0101/1 多选 甲乙丙"_s }
                                  << QStringList { u"K0101/1 not found"_s };
    QTest::newRow("two new questions with its text")
        << QStringList { u"K0101/5 单选 甲乙丙"_s }
        << QStringList { u"K0101/1 单选 甲乙丙"_s, u"K0102/1 单选 甲乙丙"_s }
        << QStringList { u"K0101/5 ambiguous"_s };
    // Old 1 takes new 1 by number, and old 2's only text match is that same question, so old 2 is
    // ambiguous.
    QTest::newRow("its text is another's, found by number")
        << QStringList { u"K0101/1 单选 甲乙丙"_s, u"K0101/2 单选 甲乙丙"_s }
        << QStringList { u"K0101/1 单选 甲乙丙"_s }
        << QStringList { u"K0101/1 → K0101/1 by number"_s, u"K0101/2 ambiguous"_s };
    // Neither old question can take the one new question, so both are reported ambiguous.
    QTest::newRow("two old questions claim one by text")
        << QStringList { u"K0101/1 单选 甲乙丙"_s, u"K0101/2 单选 甲乙丙"_s }
        << QStringList { u"K0102/1 单选 甲乙丙"_s }
        << QStringList { u"K0101/1 ambiguous"_s, u"K0101/2 ambiguous"_s };
    // A number that names two new questions matches neither, even though one of them has the same
    // text.
    QTest::newRow("two new questions with one number")
        << QStringList { u"K0101/1 单选 甲乙丙"_s }
        << QStringList { u"K0101/1 单选 甲乙丙"_s, u"K0101/1 单选 丁戊"_s }
        << QStringList { u"K0101/1 ambiguous"_s };
}

void tst_ProgressCarry::matchesQuestions()
{
    QFETCH(QStringList, oldQuestions);
    QFETCH(QStringList, newQuestions);
    QFETCH(QStringList, expected);
    // Each old question has an answer of its own, by which its match is seen in the new bank.
    const auto answerOf = [&oldQuestions](const QString& key) {
        for (int i = 0; i < oldQuestions.size(); ++i) {
            if (oldQuestions[i].startsWith(key + u' '))
                return QString(QChar(u'A' + i));
        }
        return QString();
    };
    {
        TestBank old(oldPath());
        Fixtures::practiceCatalogue(old);
        for (const QString& q : oldQuestions)
            addQuestion(old, q, answerOf(q.section(u' ', 0, 0)));
        TestBank fresh(newPath());
        Fixtures::practiceCatalogue(fresh);
        for (const QString& q : newQuestions)
            addQuestion(fresh, q, QVariant());
    }
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    // No progress callback is passed here.
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store);
    const ProgressCarry::Report& r = outcome.report;

    QStringList answered;
    for (RowSet a
         = store.query(u"select 代码, 题号, 答题 from tk where 答题 is not null order by 代码, 题号"_s);
         !a.atEnd(); a.next())
        answered << u"%1/%2=%3"_s.arg(a.field(0).toString(), a.field(1).toString(), a.field(2).toString());
    QStringList targets;
    QStringList notFound;
    // Arrow rows become target=answer pairs, the rest are expected in the report's unmatched list,
    // in order.
    for (const QString& e : std::as_const(expected)) {
        if (e.contains(u"→"_s))
            targets << e.section(u' ', 2, 2) + u'=' + answerOf(e.section(u' ', 0, 0));
        else
            notFound << e;
    }
    // Sorted to match the query's order by code and number.
    targets.sort();
    QCOMPARE(answered, targets);
    // The counts come from the expected lines, so each row's list fixes them.
    QCOMPARE(r.byNumber, int(expected.filter(u"by number"_s).size()));
    QCOMPARE(r.byText, int(expected.filter(u"by text"_s).size()));
    QStringList unmatched;
    for (const ProgressCarry::Unmatched& u : r.unmatched)
        unmatched << u.key.code + u'/' + u.key.number + (u.ambiguous ? u" ambiguous"_s : u" not found"_s);
    QCOMPARE(unmatched, notFound);
    QCOMPARE(r.questions, int(oldQuestions.size()));
    // Nothing when no answer was carried; otherwise Carried.
    QCOMPARE(outcome.status, targets.isEmpty() ? Status::Nothing : Status::Carried);
}

void tst_ProgressCarry::carriesEveryKind()
{
    makeEditions();
    {
        // The weights fitted to the candidate come along, and the old review state with them.
        QuestionStore old;
        QVERIFY(old.open(oldPath()));
        AnswerRepository::FittedWeights fitted;
        const MemoryParameters defaults = MemoryParameters::defaults();
        // Each default weight times 1.1, so carried weights differ from the defaults and can be
        // told apart.
        for (double w : defaults.w)
            fitted.weights << w * 1.1;
        fitted.attempts = 1000;
        fitted.recallShift = 0.25;
        QVERIFY(AnswerRepository::setFittedWeights(old, fitted).isDone());
        // The old bank's review state is rebuilt under those weights, so the carried entry can be
        // compared with it.
        QVERIFY(ReviewSchedule::rebuild(old, ReviewSchedule::currentModel(old)).isDone());
    }
    // Read before the carry, to show afterwards that the old file was never written.
    const QByteArray oldBytes = BadBanks::contents(oldPath());
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store);
    QCOMPARE(outcome.status, Status::Carried);
    const ProgressCarry::Report& r = outcome.report;
    QCOMPARE(r.questions, 3);
    QCOMPARE(r.byNumber, 1);
    QCOMPARE(r.byText, 1);
    QCOMPARE(r.unmatched.size(), 1);
    QCOMPARE(r.unmatched[0].key.number, u"3"_s);
    QCOMPARE(r.unmatched[0].type, u"单选"_s);
    QCOMPARE(r.unmatched[0].text, u"证券市场的基本功能不包括（ ）。"_s);
    // The order is answers, favourites, notes, attempts, reviewed, kept and rejudged.
    QCOMPARE((QList<int> { r.answers, r.favourites, r.notes, r.attempts, r.reviewed, r.kept, r.rejudged }),
        (QList<int> { 2, 1, 1, 2, 1, 0, 0 }));
    QVERIFY(r.weights);

    RowSet q = store.query(u"select 题号, 答题, 收藏否, zs from tk order by 题号"_s);
    QStringList rows;
    for (; !q.atEnd(); q.next())
        rows << u"%1 %2 %3 %4"_s.arg(q.field(0).toString(),
            q.field(1).isNull() ? u"<null>"_s : q.field(1).toString(), q.field(2).toString(),
            RichText::plainText(q.field(3).toString().toUtf8()));
    QCOMPARE(rows,
        (QStringList { u"1 B -1 拆借属于货币市场"_s, u"2 <null> 0 "_s, u"3 B 0 "_s, u"4 <null> 0 "_s }));

    QuestionStore old;
    QVERIFY(old.open(oldPath(), QuestionStore::Mode::ReadOnly));
    const auto attempts = [](QuestionStore& s) {
        QStringList a;
        AttemptRepository::each(s, [&a](const AttemptRecord& r) {
            a << u"%1/%2 %3-%4 %5s %6 %7 %8 ×%9"_s.arg(r.key.code, r.key.number)
                     .arg(r.startedAt)
                     .arg(r.answeredAt)
                     .arg(r.seconds)
                     .arg(r.answer)
                     .arg(r.right)
                     .arg(r.fromExam)
                     .arg(r.clicks);
        });
        return a;
    };
    // Attempts must come across field for field, in the order each() visits them.
    QCOMPARE(attempts(store), attempts(old));
    QCOMPARE(ReviewSchedule::entry(store, { u"K0101"_s, u"1"_s }),
        ReviewSchedule::entry(old, { u"K0101"_s, u"1"_s }));
    QVERIFY(ReviewSchedule::entry(store, { u"K0101"_s, u"1"_s })->hasMemory());
    QCOMPARE(AnswerRepository::fittedWeights(store).weights, AnswerRepository::fittedWeights(old).weights);
    // The summary must be current after the carry, without a separate rebuild.
    QVERIFY(AttemptRepository::summaryIsCurrent(store));
    QCOMPARE(
        store.scalar(u"select attempt_count || '/' || right_count from attempt_summary where 题型='单选'"_s)
            .toString(),
        u"2/1"_s);
    // Closed before reading the bytes, so the comparison sees the file as left on disk.
    old.close();
    QCOMPARE(BadBanks::contents(oldPath()), oldBytes);
}

void tst_ProgressCarry::judgesAttemptsByTheNewKey()
{
    makeEditions();
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    // The new edition corrects the key: the old "B" was right after all.
    QVERIFY(store.write(u"update tk set 答案='B' where 题号=1"_s).isDone());
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store);
    QCOMPARE(outcome.status, Status::Carried);
    QCOMPARE(outcome.report.rejudged, 2);
    // Both attempts were judged again: "B" is now right (1) and "A" wrong (0).
    QCOMPARE(
        store
            .scalar(
                u"select group_concat(answer || is_right, ' ') from (select * from attempt order by id)"_s)
            .toString(),
        u"B1 A0"_s);
    // The carried entry follows the new judgement: the first attempt now counts as right.
    QCOMPARE(ReviewSchedule::entry(store, { u"K0101"_s, u"1"_s })->firstRight, 1);
}

void tst_ProgressCarry::neverReplacesWhatTheNewBankHolds_data()
{
    QTest::addColumn<QString>("own"); // what the new bank's K0101 1 holds before the carry
    QTest::addColumn<QList<int>>("carried"); // answers, favourites, notes, attempts
    QTest::addColumn<int>("kept");

    // One row per kind of content the new bank already holds; "kept" counts questions left as they
    // were.
    QTest::newRow("an answer of its own") << u"answer"_s << QList<int> { 1, 1, 1, 2 } << 1;
    QTest::newRow("notes of its own") << u"notes"_s << QList<int> { 2, 1, 0, 2 } << 1;
    // Notes of blanks only count as empty, so the old notes are carried and nothing is kept.
    QTest::newRow("blank notes") << u"blank notes"_s << QList<int> { 2, 1, 1, 2 } << 0;
    QTest::newRow("attempts of its own") << u"attempts"_s << QList<int> { 2, 1, 1, 0 } << 1;
    // A review entry alone is enough to keep the question's old attempts out.
    QTest::newRow("a review entry of older programs") << u"review"_s << QList<int> { 2, 1, 1, 0 } << 1;
    // The mark is already set, so no favourite is carried and there is no conflict to keep.
    QTest::newRow("the favourite mark already") << u"favourite"_s << QList<int> { 2, 0, 1, 2 } << 0;
}

void tst_ProgressCarry::neverReplacesWhatTheNewBankHolds()
{
    QFETCH(QString, own);
    QFETCH(QList<int>, carried);
    QFETCH(int, kept);
    makeEditions();
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    const QuestionKey first { u"K0101"_s, u"1"_s };
    // Every row but the notes one uses notes of two blanks, and only the rows ending in "notes"
    // write them.
    const QString notes
        = QString::fromLatin1(RichText::fromPlainText(own == u"notes"_s ? u"我的笔记"_s : u"  "_s));
    if (own == u"answer"_s)
        QVERIFY(store.write(u"update tk set 答题='C' where 题号=1"_s).isDone());
    else if (own.endsWith(u"notes"_s))
        QVERIFY(store.write(u"update tk set zs=? where 题号=1"_s, { notes }).isDone());
    else if (own == u"attempts"_s)
        QVERIFY(AttemptRepository::record(store, { first, 100, 130, 30, u"A"_s, true }).isDone());
    else if (own == u"review"_s)
        QVERIFY(AnswerRepository::setReviewEntry(store, first, { 2, 100 }).isDone());
    else if (own == u"favourite"_s)
        QVERIFY(store.write(u"update tk set 收藏否=-1 where 题号=1"_s).isDone());
    const QString attemptsBefore
        = store.scalar(u"select group_concat(answered_at) from attempt"_s).toString();
    const std::optional<ReviewEntry> entryBefore = ReviewSchedule::entry(store, first);

    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store);
    QCOMPARE(outcome.status, Status::Carried);
    const ProgressCarry::Report& r = outcome.report;
    QCOMPARE((QList<int> { r.answers, r.favourites, r.notes, r.attempts }), carried);
    QCOMPARE(r.kept, kept);
    if (own == u"answer"_s)
        QCOMPARE(store.scalar(u"select 答题 from tk where 题号=1"_s).toString(), u"C"_s);
    if (own == u"notes"_s)
        QCOMPARE(store.scalar(u"select zs from tk where 题号=1"_s).toString(), notes);
    if (own == u"attempts"_s || own == u"review"_s) {
        QCOMPARE(store.scalar(u"select group_concat(answered_at) from attempt"_s).toString(), attemptsBefore);
        QCOMPARE(ReviewSchedule::entry(store, first), entryBefore);
    }
    // Set by the carry or by the row itself, the favourite mark ends up set in every row.
    QCOMPARE(store.scalar(u"select 收藏否 from tk where 题号=1"_s).toInt(), -1);
}

void tst_ProgressCarry::carriesOnce()
{
    makeEditions();
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    QCOMPARE(ProgressCarry::carry(oldPath(), store).status, Status::Carried);
    const QString once = everything(store);
    // A second carry over the same banks finds nothing new to write and counts what is already
    // there as kept.
    const ProgressCarry::Outcome again = ProgressCarry::carry(oldPath(), store);
    QCOMPARE(again.status, Status::Nothing);
    QCOMPARE(again.report.carried(), 0);
    QCOMPARE(again.report.kept, 2);
    // Byte-equal text shows the second pass wrote nothing.
    QCOMPARE(everything(store), once);
}

void tst_ProgressCarry::allOrNothing_data()
{
    // Each trigger aborts one step of the carry; the row names give the order of the steps.
    QTest::addColumn<QString>("refusal"); // a trigger the new bank gets; empty for none
    QTest::addColumn<bool>("readOnly"); // the new bank opened read-only

    const auto refuse = [](const QString& when) {
        return u"create trigger refuse %1 begin select raise(abort, 'refused here'); end"_s.arg(when);
    };
    QTest::newRow("the first answer") << refuse(u"before update of 答题 on tk"_s) << false;
    QTest::newRow("the notes, after the answers") << refuse(u"before update of zs on tk"_s) << false;
    // Only the attempt with answer 'A', the second one carried, is refused.
    QTest::newRow("the second attempt") << refuse(u"before insert on attempt when new.answer='A'"_s) << false;
    QTest::newRow("the review entry") << refuse(u"before insert on review_schedule"_s) << false;
    QTest::newRow("the summary, last of all") << refuse(u"before insert on attempt_summary"_s) << false;
    QTest::newRow("the bank opened read-only") << QString() << true;
}

void tst_ProgressCarry::allOrNothing()
{
    QFETCH(QString, refusal);
    QFETCH(bool, readOnly);
    makeEditions();
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    if (!refusal.isEmpty())
        QVERIFY(store.write(refusal).isDone());
    const QString before = everything(store);
    // Reopened read-only after the snapshot, which needed a writable connection.
    if (readOnly) {
        store.close();
        QVERIFY(store.open(newPath(), QuestionStore::Mode::ReadOnly));
    }

    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store);
    QCOMPARE(outcome.status, Status::Failed);
    QCOMPARE(outcome.failedBank, ProgressCarry::Bank::New);
    // The failure's wording must name the cause: the read-only text, or the trigger's own message.
    const QString why = BankMessages::reason(outcome.failure);
    QVERIFY2(why.contains(readOnly ? u"只读"_s : u"refused here"_s), qPrintable(why));
    QCOMPARE(outcome.report.carried(), 0);
    // Matching happens before any write, so the count by number is reported even though nothing
    // was carried.
    QCOMPARE(outcome.report.byNumber, 1);
    // Reopened read-write, so the comparison reads the bank as the failed carry left it.
    store.close();
    QVERIFY(store.open(newPath()));
    QCOMPARE(everything(store), before);
}

void tst_ProgressCarry::readsAnOldBankOfAnOlderVersion()
{
    makeEditions();
    {
        // Version 3 kept clicks, not attempts.
        QuestionStore old;
        QVERIFY(old.open(oldPath()));
        // Drops the newer tables, leaves a two-column review schedule, writes old answer_history
        // rows and sets the version that marks the older layout.
        for (const QString& sql : { u"drop table attempt"_s, u"drop table memory_weights"_s,
                 u"drop table attempt_summary"_s, u"drop table review_schedule"_s,
                 u"create table review_schedule(代码 text collate nocase not null, 题号 integer not null, "
                 "stage integer not null, due_day integer not null)"_s,
                 u"insert into answer_history(代码, 题号, answered_at, answer, is_right, source) values"
                 "('K0101', 1, 1000, 'B', 0, 'practice'), ('K0101', 1, 1005, 'A', 1, 'practice'), "
                 "('K0101', 2, 2000, 'B', 0, 'practice')"_s,
                 u"PRAGMA user_version = 3"_s })
            QVERIFY2(old.write(sql).isDone(), qPrintable(sql));
    }
    const QByteArray oldBytes = BadBanks::contents(oldPath());
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store);
    QCOMPARE(outcome.status, Status::Carried);
    // Three history rows give two attempts: K0101/1's two rows come out as one attempt with its
    // later answer "A" and 2 clicks, and old question 2 lands on new question 3.
    QCOMPARE(outcome.report.attempts, 2);
    QCOMPARE(
        store
            .scalar(u"select group_concat(代码 || '/' || 题号 || ':' || answer || '×' || clicks, ' ') from "
                    "(select * from attempt order by id)"_s)
            .toString(),
        u"K0101/1:A×2 K0101/3:B×1"_s);
    // Reading the older layout must not change the old file.
    QCOMPARE(BadBanks::contents(oldPath()), oldBytes);
}

void tst_ProgressCarry::refusesWhatItCannotRead_data()
{
    QTest::addColumn<QString>("old"); // "missing", "not a bank" or "the new bank"
    QTest::addColumn<QString>("reason");
    QTest::newRow("no such file") << u"missing"_s << u"文件不存在"_s;
    QTest::newRow("not a bank") << u"not a bank"_s << u"不是"_s;
    QTest::newRow("the new bank itself") << u"the new bank"_s << u"同一个文件"_s;
}

void tst_ProgressCarry::refusesWhatItCannotRead()
{
    QFETCH(QString, old);
    QFETCH(QString, reason);
    makeEditions();
    QString path = oldPath();
    // Each row breaks the old side in a different way: the file is removed, overwritten with 8192
    // bytes of 'x', or replaced by the new bank's own path.
    if (old == u"missing"_s) {
        QVERIFY(QFile::remove(path));
    } else if (old == u"not a bank"_s) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(8192, 'x'));
    } else {
        path = newPath();
    }
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    const QString before = everything(store);
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(path, store);
    QCOMPARE(outcome.status, Status::Failed);
    // The failure is put on the old bank, and the new one must be untouched.
    QCOMPARE(outcome.failedBank, ProgressCarry::Bank::Old);
    const QString why = BankMessages::reason(outcome.failure);
    QVERIFY2(why.contains(reason), qPrintable(why));
    QCOMPARE(everything(store), before);
}

void tst_ProgressCarry::cancelledWritesNothing()
{
    makeEditions();
    QuestionStore store;
    QVERIFY(store.open(newPath()));
    const QString before = everything(store);
    int told = 0;
    // The callback returns false at its first call, which cancels the carry.
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath(), store, [&told](qint64, qint64) {
        ++told;
        return false;
    });
    QCOMPARE(outcome.status, Status::Cancelled);
    // Called exactly once, so cancelling stops the carry at once.
    QCOMPARE(told, 1);
    QCOMPARE(everything(store), before);
}

// No application window is needed, so the test runs without a GUI.
QTEST_GUILESS_MAIN(tst_ProgressCarry)
#include "tst_ProgressCarry.moc"
