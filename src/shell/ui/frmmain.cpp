#include "shell/ui/frmmain.h"

#include "catalogue/Catalogue.h"
#include "catalogue/NodeAction.h"
#include "catalogue/ui/CatalogueTree.h"
#include "catalogue/ui/QuestionListView.h"
#include "controls/BusyBox.h"
#include "controls/MessageBox.h"
#include "controls/XPButton.h"
#include "data/AttemptRepository.h"
#include "data/BankBackups.h"
#include "data/BankLocation.h"
#include "data/ui/BankMessages.h"
#include "desktop/DesktopActions.h"
#include "exam/ui/ExamRun.h"
#include "exam/ui/ExamSidePanel.h"
#include "exam/ui/GradingCommands.h"
#include "exam/ui/mlks.h"
#include "practice/MemoryFitting.h"
#include "practice/ReviewSchedule.h"
#include "practice/ui/AnswerPanel.h"
#include "practice/ui/PracticeCommands.h"
#include "practice/ui/PracticePanel.h"
#include "practice/ui/PracticeSidePanel.h"
#include "practice/ui/ProgressCarryCommand.h"
#include "practice/ui/QuestionView.h"
#include "progress/ui/frmtj.h"
#include "search/ui/FindQuestions.h"
#include "shell/FramePainter.h"
#include "shell/ShellArt.h"
#include "shell/ToolbarCommand.h"
#include "shell/ui/HelpWindow.h"
#include "shell/ui/MainToolbar.h"
#include "shell/ui/RestoreBackupDialog.h"
#include "shell/ui/Splitter.h"
#include "shell/ui/TitleButton.h"
#include "shell/ui/WelcomePanel.h"
#include "shell/ui/frmct.h"

#include <QCheckBox>
#include <QLineEdit>

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <memory>

namespace {

// The design size of the client area, used when the window is restored.
constexpr QSize DesignSize(1011, 727);

const QString ExamWarning = QStringLiteral("注意：您必须单击右下方的[结束考试]按钮后才能进行其他操作！");

// The platforms that draw windows nowhere on a screen cannot cut their shape.
bool hasShapedWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

} // namespace

frmmain::frmmain(const QString& bankPath, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("frmmain"));
    setWindowTitle(QStringLiteral("Vellumore"));
    setWindowFlags(windowFlags() | Qt::Window | Qt::FramelessWindowHint);

    // Load steps, in their fixed order; a failing step never stops the next one.

    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    resize(DesignSize);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect avail = screen->availableGeometry();
        move(avail.left() + (avail.width() - width()) / 2, avail.top() + (avail.height() - height()) / 2);
    }

    buildFrame();
    buildToolbar();
    m_Label1 = new QLabel(QStringLiteral("目录索引"), this);
    m_Label1->setObjectName(QStringLiteral("Label1"));
    m_Label1->setGeometry(7, 67, 92, 21);
    m_TreeView1 = new CatalogueTree(this);
    m_TreeView1->setObjectName(QStringLiteral("TreeView1"));
    m_TreeView1->setGeometry(9, 89, 230, 640);
    connect(m_TreeView1, &QTreeWidget::itemClicked, this,
        [this](QTreeWidgetItem* item) { OpenCatalogueNode(item); });
    // Enter on a node opens it too, for those who move through the tree by keyboard.
    connect(m_TreeView1, &QTreeWidget::itemActivated, this, [this](QTreeWidgetItem* item) {
        if (QGuiApplication::mouseButtons() == Qt::NoButton)
            OpenCatalogueNode(item);
    });

    m_Picture2 = new Splitter(this);
    m_Picture2->setGeometry(m_layout[MainLayout::Picture2].rect);
    connect(m_Picture2, &Splitter::dragged, this, &frmmain::Picture2_MouseMove);

    m_Picture1 = new PracticePanel(m_store, m_session, this);
    m_Picture1->hide();
    connect(m_Picture1, &PracticePanel::questionShown, this, [this] { m_sc->setEnabled(true); });
    connect(m_Picture1, &PracticePanel::attemptRecorded, this, &frmmain::refreshReviewCount);
    connect(m_Picture1, &PracticePanel::illustrationChanged, this, &frmmain::showIllustration);
    connect(m_Picture1, &PracticePanel::noCurrentQuestion, this, [this] {
        MessageBox::critical(this, QStringLiteral("错误"), QStringLiteral("操作错误，因为当前没有试题！"));
    });
    connect(m_Picture1, &PracticePanel::writeFailed, this,
        [this](const QString& title, const QString& message) { MessageBox::critical(this, title, message); });

    m_Picture3 = new WelcomePanel(this);

    m_commands = new PracticeCommands(m_store, m_session, m_Picture1, this);
    m_commands->setUpFavouritesMenu(m_sc->menu());
    m_commands->installKeys(this);
    connect(m_commands, &PracticeCommands::gradeRequested, this,
        [this] { GradingCommands::showPracticeReport(this, m_store, m_session); });
    connect(m_commands, &PracticeCommands::paperExportRequested, this,
        [this] { GradingCommands::exportPaper(this, m_store, m_session); });
    connect(m_commands, &PracticeCommands::findRequested, this, [this] {
        FindQuestions::run(
            m_store, m_searchTexts, m_session, m_Picture1,
            [this](const QString& title) { m_Picture3->setTitle(title); }, this);
    });
    // F1 asks for help as the toolbar's "帮助" does, with the same refusal during an exam.
    auto* help = new QShortcut(QKeySequence::HelpContents, this);
    connect(help, &QShortcut::activated, this, [this] { Toolbar1_ButtonClick(QStringLiteral("bz")); });
    m_examRun = new ExamRun(m_exam, m_store, m_session, m_Picture1, m_Picture3, m_sc, this);

    // The layout's load steps.
    m_Picture3->hideWelcomeText();
    readLayout();
    m_layout.applyLoadSteps();
    writeLayout();
    // The fonts decide how far the splitter goes: the tree's caption and the panel's rows stay whole.
    m_layout.setSplitterLimits(
        m_Label1->x() + m_Label1->sizeHint().width() + 2, m_Picture1->minimumLayoutWidth());

    openBank(bankPath.isEmpty() ? BankLocation::bankPath() : bankPath);
    BuildCatalogue();
    applyResizeRules();
    backUpDailyInBackground();
}

frmmain::~frmmain()
{
    unload();
    // The fit and the backup read through their own connections; their results have nowhere to go now.
    waitForReaders();
    // A thread that ended while the window went never heard its finished signal, which
    // deletes it: it goes with the window.
    delete m_fitting;
    delete m_backingUp;
}

void frmmain::waitForReaders()
{
    if (m_fitting)
        m_fitting->wait();
    // A backup cut short leaves no file under a backup's name; the next start makes it.
    m_stopBackup = true;
    if (m_backingUp)
        m_backingUp->wait();
}

void frmmain::buildFrame()
{
    m_Image1 = ShellArt::skin();
    // Hover and background moves arrive without a button held.
    setMouseTracking(true);
    m_Immin = new TitleButton(
        QStringLiteral("Immin"), QStringLiteral("最小化"), ShellArt::minimiseHover(), QImage(), this);
    m_Imclose = new TitleButton(QStringLiteral("Imclose"), QStringLiteral("关闭"), ShellArt::closeHover(),
        ShellArt::closePressed(), this);
    connect(m_Immin, &TitleButton::clicked, this, &QWidget::showMinimized);
    connect(m_Imclose, &TitleButton::clicked, this, &QWidget::close);
}

void frmmain::buildToolbar()
{
    m_toolpic = new QWidget(this);
    m_toolpic->setObjectName(QStringLiteral("toolpic"));
    m_toolpic->setGeometry(m_layout[MainLayout::toolpic].rect);
    m_Toolbar1 = new MainToolbar([this](const QString& key) { Toolbar1_ButtonClick(key); }, m_toolpic);
    m_Toolbar1->setGeometry(m_layout[MainLayout::Toolbar1].rect);
    m_sc = m_Toolbar1->button(QStringLiteral("sc"));
    QAction* carry = m_Toolbar1->bankMenu()->addAction(QStringLiteral("导入旧题库的学习记录…"));
    carry->setObjectName(QStringLiteral("carryProgress"));
    connect(carry, &QAction::triggered, this, &frmmain::carryProgress);
    QAction* restore = m_Toolbar1->bankMenu()->addAction(QStringLiteral("恢复备份…"));
    restore->setObjectName(QStringLiteral("restoreBackup"));
    connect(restore, &QAction::triggered, this, &frmmain::restoreBackup);
}

void frmmain::carryProgress()
{
    if (refuseDuringExam() || !ProgressCarryCommand::run(this, m_store))
        return;
    BuildCatalogue();
    // The list on show gets the carried answers and marks at once.
    QTreeWidgetItem* node = m_TreeView1->currentItem();
    if (!node || !m_Picture1->isVisible())
        return;
    const NodeAction::Kind kind = m_TreeView1->isReviewNode(node)
        ? NodeAction::Kind::ReviewList
        : NodeAction::forNode(m_store, node->text(0), m_TreeView1->nodeIndex(node)).kind;
    if (kind == NodeAction::Kind::QuestionSection || kind == NodeAction::Kind::PersonalList
        || kind == NodeAction::Kind::ReviewList)
        OpenCatalogueNode(node);
}

bool frmmain::refuseDuringExam()
{
    if (!m_session.isExamRunning())
        return false;
    MessageBox::critical(this, QStringLiteral("操作提示"), ExamWarning);
    return true;
}

void frmmain::Toolbar1_ButtonClick(const QString& key)
{
    if (refuseDuringExam())
        return;
    const ToolbarCommand command = ToolbarCommand::forKey(key);
    // The two questions have no icon and the title "提示"; @p go is the answer that proceeds.
    const auto asked = [this](const QString& text, MessageBox::Button go, MessageBox::Button stop) {
        return MessageBox::show(this, QMessageBox::NoIcon, QStringLiteral("提示"), text, go | stop, go) == go;
    };
    switch (command.kind) {
    case ToolbarCommand::None:
        break;
    case ToolbarCommand::ExamSettings:
        openExamSettings();
        break;
    case ToolbarCommand::Statistics:
        if (asked(QStringLiteral("统计分析可能会需要几分钟时间，您确定要运行该功能吗？"), QMessageBox::Ok,
                QMessageBox::Cancel))
            openStatistics();
        break;
    case ToolbarCommand::UpdatePage:
        if (asked(QStringLiteral("您的软件版本为V7.2,您要查看是否有更新版本吗？"), QMessageBox::Yes,
                QMessageBox::No))
            DesktopActions::openUrl(command.page);
        break;
    case ToolbarCommand::Page:
        DesktopActions::openUrl(command.page);
        break;
    case ToolbarCommand::Help:
        HelpWindow::showGuide(this);
        break;
    case ToolbarCommand::Calculator:
        DesktopActions::startCalculator();
        break;
    }
}

void frmmain::openExamSettings()
{
    mlks dialog(m_exam, m_store.path(), this);
    if (dialog.exec() == QDialog::Accepted)
        m_examRun->begin(dialog.examTime());
}

void frmmain::openStatistics()
{
    frmtj window(m_store, this);
    window.exec();
    // The review plan there may have moved the target or the cap.
    refreshReviewCount();
    if (QTreeWidgetItem* section = m_TreeView1->itemByCode(window.sectionToPractise())) {
        m_TreeView1->setCurrentItem(section);
        OpenCatalogueNode(section);
    }
}

void frmmain::openBank(const QString& bankPath)
{
    const QString file = QDir::toNativeSeparators(bankPath);
    const QString untouched = QStringLiteral("\n\n程序将以空目录继续运行；题库文件没有被改动。");
    QString reason;
    const bool isUserBank = bankPath == BankLocation::bankPath();
    if (isUserBank && !BankLocation::ensureBank(&reason)) {
        MessageBox::critical(this, QStringLiteral("无法打开题库"), reason + untouched);
        return;
    }
    if (m_store.open(bankPath))
        return;
    if (BankBackups::isDamage(m_store.failure())
        && offerNewestBackup(bankPath,
            QStringLiteral("无法打开题库文件“%1”：%2。").arg(file, BankMessages::reason(m_store.failure()))))
        return;
    // A bank that cannot be written can still be browsed; each later write failure is told
    // where it happens, this once why none can succeed.
    if (m_store.openError() == QuestionStore::OpenError::NotWritable) {
        const QString why = BankMessages::reason(m_store.failure());
        if (m_store.open(bankPath, QuestionStore::Mode::ReadOnly)) {
            MessageBox::warning(this, QStringLiteral("题库只能读取"),
                QStringLiteral(
                    "题库文件“%1”不能写入：%2。\n\n您可以浏览试题，但答题、收藏、笔记和考试记录都不能保存。")
                    .arg(file, why));
            return;
        }
    }
    MessageBox::critical(this, QStringLiteral("无法打开题库"),
        QStringLiteral("无法打开题库文件“%1”：%2。").arg(file, BankMessages::reason(m_store.failure()))
            + untouched);
}

bool frmmain::offerNewestBackup(const QString& bankPath, const QString& problem)
{
    const QVector<BankBackups::Backup> backups = BankBackups::list(bankPath);
    if (backups.isEmpty())
        return false;
    const QString when = RestoreBackupDialog::dateText(backups.first().made);
    const auto answer = MessageBox::show(this, QMessageBox::Warning, QStringLiteral("题库已损坏"),
        problem
            + QStringLiteral(
                "\n\n可以用 %1 的备份恢复题库；损坏的文件会改名后留在原处，不会删除。\n\n是否恢复这个备份？")
                  .arg(when),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    if (answer != QMessageBox::Yes)
        return false;
    if (m_store.isOpen())
        closeBank();
    BankBackups::Outcome replaced;
    BusyBox::run(this, QStringLiteral("恢复备份"), QStringLiteral("正在检查备份并恢复题库……"),
        [&] { replaced = BankBackups::replaceDamaged(bankPath, backups.first().path); });
    if (!replaced.isDone()) {
        MessageBox::critical(this, QStringLiteral("无法恢复备份"),
            QStringLiteral("无法用 %1 的备份恢复题库：%2。")
                .arg(when, BankMessages::reason(replaced.failure)));
        return false;
    }
    if (!m_store.open(bankPath))
        return false;
    MessageBox::information(this, QStringLiteral("题库已恢复"),
        QStringLiteral("题库已恢复为 %1 的备份。\n\n损坏的文件保留为“%2”。")
            .arg(when, QDir::toNativeSeparators(replaced.path)));
    return true;
}

void frmmain::backUpDailyInBackground()
{
    // The user's bank, once a day: the banks of the tool and the benchmarks are their own business.
    if (m_backingUp || !m_store.isOpen() || m_store.isReadOnly() || m_store.path() != BankLocation::bankPath()
        || !BankBackups::dailyDue(m_store.path()))
        return;
    // Through the window's own connection, a few pages at a time: answers meanwhile go into the
    // copy instead of starting it again, and wait a few milliseconds at most. The store stays
    // open until the thread is done (waitForReaders()).
    m_stopBackup = false;
    m_backingUp = QThread::create([this] {
        const BankBackups::Outcome made
            = BankBackups::make(m_store, BankBackups::Pace::Gently, &m_stopBackup);
        if (made.isDone() || m_stopBackup)
            return;
        QMetaObject::invokeMethod(
            this,
            [this, made] {
                if (m_unloaded)
                    return;
                MessageBox::warning(this, QStringLiteral("题库没有备份"),
                    QStringLiteral("今天的题库备份没有做成：%1。\n\n题库本身没有受影响。")
                        .arg(BankMessages::reason(made.failure)));
            },
            Qt::QueuedConnection);
    });
    m_backingUp->setObjectName(QStringLiteral("dailyBackup"));
    connect(m_backingUp, &QThread::finished, this, [this] {
        m_backingUp->deleteLater();
        m_backingUp = nullptr;
        // The copy read the whole bank through this connection's page cache.
        if (m_store.isOpen())
            m_store.releaseMemory();
    });
    m_backingUp->start(QThread::LowPriority);
}

void frmmain::restoreBackup()
{
    if (refuseDuringExam())
        return;
    const QString bankPath = m_store.isOpen() ? m_store.path() : BankLocation::bankPath();
    RestoreBackupDialog dialog(BankBackups::list(bankPath), this);
    if (dialog.exec() != QDialog::Accepted || dialog.chosen().path.isEmpty())
        return;
    const QString when = RestoreBackupDialog::dateText(dialog.chosen().made);
    const auto answer = MessageBox::show(this, QMessageBox::Question, QStringLiteral("恢复备份"),
        QStringLiteral("恢复 %1 的备份后，题库将回到那时的内容：此后的答题、收藏、笔记和考试记录都不在其中。"
                       "\n\n现在的题库会先另存为一份备份。是否恢复？")
            .arg(when),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes)
        return;

    // A bank that did not open is not kept as a backup, where it would pass for the newest sound
    // one: it is renamed aside.
    const bool wasOpen = m_store.isOpen();
    closeBank();
    const QString backup = dialog.chosen().path;
    BankBackups::Outcome restored;
    BusyBox::run(this, QStringLiteral("恢复备份"), QStringLiteral("正在检查备份并恢复题库……"), [&] {
        restored = wasOpen ? BankBackups::restore(bankPath, backup)
                           : BankBackups::replaceDamaged(bankPath, backup);
    });
    if (restored.isDone())
        MessageBox::information(this, QStringLiteral("题库已恢复"),
            wasOpen ? QStringLiteral("题库已恢复为 %1 的备份；恢复前的题库已另存为备份。").arg(when)
                    : QStringLiteral("题库已恢复为 %1 的备份；原来的题库文件保留为“%2”。")
                          .arg(when, QDir::toNativeSeparators(restored.path)));
    else
        MessageBox::critical(this, QStringLiteral("无法恢复备份"),
            QStringLiteral("无法恢复 %1 的备份：%2。\n\n题库没有被改动。")
                .arg(when, BankMessages::reason(restored.failure)));
    openBank(bankPath);
    BuildCatalogue();
}

void frmmain::closeBank()
{
    waitForReaders();
    m_Picture1->leaveQuestion();
    m_Picture1->hide();
    m_Picture3->show();
    m_Picture3->showPicture();
    m_searchTexts = SearchTexts();
    ++m_openings;
    m_store.close();
}

void frmmain::BuildCatalogue()
{
    if (!m_store.isOpen())
        return;
    // The catalogue table is rebuilt at every start.
    StoreFailure failure;
    const bool rewritten = Catalogue::rewriteTree(m_store, &failure);
    // Damage past the bank's first pages shows only here: its backup is offered as at the open.
    if (!rewritten && failure.kind == StoreFailure::Kind::Corrupt
        && offerNewestBackup(m_store.path(),
            QStringLiteral("读取题库文件“%1”时出错：%2。")
                .arg(QDir::toNativeSeparators(m_store.path()), BankMessages::reason(failure)))) {
        BuildCatalogue();
        return;
    }
    if (!rewritten)
        MessageBox::critical(this, QStringLiteral("无法更新目录"),
            QStringLiteral("无法在题库文件“%1”中更新目录：%2。\n\n目录按题库中上次保存的内容显示。")
                .arg(QDir::toNativeSeparators(m_store.path()), BankMessages::reason(failure)));
    m_TreeView1->setNodes(Catalogue::readNodes(m_store));
    // Told now rather than at the first answer that cannot be kept.
    if (rewritten && !m_store.isReadOnly() && BankLocation::diskIsNearlyFull(m_store.path()))
        MessageBox::critical(this, QStringLiteral("磁盘空间不足"),
            QStringLiteral(
                "题库文件“%"
                "1”所在的磁盘空间已满。\n\n答题、收藏、笔记和考试记录可能无法保存，请先腾出一些磁盘空间。")
                .arg(QDir::toNativeSeparators(m_store.path())));
    // Once after an upgrade: the attempts of an older bank take their place in the memory model.
    bool passedOverAttempts = false;
    if (!m_store.isReadOnly() && ReviewSchedule::needsRebuild(m_store)) {
        passedOverAttempts = true;
        const WriteResult rebuilt = ReviewSchedule::rebuild(m_store, ReviewSchedule::currentModel(m_store));
        if (rebuilt.isFailed())
            MessageBox::critical(this, QStringLiteral("无法更新复习计划"),
                BankMessages::notStored(QStringLiteral("按答题记录重新安排的复习计划"), rebuilt));
    }
    // An older program adds attempts without counting them per section and type.
    if (!m_store.isReadOnly() && !AttemptRepository::summaryIsCurrent(m_store)) {
        passedOverAttempts = true;
        const WriteResult counted = AttemptRepository::rebuildSummary(m_store);
        if (counted.isFailed())
            MessageBox::critical(this, QStringLiteral("无法更新答题统计"),
                BankMessages::notStored(QStringLiteral("按章节和题型汇总的答题记录"), counted));
    }
    // Those passes filled the page cache with attempts no window shows: a hundred megabytes
    // and more on a long history.
    if (passedOverAttempts)
        m_store.releaseMemory();
    refreshReviewCount();
    fitMemoryInBackground();
}

void frmmain::fitMemoryInBackground()
{
    if (m_fitting || !m_store.isOpen() || m_store.isReadOnly() || !MemoryFitting::isDue(m_store))
        return;
    const QString path = m_store.path();
    const int opening = m_openings;
    const ReviewSchedule::Model basis = ReviewSchedule::currentModel(m_store);
    m_fitting = QThread::create([this, path, opening, basis] {
        // The replay of every question is done here too: the window only writes it.
        const auto prepared
            = std::make_shared<const MemoryFitting::Prepared>(MemoryFitting::prepare(path, basis));
        // Queued to this window: dropped if it is gone by then, or has opened a backup since.
        QMetaObject::invokeMethod(
            this,
            [this, prepared, opening] {
                if (!m_store.isOpen() || prepared->fit.attempts == 0 || opening != m_openings)
                    return;
                const WriteResult kept = MemoryFitting::keep(m_store, *prepared);
                if (kept.isFailed())
                    MessageBox::critical(this, QStringLiteral("无法更新复习计划"),
                        BankMessages::notStored(QStringLiteral("按您的答题记录调整的记忆模型"), kept));
                refreshReviewCount();
                // The schedule was rebuilt from every attempt through this connection, and the
                // fit's thread freed its own reading: neither is of further use.
                m_store.releaseMemory();
            },
            Qt::QueuedConnection);
    });
    m_fitting->setObjectName(QStringLiteral("memoryFitting"));
    connect(m_fitting, &QThread::finished, this, [this] {
        m_fitting->deleteLater();
        m_fitting = nullptr;
    });
    m_fitting->start(QThread::LowPriority);
}

void frmmain::refreshReviewCount()
{
    m_TreeView1->setReviewCount(ReviewSchedule::dueCount(m_store, today()));
}

qint64 frmmain::today() const
{
    return ReviewSchedule::dayOf(QDateTime::currentDateTime());
}

void frmmain::OpenCatalogueNode(QTreeWidgetItem* node)
{
    if (!node)
        return;
    if (refuseDuringExam())
        return;
    PracticePanel* p1 = m_Picture1;
    const NodeAction action = m_TreeView1->isReviewNode(node)
        ? NodeAction::forReview(today())
        : NodeAction::forNode(m_store, node->text(0), m_TreeView1->nodeIndex(node));
    m_sc->setEnabled(false);
    p1->prepareForNode(!action.personal);

    switch (action.kind) {
    case NodeAction::Kind::ExamRoom:
        openExamSettings();
        break;
    case NodeAction::Kind::PersonalList:
    case NodeAction::Kind::ReviewList:
    case NodeAction::Kind::QuestionSection:
        if (action.kind == NodeAction::Kind::PersonalList)
            p1->showAnswerColumns();
        else if (action.kind == NodeAction::Kind::QuestionSection)
            m_session.enterSection(action.code);
        p1->show();
        m_Picture3->hide();
        m_Picture3->setTitle(action.title);
        p1->setTitle(action.title);
        p1->ResetQuestionList();
        if (action.kind == NodeAction::Kind::ReviewList) {
            refreshReviewCount();
            p1->listReview(today());
        } else {
            p1->listSelection(action.selection);
        }
        break;
    case NodeAction::Kind::Material:
        if (!action.code.isEmpty())
            m_session.enterSection(action.code);
        m_Picture3->show();
        p1->hide();
        m_Picture3->showMaterial(action.title, action.document);
        break;
    case NodeAction::Kind::Welcome:
        m_Picture3->show();
        p1->hide();
        m_Picture3->showPicture();
        break;
    }
}

void frmmain::showIllustration(const QVariant& bytes)
{
    if (bytes.isNull()) {
        if (m_frmct)
            m_frmct->close();
        return;
    }
    if (!m_frmct)
        m_frmct = new frmct(this);
    // A picture that cannot be decoded is not shown: the viewer would keep another question's.
    if (!m_frmct->setPictureData(bytes.toByteArray())) {
        m_frmct->close();
        return;
    }
    m_frmct->show();
}

void frmmain::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Each step stands alone: one that cannot be carried out at this size never stops the next.
    const int W = width();
    const int H = height();
    m_Immin->move(FramePainter::minimiseButtonPos(W));
    m_Imclose->move(FramePainter::closeButtonPos(W));
    update();
    // Where the platform cannot cut a window's shape, the painted outline is what shows.
    if (hasShapedWindows())
        setMask(FramePainter::outline(W, H));
    applyResizeRules();
}

QFont frmmain::titleFont() const
{
    // Small enough for the title band above the toolbar.
    QFont f = font();
    f.setPixelSize(12);
    return f;
}

void frmmain::paintEvent(QPaintEvent*)
{
    // Painted as asked, not kept: a window-sized image would cost megabytes.
    QPainter painter(this);
    FramePainter::paint(painter, m_Image1, width(), height(), titleFont());
}

void frmmain::mousePressEvent(QMouseEvent* event)
{
    // Only the bare background drags; a press that a child passed on does not.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint()))
        return;
    if (QWidget* grabber = QWidget::mouseGrabber())
        grabber->releaseMouse();
    if (QWindow* window = windowHandle())
        window->startSystemMove();
}

void frmmain::mouseMoveEvent(QMouseEvent* event)
{
    if (childAt(event->position().toPoint()))
        return;
    m_Imclose->clearHover();
    m_Immin->clearHover();
}

QWidget* frmmain::layoutWidget(MainLayout::Control control) const
{
    // By name, as the layout rules name them; the dialogs this window owns are windows of
    // their own and may reuse a name.
    const QList<QWidget*> named = findChildren<QWidget*>(MainLayout::name(control));
    for (QWidget* w : named) {
        if (w->window() == this)
            return w;
    }
    return nullptr;
}

void frmmain::readLayout()
{
    for (int c = 0; c < MainLayout::ControlCount; ++c) {
        const auto control = MainLayout::Control(c);
        if (const QWidget* w = layoutWidget(control)) {
            const QRect inner = w->contentsRect();
            m_layout[control] = { w->geometry(),
                QMargins(inner.left(), inner.top(), w->width() - inner.right() - 1,
                    w->height() - inner.bottom() - 1) };
        }
    }
}

void frmmain::writeLayout()
{
    for (int c = 0; c < MainLayout::ControlCount; ++c) {
        const auto control = MainLayout::Control(c);
        if (QWidget* w = layoutWidget(control); w && w->geometry() != m_layout[control].rect)
            w->setGeometry(m_layout[control].rect);
    }
    m_Picture1->placeSidePanels();
}

void frmmain::applyResizeRules()
{
    if (!m_Picture1)
        return;
    readLayout();
    m_layout.applyResizeRules(width(), height());
    writeLayout();
}

void frmmain::Picture2_MouseMove(double x)
{
    readLayout();
    m_layout.applySplitterDrag(width(), x);
    writeLayout();
}

void frmmain::closeEvent(QCloseEvent* event)
{
    if (m_unloaded) {
        event->accept();
        return;
    }
    const auto answer = MessageBox::question(
        this, QStringLiteral("操作提示"), QStringLiteral("您是否真的要退出Vellumore？"));
    if (answer != QMessageBox::Yes) {
        event->ignore();
        return;
    }
    unload();
    event->accept();
}

void frmmain::unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_Picture1->leaveQuestion();
    m_stopBackup = true;
    if (m_backingUp)
        m_backingUp->wait();
    m_store.close();
    // Other windows close without asking again, hidden ones too, from the most recently
    // opened; the window system's list keeps that order. Closing one may delete another.
    QHash<QWindow*, QPointer<QWidget>> widgets;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->windowHandle())
            widgets.insert(w->windowHandle(), w);
    const QWindowList windows = QGuiApplication::topLevelWindows();
    for (auto it = windows.crbegin(); it != windows.crend(); ++it) {
        QWidget* w = widgets.value(*it);
        if (w && w != this && !w->close())
            break;
    }
}
