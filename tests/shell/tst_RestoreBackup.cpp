/*
 * Drives the real main window against the user's bank to check its backups: one backup made per
 * day at start, restoring a chosen backup through the restore dialog, and a damaged bank being
 * offered its newest backup. The damage is tested both where it stops the open and where it shows
 * only once the catalogue is read. Each test builds the bank with makeBank, then start opens the
 * window and waits for its start-up backup to finish, so later checks see a settled backup list.
 * MessageBox answers are queued before the step that asks, and takeShown drains what was shown so
 * titles and order can be compared.
 */
#include "Fixtures.h"
#include "MainWindowDriver.h"
#include "TestBank.h"
#include "WindowTest.h"

#include "controls/MessageBox.h"
#include "data/BankBackups.h"
#include "data/BankLocation.h"
#include "shell/ui/RestoreBackupDialog.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QTest>
#include <QTreeWidget>

using namespace Qt::StringLiterals;

// The backups of the user's bank through the real main window: the day's backup at start,
// "恢复备份…", and a damaged bank offered its newest backup at start.
class tst_RestoreBackup : public WindowTest
{
    Q_OBJECT

private slots:
    void dailyBackupOnceADay();
    void restoreThroughTheDialog();
    void damagedBankIsOfferedItsNewestBackup_data();
    void damagedBankIsOfferedItsNewestBackup();
    void damageFoundAfterTheOpenIsOfferedTheBackup_data();
    void damageFoundAfterTheOpenIsOfferedTheBackup();

private:
    // The backups at start are of the user's bank alone.
    static QString userBank() { return BankLocation::bankPath(); }
    // Creates the bank's folder and fills a new bank there with the answered fixture; a failing
    // QVERIFY here returns from this helper, not from the calling test.
    void makeBank();
    // Opens the main window and waits for its backup at start.
    void start();
    // The open store's question table as text, so two banks compare with one QCOMPARE.
    QString questions();
};

void tst_RestoreBackup::makeBank()
{
    // mkpath also succeeds when the folder already exists.
    QVERIFY(QDir().mkpath(QFileInfo(userBank()).absolutePath()));
    TestBank bank(userBank());
    Fixtures::answeredBank(bank);
}

void tst_RestoreBackup::start()
{
    // The new window is built before the assignment drops the old one, so callers reset m_w first
    // wherever a window is already open on the bank.
    m_w = std::make_unique<MainWindowDriver>(userBank());
    // dailyBackup() stays set while the start-up backup runs; waiting up to two minutes for it to
    // clear means BankBackups::list sees the finished file.
    QTRY_VERIFY_WITH_TIMEOUT(!m_w->window().dailyBackup(), 120000);
}

QString tst_RestoreBackup::questions()
{
    return Fixtures::questionTable(m_w->window().store());
}

void tst_RestoreBackup::dailyBackupOnceADay()
{
    makeBank();
    start();
    // The first start of the day makes exactly one backup, dated today.
    QVector<BankBackups::Backup> made = BankBackups::list(userBank());
    QCOMPARE(made.size(), 1);
    QCOMPARE(made[0].made.date(), QDate::currentDate());
    const QString bank = questions();
    // The window is dropped before the backup is opened read-only, and the backup's table must
    // equal the bank's.
    m_w.reset();
    {
        QuestionStore backup;
        QVERIFY(backup.open(made[0].path, QuestionStore::Mode::ReadOnly));
        QCOMPARE(Fixtures::questionTable(backup), bank);
    }

    start();
    // A second start on the same day finds today's backup and makes none.
    QCOMPARE(BankBackups::list(userBank()).size(), 1);
    m_w.reset();

    // Yesterday's backup is not today's.
    const QString yesterday = BankBackups::folder(userBank()) + u"/velm-"_s
        + QDate::currentDate().addDays(-1).toString(u"yyyyMMdd"_s) + u"-235959.db"_s;
    // Renamed to yesterday at 23:59:59, the only backup no longer counts for today, so the next
    // start makes one; the list is newest first, putting today's at index 0 and the renamed one at
    // 1.
    QVERIFY(QFile::rename(made[0].path, yesterday));
    start();
    made = BankBackups::list(userBank());
    QCOMPARE(made.size(), 2);
    QCOMPARE(made[0].made.date(), QDate::currentDate());
    QCOMPARE(made[1].path, yesterday);
    // None of these starts showed a message box.
    QVERIFY(MessageBox::takeShown().isEmpty());
}

void tst_RestoreBackup::restoreThroughTheDialog()
{
    makeBank();
    start();
    const QString then = questions();
    // Question 1's answer changes after the start-up backup, so the bank now differs from its
    // backup.
    QVERIFY(m_w->window().store().write(u"update tk set 答题='D' where 题号=1"_s).isDone());
    const QString now = questions();
    // The newest and only backup; value gives a default Backup if the list is empty.
    const BankBackups::Backup backup = BankBackups::list(userBank()).value(0);
    // The same date formatting the dialog uses, so its list row can be compared with it.
    const QString when = RestoreBackupDialog::dateText(backup.made);

    // Answers the confirmation that restoring asks for, queued first because it is shown from
    // inside the modal dialog.
    MessageBox::queueAnswer(QMessageBox::Yes);
    // runModal calls restoreBackup, then hands the dialog it opens to the lambda, which checks the
    // one listed backup and presses cmdRestore.
    const bool opened = MainWindowDriver::runModal([this] { m_w->window().restoreBackup(); },
        [&when](QDialog* dialog) {
            auto* list = dialog->findChild<QListWidget*>(u"lstBackups"_s);
            QVERIFY(list);
            QCOMPARE(list->count(), 1);
            QCOMPARE(list->item(0)->text(), when);
            QVERIFY(when.contains(u"年"_s));
            MainWindowDriver::click(dialog->findChild<QWidget*>(u"cmdRestore"_s));
        });
    QVERIFY(opened);
    const QVector<MessageBox::Shown> shown = MessageBox::takeShown();
    // Two boxes: the confirmation naming the backup's date, then the notice that the bank was
    // restored.
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].title, u"恢复备份"_s);
    QVERIFY(shown[0].text.startsWith(u"恢复 %1 的备份后"_s.arg(when)));
    QCOMPARE(shown[1].title, u"题库已恢复"_s);

    QVERIFY(m_w->window().store().isOpen());
    // The window's store is open again on the restored content, the table from before the change.
    QCOMPARE(questions(), then);
    // The replaced bank is the newest backup.
    const QVector<BankBackups::Backup> after = BankBackups::list(userBank());
    // Restoring keeps the replaced bank as a backup, so there are now two and the newest holds the
    // changed table.
    QCOMPARE(after.size(), 2);
    QuestionStore kept;
    QVERIFY(kept.open(after[0].path, QuestionStore::Mode::ReadOnly));
    QCOMPARE(Fixtures::questionTable(kept), now);
}

void tst_RestoreBackup::damagedBankIsOfferedItsNewestBackup_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

void tst_RestoreBackup::damagedBankIsOfferedItsNewestBackup()
{
    QFETCH(bool, restore);
    makeBank();
    QString then;
    BankBackups::Outcome made;
    {
        QuestionStore store;
        QVERIFY(store.open(userBank()));
        then = Fixtures::questionTable(store);
        // The backup is made through a directly opened store, before any window, so the bank has
        // exactly one backup to offer.
        made = BankBackups::make(store);
        QVERIFY(made.isDone());
    }
    // 64 KiB of 'x' replace the whole file, so the bank can no longer be opened.
    const QByteArray damaged(64 * 1024, 'x');
    {
        QFile bank(userBank());
        QVERIFY(bank.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bank.write(damaged);
    }
    // The date of the newest backup, which the damage message must name.
    const QString when = RestoreBackupDialog::dateText(BankBackups::list(userBank()).value(0).made);

    // Answers the offer to restore that start shows: Yes restores, No declines.
    MessageBox::queueAnswer(restore ? QMessageBox::Yes : QMessageBox::No);
    start();
    const QVector<MessageBox::Shown> shown = MessageBox::takeShown();
    QCOMPARE(shown.size(), 2);
    QCOMPARE(shown[0].title, u"题库已损坏"_s);
    // The damage box asks Yes or No, and its text gives both why the file failed and the date of
    // the backup offered.
    QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
    QVERIFY2(shown[0].text.contains(u"文件无法解密"_s)
            && shown[0].text.contains(u"可以用 %1 的备份恢复题库"_s.arg(when)),
        qPrintable(shown[0].text));
    // A damaged bank moved aside lands beside it under the name velm.db.damaged-*.
    const QStringList aside
        = QDir(QFileInfo(userBank()).absolutePath()).entryList({ u"velm.db.damaged-*"_s });
    if (restore) {
        QCOMPARE(shown[1].title, u"题库已恢复"_s);
        QVERIFY(m_w->window().store().isOpen());
        QCOMPARE(questions(), then);
        // On Yes exactly one file is set aside, holding the damaged bytes unchanged, and the
        // restored notice names it.
        QCOMPARE(aside.size(), 1);
        QFile kept(QFileInfo(userBank()).absolutePath() + u"/"_s + aside[0]);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        QVERIFY(shown[1].text.contains(aside[0]));
    } else {
        // As before there were backups: the reason, and the bank left alone.
        QCOMPARE(shown[1].title, u"无法打开题库"_s);
        QCOMPARE(shown[1].icon, QMessageBox::Critical);
        // On No the store stays closed, nothing is moved aside and the bank still holds the
        // damaged bytes.
        QVERIFY(!m_w->window().store().isOpen());
        QVERIFY(aside.isEmpty());
        QFile bank(userBank());
        QVERIFY(bank.open(QIODevice::ReadOnly));
        QCOMPARE(bank.readAll(), damaged);
        // The handle is closed before the restore below replaces this file.
        bank.close();

        // Restored later from the dialog, the bank that did not open is renamed aside, not kept as a backup.
        MessageBox::queueAnswer(QMessageBox::Yes);
        QVERIFY(MainWindowDriver::runModal([this] { m_w->window().restoreBackup(); },
            [](QDialog* dialog) { MainWindowDriver::click(dialog->findChild<QWidget*>(u"cmdRestore"_s)); }));
        const QVector<MessageBox::Shown> restored = MessageBox::takeShown();
        QCOMPARE(restored.size(), 2);
        QCOMPARE(restored[1].title, u"题库已恢复"_s);
        QVERIFY(m_w->window().store().isOpen());
        QCOMPARE(questions(), then);
        const QStringList renamed
            = QDir(QFileInfo(userBank()).absolutePath()).entryList({ u"velm.db.damaged-*"_s });
        QCOMPARE(renamed.size(), 1);
        QVERIFY2(restored[1].text.contains(renamed[0]), qPrintable(restored[1].text));
    }
    // Neither path adds a backup: today's already exists, and the damaged bank is not kept as one.
    QCOMPARE(BankBackups::list(userBank()).size(), 1);
}

QTEST_MAIN(tst_RestoreBackup)
void tst_RestoreBackup::damageFoundAfterTheOpenIsOfferedTheBackup_data()
{
    QTest::addColumn<bool>("restore");
    QTest::newRow("restored") << true;
    QTest::newRow("declined") << false;
}

// A bank whose first pages are whole opens; the damage shows when the catalogue is read.
void tst_RestoreBackup::damageFoundAfterTheOpenIsOfferedTheBackup()
{
    QFETCH(bool, restore);
    makeBank();
    QString then;
    qint64 page = 0;
    {
        QuestionStore store;
        QVERIFY(store.open(userBank()));
        then = Fixtures::questionTable(store);
        QVERIFY(BankBackups::make(store).isDone());
        // rootpage is the 1-based page where SQLite's schema places the smdm table's b-tree.
        page = store.scalar(u"select rootpage from sqlite_master where name='smdm'"_s).toLongLong();
    }
    // Page 1 holds the header and schema, so a later page can be spoilt while the open still
    // works.
    QVERIFY(page > 1);
    {
        QFile bank(userBank());
        QVERIFY(bank.open(QIODevice::ReadWrite));
        // Page p starts at (p − 1) × CipherPageSize; with page 3 and a page size of 4096 the 64
        // bytes go at 8192 + 1000 = 9192, inside that page alone.
        QVERIFY(bank.seek((page - 1) * QuestionStore::CipherPageSize + 1000));
        bank.write(QByteArray(64, 'x'));
    }

    MessageBox::queueAnswer(restore ? QMessageBox::Yes : QMessageBox::No);
    start();
    const QVector<MessageBox::Shown> shown = MessageBox::takeShown();
    // Only the first two boxes are checked.
    QVERIFY(shown.size() >= 2);
    QCOMPARE(shown[0].title, u"题库已损坏"_s);
    // The offer is checked by its wording alone, without the backup's date.
    QVERIFY2(shown[0].text.contains(u"已损坏"_s) && shown[0].text.contains(u"的备份恢复题库"_s),
        qPrintable(shown[0].text));
    const QStringList aside
        = QDir(QFileInfo(userBank()).absolutePath()).entryList({ u"velm.db.damaged-*"_s });
    if (restore) {
        QCOMPARE(shown[1].title, u"题库已恢复"_s);
        QCOMPARE(aside.size(), 1);
        QVERIFY(m_w->window().store().isOpen());
        QCOMPARE(questions(), then);
        // The catalogue tree is filled again from the restored bank.
        QVERIFY(m_w->window().findChild<QTreeWidget*>(u"TreeView1"_s)->topLevelItemCount() > 0);
    } else {
        // As before: the catalogue's failure, and the bank left where it is.
        QCOMPARE(shown[1].title, u"无法更新目录"_s);
        // Declining moves nothing aside.
        QVERIFY(aside.isEmpty());
    }
}

#include "tst_RestoreBackup.moc"
