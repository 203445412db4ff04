/*
 * Tests for fitting the memory model to the candidate's own attempts. They cover when a fit is
 * due, what prepare() fits and what keep() stores, the case where only a recall curve is fitted,
 * and that keep() matches a fresh rebuild even if the bank changed after prepare() read it. They
 * also cover the main window running the fit on a thread at start, and the batched outcome pass
 * seeing rows written between its batches. Each test starts from a fresh environment and a bank of
 * 120 questions in section K0101. attempts() writes attempt rows straight into the store, so every
 * count below is known in advance.
 */
#include "MainWindowDriver.h"
#include "TestBank.h"
#include "TestEnvironment.h"

#include "data/AnswerRepository.h"
#include "data/AttemptRepository.h"
#include "data/QuestionStore.h"
#include "data/Settings.h"
#include "practice/MemoryFitting.h"
#include "practice/ReviewSchedule.h"
#include "shell/ui/frmmain.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

// The model fitted to the candidate's own attempts once there are enough of them, kept in
// the bank and used by the schedule; at start, on a worker thread.
class tst_MemoryFitting : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void dueWhenTheAttemptsCallForIt_data();
    void dueWhenTheAttemptsCallForIt();
    void fittedAndKept();
    void bentBeforeTheWeightsAreFitted();
    void keptAsIfBuiltAfterwards_data();
    void keptAsIfBuiltAfterwards();
    void fittedAtStartInTheBackground();
    void outcomesReadInBatches_data();
    void outcomesReadInBatches();

private:
    // @p questions questions of K0101 each attempted @p times, every third day; a question
    // is forgotten after a week unless it was seen within one.
    void attempts(int questions, int times);
    // The schedule as rows of text, in key order.
    QStringList schedule();
    // Created per test in init(); the bank file lives at the environment's bankPath().
    std::unique_ptr<TestEnvironment> m_env;
    std::unique_ptr<TestBank> m_bank;
};

void tst_MemoryFitting::init()
{
    m_env = std::make_unique<TestEnvironment>();
    m_bank = std::make_unique<TestBank>(m_env->bankPath());
    // One project, subject and section, so every attempt in this file uses code K0101.
    m_bank->project(u"K"_s, u"证券基础"_s).subject(u"K01"_s, u"市场"_s).section(u"K0101"_s, u"第一节"_s);
    // Numbers 1 to 120, enough for attempts(120, …) in the fitting tests.
    for (int n = 1; n <= 120; ++n)
        m_bank->question({ u"K0101"_s, n, u"单选"_s, u"A"_s });
}

void tst_MemoryFitting::cleanup()
{
    // The bank is released before the environment whose path it was built on.
    m_bank.reset();
    m_env.reset();
}

void tst_MemoryFitting::attempts(int questions, int times)
{
    QVector<QVariantList> rows;
    // A fixed start keeps every timestamp, and so every fit, the same from run to run.
    const qint64 start = QDateTime(QDate(2026, 9, 1), QTime(9, 0)).toSecsSinceEpoch();
    for (int n = 1; n <= questions; ++n) {
        for (int i = 0; i < times; ++i) {
            // Question n is answered every 1 + n % 5 days; for example n = 3 gives 4-day gaps, so
            // its attempt i = 2 lands at start + 8 days.
            const qint64 at = start + qint64(i * (1 + n % 5)) * 86400;
            // Since 7 and 10 share no factor, each 10 consecutive attempts of one question hold 7
            // right ones; for example n = 1 is right at i = 0 ((0 + 1) % 10 = 1) and wrong at i =
            // 1 (8).
            const bool right = (i * 7 + n) % 10 < 7;
            // Bound in order to 题号, started_at, answered_at and is_right; the start and the answer
            // are the same instant.
            rows.append({ n, at, at, right ? 1 : 0 });
        }
    }
    QuestionStore& store = m_bank->store();
    // All rows go in one write transaction; writeEach binds one row per execution.
    QVERIFY(
        store
            .writeTransaction([&] {
                return store.writeEach(
                    u"insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, "
                    "source, clicks) values('K0101', ?, ?, ?, 20, 'A', ?, 'practice', 1)"_s,
                    rows);
            })
            .isDone());
}

QStringList tst_MemoryFitting::schedule()
{
    // Each row is its seven columns joined by spaces, so two schedules compare as plain string
    // lists.
    QStringList rows;
    RowSet r
        = m_bank->store().query(u"select 代码, 题号, due_day, stability, difficulty, last_day, first_right "
                                "from review_schedule order by 代码, 题号"_s);
    for (; !r.atEnd(); r.next()) {
        QStringList row;
        for (int c = 0; c < 7; ++c)
            row << r.field(c).toString();
        rows << row.join(u' ');
    }
    return rows;
}

void tst_MemoryFitting::dueWhenTheAttemptsCallForIt_data()
{
    // Rows are checked against two thresholds: at least 200 attempts before any fit, then a fifth
    // more than the count stored with the last fit (1000 × 1.2 = 1200).
    QTest::addColumn<int>("attempts");
    QTest::addColumn<int>("fittedOn"); // 0: never fitted
    QTest::addColumn<bool>("due");
    QTest::newRow("too few") << 199 << 0 << false;
    QTest::newRow("enough, never fitted") << 200 << 0 << true;
    QTest::newRow("not a fifth more") << 1199 << 1000 << false;
    QTest::newRow("a fifth more") << 1200 << 1000 << true;
}

void tst_MemoryFitting::dueWhenTheAttemptsCallForIt()
{
    QFETCH(int, attempts);
    QFETCH(int, fittedOn);
    QFETCH(bool, due);
    // Splits the count into questions of nine attempts plus a remainder on question 1; for example
    // 1199 gives 133 × 9 = 1197, then 2 more.
    this->attempts(attempts / 9, 9);
    this->attempts(1, attempts % 9);
    QuestionStore& store = m_bank->store();
    QCOMPARE(AnswerRepository::attemptCount(store), attempts);
    if (fittedOn > 0) {
        // Only the attempt count stored with these weights changes between rows; the weight values
        // are the same in every row.
        const QVector<double> weights(MemoryParameters::Count, 1.0);
        QVERIFY(AnswerRepository::setFittedWeights(store, { fittedOn, weights }).isDone());
    }
    QCOMPARE(MemoryFitting::isDue(store), due);
}

void tst_MemoryFitting::fittedAndKept()
{
    // 120 questions × 10 = 1200 attempts, the count the fit and the kept weights must report.
    attempts(120, 10);
    QuestionStore& store = m_bank->store();
    const MemoryFitting::Prepared prepared
        = MemoryFitting::prepare(m_env->bankPath(), ReviewSchedule::currentModel(store));
    const FitResult& result = prepared.fit;
    QCOMPARE(result.attempts, 1200);
    QVERIFY(result.reviewsUsed > 0);
    // The fit may keep the starting loss but must never raise it.
    QVERIFY(result.logLossAfter <= result.logLossBefore);
    // keep() writes the weights together with the count they were fitted on, which is what isDue()
    // then compares against.
    QVERIFY(MemoryFitting::keep(store, prepared).isDone());
    const AnswerRepository::FittedWeights kept = AnswerRepository::fittedWeights(store);
    QCOMPARE(kept.attempts, 1200);
    QCOMPARE(kept.weights.size(), MemoryParameters::Count);
    // The schedule is the fitted model's: every practised question, and no fit due now.
    QCOMPARE(ReviewSchedule::currentModel(store).parameters, result.parameters);
    QCOMPARE(store.scalar(u"select count(*) from review_schedule where stability > 0"_s).toInt(), 120);
    // With 1200 stored, the next fit waits for 1440 attempts.
    QVERIFY(!MemoryFitting::isDue(store));
}

void tst_MemoryFitting::bentBeforeTheWeightsAreFitted()
{
    // 50 × 6 = 300 attempts: enough for isDue(), which needs 200.
    attempts(50, 6);
    QuestionStore& store = m_bank->store();
    QVERIFY(MemoryFitting::isDue(store));
    const MemoryFitting::Prepared prepared
        = MemoryFitting::prepare(m_env->bankPath(), ReviewSchedule::currentModel(store));
    const FitResult& result = prepared.fit;
    QCOMPARE(result.attempts, 300);
    // No replayed schedule comes with a fit that left the weights alone.
    QVERIFY(prepared.schedule.isEmpty());
    QVERIFY(!result.fitted);
    QVERIFY(!result.recall.isNone());
    // The weights stay the published ones, so the schedule is not replayed: a mark left in
    // it survives.
    QVERIFY(
        store
            .write(
                u"insert into review_schedule(代码, 题号, stage, due_day, stability, difficulty, last_day, "
                "first_right) values('K0101', 1, 0, 123456, 3, 5, 0, 1)"_s)
            .isDone());
    QVERIFY(MemoryFitting::keep(store, prepared).isDone());
    // The hand-written due_day is still the minimum, so keep() did not rebuild the schedule.
    QCOMPARE(store.scalar(u"select min(due_day) from review_schedule"_s).toLongLong(), 123456);
    const AnswerRepository::FittedWeights kept = AnswerRepository::fittedWeights(store);
    QCOMPARE(kept.attempts, 300);
    QCOMPARE(MemoryParameters::fromWeights(kept.weights.data(), size_t(kept.weights.size())),
        MemoryParameters::defaults());
    // Only the recall curve's three values are stored from this fit.
    QCOMPARE(kept.recallShift, result.recall.shift);
    QCOMPARE(kept.recallSlope, result.recall.slope);
    QCOMPARE(kept.recallPerLogDay, result.recall.perLogDay);
    // The stored count is now 300, so the next fit waits for 360.
    QVERIFY(!MemoryFitting::isDue(store));
}

void tst_MemoryFitting::keptAsIfBuiltAfterwards_data()
{
    // What happens to the bank between the fit's reading and the window keeping it.
    QTest::addColumn<QStringList>("meanwhile");
    // Nonzero rows set a new review target before keep(); 0 leaves it unchanged.
    QTest::addColumn<int>("target");
    QTest::newRow("nothing") << QStringList() << 0;
    // The first statement writes the code in lower case; it still lands on practised question 5,
    // while question 115 was never practised, so the schedule grows to 111 rows.
    QTest::newRow("answers to a practised and a new question") << QStringList {
        u"insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, "
        "source, clicks) values('k0101', 5, 1795000000, 1795000000, 20, 'B', 0, 'practice', 1)"_s,
        u"insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, source, "
        "clicks) values('K0101', 115, 1795000100, 1795000100, 20, 'A', 1, 'practice', 1)"_s
    } << 0;
    QTest::newRow("an older attempt carried in") << QStringList {
        u"insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, "
        "source, clicks) values('K0101', 7, 1788000000, 1788000000, 20, 'B', 0, 'practice', 1)"_s
    } << 0;
    // Removes the earliest attempt in the bank, which the fit had already read.
    QTest::newRow("an attempt taken back")
        << QStringList { u"delete from attempt where id=(select min(id) from attempt)"_s } << 0;
    QTest::newRow("the target changed") << QStringList() << 80;
}

void tst_MemoryFitting::keptAsIfBuiltAfterwards()
{
    QFETCH(QStringList, meanwhile);
    QFETCH(int, target);
    // 110 questions practised, so questions 111 to 120 start with no schedule row.
    attempts(110, 10);
    QuestionStore& store = m_bank->store();
    const MemoryFitting::Prepared prepared
        = MemoryFitting::prepare(m_env->bankPath(), ReviewSchedule::currentModel(store));
    QVERIFY(prepared.fit.fitted);
    // prepare() replays one schedule row for each practised question.
    QCOMPARE(prepared.schedule.size(), 110);
    for (const QString& sql : meanwhile)
        QVERIFY(store.write(sql).isDone());
    if (target > 0)
        QVERIFY(Settings::setReviewTarget(target));
    QVERIFY(MemoryFitting::keep(store, prepared).isDone());
    const QStringList kept = schedule();
    // Rebuilds the whole schedule from the bank as it now stands; the list kept before must be the
    // same, row for row.
    QVERIFY(ReviewSchedule::rebuild(store, ReviewSchedule::currentModel(store)).isDone());
    QCOMPARE(kept, schedule());
    // Only the two-attempt row adds a question: 115.
    QCOMPARE(kept.size(), meanwhile.size() == 2 ? 111 : 110);
}

void tst_MemoryFitting::fittedAtStartInTheBackground()
{
    attempts(120, 10);
    // Closes the test's own connection before the window opens the same bank.
    m_bank.reset();
    MainWindowDriver w(m_env->bankPath());
    // A non-null thread shows the fit started at start, since 1200 attempts are due.
    QThread* fitting = w.window().memoryFitting();
    QVERIFY(fitting);
    // Waits for the thread, not a speed goal: the sanitized build fits many times slower.
    QTRY_VERIFY_WITH_TIMEOUT(!w.window().memoryFitting(), 120000);
    // Polls through the window's own store until the kept weights show the 1200 attempts.
    QTRY_COMPARE(AnswerRepository::fittedWeights(w.window().store()).attempts, 1200);
}

void tst_MemoryFitting::outcomesReadInBatches_data()
{
    QTest::addColumn<int>("batchRows");
    QTest::addColumn<bool>("seesTheLaterAttempt");
    // 361 attempts: the later one is read when a batch comes after the first.
    QTest::newRow("one at a time") << 1 << true;
    QTest::newRow("batches that do not divide the rows") << 7 << true;
    QTest::newRow("one full batch, then an empty one") << 361 << true;
    // One batch reads every row before the callback writes, so the later attempt is never read.
    QTest::newRow("all in one batch") << 100000 << false;
}

void tst_MemoryFitting::outcomesReadInBatches()
{
    QFETCH(int, batchRows);
    QFETCH(bool, seesTheLaterAttempt);
    attempts(120, 3);
    QuestionStore& store = m_bank->store();
    const QString insert
        = u"insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, "
          "source, clicks) values(?, ?, ?, ?, 20, 'A', 1, 'practice', 1)"_s;
    // Two attempts of one moment, the code in another case: the pass goes on between them.
    const qint64 first = store.scalar(u"select min(answered_at) from attempt where 题号=5"_s).toLongLong();
    const auto add = [&store, &insert](const QVariantList& row) {
        return store.writeTransaction([&] { return store.writeEach(insert, { row }); }).isDone();
    };
    // Orders with the existing row by code, number, answered_at and then id, so the expected list
    // below fixes where it falls.
    QVERIFY(add({ u"k0101"_s, 5, first, first }));
    const auto listed = [](RowSet rows) {
        QStringList lines;
        for (; !rows.atEnd(); rows.next())
            lines << rows.field(0).toString().toUpper() + u'/' + rows.field(1).toString() + u' '
                    + rows.field(2).toString();
        return lines;
    };
    const QStringList expected
        = listed(store.query(u"select 代码, 题号, id from attempt order by 代码, 题号, answered_at, id"_s));

    // A second, read-only connection does the reading, so writes through store compete with it.
    QuestionStore reader;
    QVERIFY(reader.open(m_env->bankPath(), QuestionStore::Mode::ReadOnly));
    // With no busy wait, the write inside the callback can only succeed if the reader holds no
    // lock at that moment.
    store.setBusyTimeout(0);
    QStringList read;
    bool stored = false;
    QString error;
    QVERIFY2(AttemptRepository::eachOutcomeByQuestion(
                 reader, 0,
                 [&](const AttemptOutcome& a) {
                     read << a.key.code.toUpper() + u'/' + a.key.number + u' ' + QString::number(a.id);
                     // An answer stored while the pass reads: the bank is not held between batches.
                     if (read.size() == 1)
                         stored = add({ u"K0101"_s, 120, first, first + 400 * 86400 });
                 },
                 &error, batchRows),
        qPrintable(error));
    QVERIFY(stored);
    const qint64 later = store.scalar(u"select max(id) from attempt"_s).toLongLong();
    // The later attempt is expected only at the end, under the id it was given.
    QCOMPARE(read,
        seesTheLaterAttempt ? expected + QStringList { u"K0101/120 "_s + QString::number(later) } : expected);
}

// A full application object, as fittedAtStartInTheBackground opens the main window.
QTEST_MAIN(tst_MemoryFitting)
#include "tst_MemoryFitting.moc"
