/*
 * Runs one timed exam on screen: the side panel's signals for the wall clock, the exam clock,
 * ending and showing answers are routed here, and this object drives the practice panel and
 * m_clock in response. begin shows the exam controls, starts the clock from the given time, clears
 * the range and lists the whole paper. Each exam-clock tick advances m_clock, and when it reports
 * time up, or the end button is pressed, the clocks stop, the exam controls hide, the report is
 * shown and m_exam is ended. Both ending paths return early unless m_exam reports running.
 */
#include "exam/ui/ExamRun.h"
#include "exam/ui/GradingCommands.h"

#include "catalogue/QuestionFilters.h"
#include "controls/MessageBox.h"
#include "data/QuestionStore.h"
#include "exam/ExamSession.h"
#include "exam/ui/ExamSidePanel.h"
#include "practice/ui/PracticePanel.h"
#include "session/StudySession.h"

#include <QLocale>
#include <QTime>
#include <QToolButton>

ExamRun::ExamRun(ExamSession& exam, QuestionStore& store, StudySession& session, PracticePanel* panel,
    QWidget* welcome, QToolButton* favourites, QWidget* window)
    : QObject(window)
    , m_exam(exam)
    , m_store(store)
    , m_session(session)
    , m_panel(panel)
    , m_side(new ExamSidePanel(panel))
    , m_welcome(welcome)
    , m_favourites(favourites)
    , m_window(window)
{
    connect(m_side, &ExamSidePanel::wallClockTicked, this, &ExamRun::Timer2_Timer);
    connect(m_side, &ExamSidePanel::examClockTicked, this, &ExamRun::Timer3_Timer);
    connect(m_side, &ExamSidePanel::endClicked, this, &ExamRun::XPButton2_Click);
    connect(m_side, &ExamSidePanel::answersClicked, this, &ExamRun::XPButton3_Click);
    // The chosen range must be stored on the panel before ExamFilter runs, since the filter reads
    // it from there.
    connect(m_side, &ExamSidePanel::rangeChosen, this, [this](const QString& range) {
        m_panel->setExamRange(range);
        m_panel->ExamFilter();
    });
}

void ExamRun::showSidePanel(bool exam)
{
    m_panel->showExamControls(exam);
    m_side->setVisible(exam);
    m_panel->setVisible(exam);
    m_welcome->setVisible(!exam);
    if (exam)
        m_side->raise();
}

void ExamRun::begin(const QString& examTime)
{
    showSidePanel(true);
    m_clock.start(examTime);
    m_side->showUsedTime(m_clock.usedText());
    m_side->startClocks();
    // Called once by hand so the wall time appears at once instead of after the first tick.
    Timer2_Timer();
    m_side->showExamTime(m_clock.examTimeText());
    // A range left from the last exam would not match the whole paper listed now.
    m_panel->setExamRange(m_side->resetRange());
    m_panel->hideNumberColumns();
    kscx();
}

void ExamRun::kscx()
{
    m_panel->ResetQuestionList();
    // No range and no types: the whole paper, by type and sj.
    const QuestionFilters::Selection paper = QuestionFilters::exam(QString(), QString());
    m_panel->FillQuestionList(paper);
    if (m_panel->listRowCount() == 0)
        MessageBox::notice(m_window, QStringLiteral("请点击右侧<查看答案>按钮即可显示试题！"));
}

void ExamRun::Timer2_Timer()
{
    m_side->showTime(QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat));
}

void ExamRun::Timer3_Timer()
{
    if (!m_exam.isRunning())
        return;
    // tick returns true once the used time reaches the exam time; the used time is shown in either
    // case.
    const bool timeUp = m_clock.tick();
    m_side->showUsedTime(m_clock.usedText());
    if (!timeUp)
        return;
    MessageBox::information(
        m_window, QStringLiteral("信息提示"), QStringLiteral("本次考试时间已到，请你查看考试成绩！"));
    // Running out of time ends the exam by the same path as the end button.
    XPButton2_Click();
}

void ExamRun::XPButton2_Click()
{
    if (!m_exam.isRunning())
        return;
    // The clocks stop first, so no further tick can start a second ending while the modal report
    // is open.
    m_side->stopClocks();
    m_panel->leaveQuestion();
    m_favourites->setEnabled(false);
    showSidePanel(false);
    gradeAndShowReport();
    m_exam.end();
}

void ExamRun::XPButton3_Click()
{
    // The flag returned by the caption toggle decides whether the answer columns show.
    m_panel->setAnswerColumnsShown(m_side->toggleAnswersCaption());
}

void ExamRun::gradeAndShowReport()
{
    // Modal: the exam is ended only after the report has been closed.
    GradingCommands::showExamReport(m_window, m_store, m_session);
}
