#pragma once

#include "data/QuestionStore.h"
#include "exam/ExamSession.h"
#include "search/SearchTexts.h"
#include "session/StudySession.h"
#include "shell/MainLayout.h"

#include <QImage>
#include <QThread>
#include <QWidget>

#include <atomic>

class CatalogueTree;
class ExamRun;
class MainToolbar;
class PracticeCommands;
class PracticePanel;
class QLabel;
class QToolButton;
class Splitter;
class TitleButton;
class QTreeWidgetItem;
class WelcomePanel;
class frmct;

/// frmmain (the main form). The main window: its own painted frame with the title-bar buttons, the toolbar,
/// the catalogue on the left, the splitter, and on the right the practice panel or the welcome panel in the
/// same place.
class frmmain final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(frmmain)
public:
    /// Runs the load steps; @p bankPath defaults to the user's bank.
    explicit frmmain(const QString& bankPath = QString(), QWidget* parent = nullptr);
    ~frmmain() override;

    StudySession& session() { return m_session; }
    QuestionStore& store() { return m_store; }
    ExamSession& examSession() { return m_exam; }
    /// The exam mode of the window: the exam panel, the paper and the clocks.
    ExamRun* examRun() const { return m_examRun; }
    PracticeCommands* commands() const { return m_commands; }
    /// The illustration viewer, or nullptr before the first illustrated question.
    frmct* illustrationViewer() const { return m_frmct; }

    /// Rewrites the table tree and fills the tree view from it.
    void BuildCatalogue();
    /// Shows in the review node how many questions are due today.
    void refreshReviewCount();
    /// Fits the memory model to the candidate's attempts on a worker thread when they call
    /// for it; the weights are kept, and the schedule built again, once it is done.
    void fitMemoryInBackground();
    /// The fit of the memory model under way, or nullptr.
    QThread* memoryFitting() const { return m_fitting; }
    /// The day's backup of the user's bank under way, or nullptr.
    QThread* dailyBackup() const { return m_backingUp; }

    /// "恢复备份…": lists the bank's backups, and once the candidate has chosen one and
    /// confirmed, closes the bank, puts the backup in its place and opens it again.
    void restoreBackup();
    /// Acts on a click on a catalogue node.
    void OpenCatalogueNode(QTreeWidgetItem* node);

    /// While an exam runs, shows the warning and returns true: the toolbar and the tree
    /// then do nothing else.
    bool refuseDuringExam();
    /// A click on the toolbar button with @p key.
    void Toolbar1_ButtonClick(const QString& key);
    /// The exam settings dialog, modal (the toolbar's mlkc).
    void openExamSettings();
    /// The statistics window, modal, once the user has confirmed (the toolbar's tj).
    void openStatistics();
    /// "导入旧题库的学习记录…" of the "题库" drop-down; the tree and the list on show then
    /// carry what was carried.
    void carryProgress();
    /// A move of the splitter with the left button held, @p x being inside the splitter.
    void Picture2_MouseMove(double x);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    /// The candidate's calendar day, as the review schedule counts days.
    qint64 today() const;
    void openBank(const QString& bankPath);
    /// A bank found damaged, as @p problem tells: offers its newest backup. True once the
    /// backup is in place and open.
    bool offerNewestBackup(const QString& bankPath, const QString& problem);
    /// Closes the bank for its file to be replaced, once nothing reads it any more.
    void closeBank();
    /// Makes the day's first backup of the user's bank beside the program, on a connection of its own.
    void backUpDailyInBackground();
    /// Waits for the workers reading the bank through connections of their own.
    void waitForReaders();
    void buildFrame();
    QFont titleFont() const;
    void buildToolbar();
    void applyResizeRules();
    QWidget* layoutWidget(MainLayout::Control control) const;
    void readLayout();
    void writeLayout();
    void showIllustration(const QVariant& bytes);
    void unload();

    StudySession m_session;
    QuestionStore m_store;
    ExamSession m_exam { m_store, m_session };
    /// The bank's extracts, kept between searches.
    SearchTexts m_searchTexts;
    QImage m_Image1;
    TitleButton* m_Immin = nullptr;
    TitleButton* m_Imclose = nullptr;
    MainLayout m_layout;
    QWidget* m_toolpic = nullptr;
    MainToolbar* m_Toolbar1 = nullptr;
    QToolButton* m_sc = nullptr;
    QLabel* m_Label1 = nullptr;
    CatalogueTree* m_TreeView1 = nullptr;
    Splitter* m_Picture2 = nullptr;
    PracticePanel* m_Picture1 = nullptr;
    PracticeCommands* m_commands = nullptr;
    ExamRun* m_examRun = nullptr;
    WelcomePanel* m_Picture3 = nullptr;
    frmct* m_frmct = nullptr;
    QThread* m_fitting = nullptr;
    QThread* m_backingUp = nullptr;
    std::atomic_bool m_stopBackup { false };
    /// Counts the banks opened in place of the one before (restored backups).
    int m_openings = 0;
    bool m_unloaded = false;
};
