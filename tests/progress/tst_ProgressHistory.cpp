/*
 * Tests ProgressHistory::compute and the progress window against a fresh bank for each test,
 * holding one section with three questions. Helpers insert rows into the attempt and exam_result
 * tables, and the history is computed for a fixed day. The checks cover the per-day tallies, the
 * Monday-based weeks with their per-type counts, and the order of the exams. The window tests
 * check which chart tabs show the empty-state text, and that the statistics window opens the
 * progress window.
 */
#include "NewYorkTime.h"
#include "TestBank.h"
#include "TestFolders.h"

#include "data/QuestionStore.h"
#include "progress/ProgressHistory.h"
#include "progress/ui/ProgressWindow.h"
#include "progress/ui/frmtj.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Fixed so the day and week windows don't move with the clock: Today minus 4 is Sunday 6 December,
// which falls in the week before the one starting Monday 7 December.
const QDate Today(2026, 12, 10); // a Thursday

// Seconds since the epoch of that hour in local time. The helpers below write started_at,
// answered_at and finished_at in this form.
qint64 at(const QDate& day, int hour)
{
    return QDateTime(day, QTime(hour, 0)).toSecsSinceEpoch();
}

} // namespace

// Answers per day, accuracy per week and the exam scores, read from the history tables;
// the window shows each as a chart, or says what to do while there is nothing yet.
class tst_ProgressHistory : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets new folders and a new bank, so rows one test inserts never reach the next.
    // The third question is stored under the lowercase code "k0101", so that matching attempts to
    // questions without regard to Latin case is exercised.
    void init();
    void daysAndWeeks();
    void daysAcrossAClockChange();
    void examsInTheOrderTaken();
    void bankWithoutHistoryTables();
    void windowShowsChartsOrWhatToDo_data();
    void windowShowsChartsOrWhatToDo();
    void openedFromTheStatisticsWindow();

private:
    void answer(const QString& code, int number, qint64 when, bool right);
    void exam(qint64 when, int score, int fullScore);

    std::unique_ptr<TestFolders> m_folders;
    std::unique_ptr<TestBank> m_bank;
};

void tst_ProgressHistory::init()
{
    m_folders = std::make_unique<TestFolders>();
    m_bank = std::make_unique<TestBank>(m_folders->bankPath());
    m_bank->project(u"K"_s, u"证券基础"_s).subject(u"K01"_s, u"市场"_s).section(u"K0101"_s, u"第一节"_s);
    m_bank->question({ u"K0101"_s, 1, u"单选"_s })
        .question({ u"K0101"_s, 2, u"判断"_s })
        .question({ u"k0101"_s, 3, u"多选"_s });
}

// One practice attempt, started and answered at the same moment, with is_right stored as 1 or 0. A
// failed QVERIFY here returns only from the helper, but the test is still marked failed.
void tst_ProgressHistory::answer(const QString& code, int number, qint64 when, bool right)
{
    QVERIFY(m_bank->store()
                .write(u"insert into attempt(代码, 题号, started_at, answered_at, seconds, answer, is_right, "
                       u"source, "
                       "clicks) values (?, ?, ?, ?, 0, 'A', ?, 'practice', 1)"_s,
                    { code, number, when, when, right ? 1 : 0 })
                .isDone());
}

void tst_ProgressHistory::exam(qint64 when, int score, int fullScore)
{
    QVERIFY(m_bank->store()
                .write(u"insert into exam_result(finished_at, score, full_score, questions, right_count, "
                       "wrong_count, unanswered_count) values (?, ?, ?, 10, 5, 3, 2)"_s,
                    { when, score, fullScore })
                .isDone());
}

void tst_ProgressHistory::daysAndWeeks()
{
    answer(u"K0101"_s, 1, at(Today, 9), true);
    answer(u"K0101"_s, 2, at(Today, 23), false);
    answer(u"K0101"_s, 3, at(Today.addDays(-1), 0), true); // the code in another Latin case
    answer(u"K0101"_s, 1, at(Today.addDays(-4), 12), false); // last week's Sunday
    answer(u"K0101"_s, 1, at(Today.addDays(-40), 12), true); // before the days shown
    answer(u"K9999"_s, 7, at(Today, 10), true); // a question no longer in the bank

    // 30 days ending on Today: days[29] is Today, days[28] is yesterday, and days[25] is Today
    // minus 4.
    const ProgressHistory::Result result = ProgressHistory::compute(m_bank->store(), Today, 30);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.days.size(), 30);
    QCOMPARE(result.days.first().date, Today.addDays(-29));
    QCOMPARE(result.days.last().date, Today);
    // Today holds the 9:00 right answer, the 23:00 wrong one and the K9999 right one. A question
    // missing from the bank still counts toward the day, giving 3 answers and 2 right.
    QCOMPARE(result.days.last().tally.answers, 3);
    QCOMPARE(result.days.last().tally.right, 2);
    QCOMPARE(result.days[28].tally.answers, 1);
    QCOMPARE(result.days[25].tally.answers, 1);
    QCOMPARE(result.days[24].tally.answers, 0);

    // Weeks start on Monday; only weeks with answers are listed.
    QCOMPARE(result.weeks.size(), 3);
    const ProgressHistory::Week& thisWeek = result.weeks.last();
    QCOMPARE(thisWeek.monday, QDate(2026, 12, 7));
    // This week has 4 answers (today's three and yesterday's), of which 3 are right: 3 / 4 gives
    // 75.0 as a percentage.
    QCOMPARE(thisWeek.tally.answers, 4);
    QCOMPARE(thisWeek.tally.right, 3);
    QCOMPARE(thisWeek.tally.accuracy(), 75.0);
    // slotOf is dereferenced, so each name passed must be a known question type.
    const auto type
        = [&](const QString& name) { return thisWeek.byType[size_t(*QuestionType::slotOf(name))]; };
    // Only question 1 is 单选; the K9999 answer has no question and so no type, which keeps the
    // count at 1.
    QCOMPARE(type(u"单选"_s).answers, 1);
    QCOMPARE(type(u"判断"_s).right, 0);
    // Question 3's answer counts under 多选 although its code differs in case.
    QCOMPARE(type(u"多选"_s).right, 1);
    QCOMPARE(result.weeks[1].monday, QDate(2026, 11, 30));
    // The only answer in that week is the wrong one on Sunday 6 December, so its accuracy is 0.
    QCOMPARE(result.weeks[1].tally.accuracy(), 0.0);
}

void tst_ProgressHistory::daysAcrossAClockChange()
{
    // New York moves its clocks forward at 2:00 on 8 March 2026: midnight is 5:00 UTC before
    // and 4:00 UTC after.
    const NewYorkTime newYork;
    if (!NewYorkTime::isKnown())
        QSKIP("the time zone database has no America/New_York");
    // A UTC instant on a March 2026 day, offset by a number of seconds; -1 gives the last second
    // before the hour.
    const auto utc = [](int day, int hour, int second) {
        return QDateTime(QDate(2026, 3, day), QTime(hour, 0, 0), Qt::UTC).toSecsSinceEpoch() + second;
    };
    answer(u"K0101"_s, 1, utc(8, 5, -1), true); // 23:59:59 on the 7th
    answer(u"K0101"_s, 1, utc(8, 5, 0), true); // midnight of the 8th
    answer(u"K0101"_s, 1, utc(9, 4, -1), true); // 23:59:59 on the 8th, an hour later in UTC
    answer(u"K0101"_s, 1, utc(9, 4, 0), true); // midnight of the 9th
    // Three days: the 7th, 8th and 9th. The 8th lasts only 23 hours. Counting fixed 24-hour days
    // from midnight of the 7th would put the midnight-of-the-9th answer on the 8th, giving 1, 3, 0
    // instead of 1, 2, 1.
    const ProgressHistory::Result result = ProgressHistory::compute(m_bank->store(), QDate(2026, 3, 9), 3);
    QVERIFY2(result.ok, qPrintable(result.error));
    QCOMPARE(result.days[0].tally.answers, 1);
    QCOMPARE(result.days[1].tally.answers, 2);
    QCOMPARE(result.days[2].tally.answers, 1);
}

void tst_ProgressHistory::examsInTheOrderTaken()
{
    // The later exam is inserted first. The result must still list 45 before 80, so exams are
    // ordered by when they finished, not by when their rows were written.
    exam(at(Today, 15), 80, 100);
    exam(at(Today.addDays(-7), 15), 45, 100);
    const ProgressHistory::Result result = ProgressHistory::compute(m_bank->store(), Today);
    QVERIFY(result.ok);
    QCOMPARE(result.exams.size(), 2);
    QCOMPARE(result.exams[0].score, 45);
    QCOMPARE(result.exams[1].score, 80);
    // Exam results are not practice answers.
    QVERIFY(!result.hasAnswers());
}

void tst_ProgressHistory::bankWithoutHistoryTables()
{
    // A bank without the history tables still computes: the result is empty, not an error.
    for (const QString& table : { u"attempt"_s, u"exam_result"_s })
        QVERIFY(m_bank->store().write(u"drop table "_s + table).isDone());
    const ProgressHistory::Result result = ProgressHistory::compute(m_bank->store(), Today);
    QVERIFY2(result.ok, qPrintable(result.error));
    QVERIFY(!result.hasAnswers());
    QVERIFY(result.exams.isEmpty());
    // Without a day count, compute covers 30 days.
    QCOMPARE(result.days.size(), 30);
}

void tst_ProgressHistory::windowShowsChartsOrWhatToDo_data()
{
    QTest::addColumn<bool>("answers");
    QTest::addColumn<bool>("exams");
    QTest::newRow("nothing yet") << false << false;
    QTest::newRow("answers, no exam") << true << false;
    QTest::newRow("an exam, no practice answers") << false << true;
    QTest::newRow("both") << true << true;
}

void tst_ProgressHistory::windowShowsChartsOrWhatToDo()
{
    QFETCH(bool, answers);
    QFETCH(bool, exams);
    if (answers)
        answer(u"K0101"_s, 1, at(Today, 9), true);
    if (exams)
        exam(at(Today, 10), 60, 100);
    ProgressWindow window(m_bank->store(), nullptr, Today);
    window.show();
    // Tabs 0 and 1 chart the answers and tab 2 the exams; an exam alone doesn't fill the answer
    // charts.
    QCOMPARE(window.emptyText(0), answers ? QString() : ProgressWindow::noAnswersText());
    QCOMPARE(window.emptyText(1), answers ? QString() : ProgressWindow::noAnswersText());
    QCOMPARE(window.emptyText(2), exams ? QString() : ProgressWindow::noExamsText());
}

void tst_ProgressHistory::openedFromTheStatisticsWindow()
{
    frmtj statistics(m_bank->store());
    statistics.show();
    bool opened = false;
    // Queued before the click, this runs in the first pass of the event loop after it. It finds
    // the visible progress window, checks its title and accepts it, so the window doesn't stay
    // open waiting.
    QTimer::singleShot(0, &statistics, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* progress = qobject_cast<ProgressWindow*>(w); progress && progress->isVisible()) {
                opened = progress->windowTitle() == u"学习进度"_s;
                progress->accept();
            }
        }
    });
    auto* button = statistics.findChild<QWidget*>(u"XPButton2"_s);
    QVERIFY(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(10, 10));
    QVERIFY(opened);
}

QTEST_MAIN(tst_ProgressHistory)
#include "tst_ProgressHistory.moc"
