/*
 * Drives ProgressCarryCommand::run end to end, from choosing a file to the final report. Each row
 * builds three bank files with the Fixtures, opens the current bank in a QuestionStore, and queues
 * one file-dialog answer and one message-box answer. It then checks three things: what run
 * returns, the exact sequence of boxes shown (title and text joined by "|"), and how many bank
 * questions end with a stored answer. init and cleanup give every row a fresh TestEnvironment and
 * discard any recorded dialogs, so no row sees another's boxes.
 */
#include "Fixtures.h"
#include "TestBank.h"
#include "TestEnvironment.h"

#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "data/QuestionStore.h"
#include "practice/ui/ProgressCarryCommand.h"

#include <QDir>
#include <QTest>
#include <QWidget>

using namespace Qt::StringLiterals;

// "导入旧题库的学习记录…" as the candidate meets it: a file to choose, what matched and a
// question before anything is written, then what was carried and what was left behind.
class tst_ProgressCarryCommand : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void asksThenReports_data();
    void asksThenReports();

private:
    // Per-row directory: path() holds the old and fresh bank files, bankPath() the bank being
    // carried into.
    std::unique_ptr<TestEnvironment> m_env;
};

void tst_ProgressCarryCommand::init()
{
    m_env = std::make_unique<TestEnvironment>();
}

void tst_ProgressCarryCommand::cleanup()
{
    // Discarding recorded boxes here keeps a row that failed early from leaving boxes that the
    // next row would compare.
    MessageBox::takeShown();
    FileDialog::takeShown();
    m_env.reset();
}

void tst_ProgressCarryCommand::asksThenReports_data()
{
    QTest::addColumn<QString>(
        "chosen"); // "old", "new" (the bank itself), "fresh" (no progress), "" cancelled
    QTest::addColumn<int>("answer"); // to the question before writing
    QTest::addColumn<QStringList>("boxes"); // "title|text", the old bank's name as %1
    QTest::addColumn<int>("answered"); // questions of the bank with an answer afterwards

    const QString title = u"导入旧题库的学习记录"_s;
    const QString matched = u"旧题库“%1”中有 3 道试题有学习记录：1 道按章节和题号对上，1 道按题目内容对上，"
                            u"1 道在当前题库中找不到。"_s;
    const QString unmatched
        = u"\n\n没有带入的试题：\n  K0101 第 3 题（单选）证券市场的基本功能不包括（ ）。"_s;
    // The full confirmation text; "carried" and "declined" both expect it first, so they differ
    // only in the answer queued.
    const QString ask = title + u'|' + matched
        + u"\n\n要把这些试题的答案、收藏、笔记和练习记录带入当前题库吗？当前题库中已有的记录不会被替换。"_s;

    // Yes to the confirmation: the two matched records carry their answers, so two bank questions
    // end with 答题 set and run returns true.
    QTest::newRow("carried") << u"old"_s << int(QMessageBox::Yes)
                             << QStringList { ask,
                                    title
                                        + u"|已带入当前题库：答案 2 道，收藏 1 道，笔记 1 条，练习记录 2 次。"
                                          u"1 道试题按练习记录进入了复习计划。"_s
                                        + unmatched }
                             << 2;
    QTest::newRow("declined") << u"old"_s << int(QMessageBox::No) << QStringList { ask } << 0;
    // A cancelled file dialog shows no box at all and writes nothing.
    QTest::newRow("no file chosen") << QString() << int(QMessageBox::Yes) << QStringList() << 0;
    QTest::newRow("the bank itself") << u"new"_s << int(QMessageBox::Yes)
                                     << QStringList { title
                                            + u"|无法读取旧题库“%1”：它与要导入的题库是同一个文件。"_s }
                                     << 0;
    QTest::newRow("an old bank without progress")
        << u"fresh"_s << int(QMessageBox::Yes)
        << QStringList { title + u"|旧题库“%1”中没有学习记录，没有什么可以带入。"_s } << 0;
}

void tst_ProgressCarryCommand::asksThenReports()
{
    QFETCH(QString, chosen);
    QFETCH(int, answer);
    QFETCH(QStringList, boxes);
    QFETCH(int, answered);

    const QString oldPath = m_env->path() + u"/old.db"_s;
    const QString freshPath = m_env->path() + u"/fresh.db"_s;
    {
        // The banks are built inside a block so every TestBank goes out of scope before the store
        // opens the same bank file.
        TestBank old(oldPath);
        Fixtures::oldEdition(old);
        TestBank fresh(freshPath);
        Fixtures::newEdition(fresh);
        TestBank bank(m_env->bankPath());
        Fixtures::newEdition(bank);
    }
    // Any keyword other than the three known ones queues an empty path, the cancelled case.
    const QString path = chosen == u"old"_s ? oldPath
        : chosen == u"new"_s                ? m_env->bankPath()
        : chosen == u"fresh"_s              ? freshPath
                                            : QString();
    QuestionStore store;
    QVERIFY(store.open(m_env->bankPath()));
    // Answers are queued before run so the dialogs return them; one message-box answer covers the
    // single question run asks.
    FileDialog::queueAnswer(path);
    MessageBox::queueAnswer(QMessageBox::StandardButton(answer));
    QWidget window;

    // run is expected to report true only when something was actually carried.
    QCOMPARE(ProgressCarryCommand::run(&window, store), answered > 0);

    QStringList shown;
    for (const MessageBox::Shown& box : MessageBox::takeShown())
        shown << box.title + u'|' + box.text;
    // Expected texts carry %1 for the chosen file, filled with the path in native separators as
    // the boxes show it.
    for (QString& box : boxes)
        box = box.arg(QDir::toNativeSeparators(path));
    QCOMPARE(shown, boxes);
    RowSet given = store.query(u"select count(*) from tk where 答题 is not null"_s);
    QCOMPARE(given.field(0).toInt(), answered);
}

QTEST_MAIN(tst_ProgressCarryCommand)
#include "tst_ProgressCarryCommand.moc"
