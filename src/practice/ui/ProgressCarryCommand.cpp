/*
 * Carries study records from an old bank into the open one. It picks a file, then builds a plan on
 * a worker thread while a modal progress box runs an event loop, and turns the plan's report into
 * messages. Nothing is applied until the candidate answers yes to a summary of what matched.
 * ProgressCarry::apply does the writing, and its outcome decides the closing message and whether
 * run returns true. The text helpers build those messages from the report's counts, leaving out
 * counts of zero and naming at most twelve unmatched questions.
 */
#include "practice/ui/ProgressCarryCommand.h"

#include "controls/FileDialog.h"
#include "controls/MessageBox.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"
#include "practice/ProgressCarry.h"

#include <QDir>
#include <QEventLoop>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>

#include <atomic>

using namespace Qt::StringLiterals;

namespace {

const QString Title = u"导入旧题库的学习记录"_s;
/// Unmatched questions named one by one; a long tail is only counted.
constexpr int NamedUnmatched = 12;

/// Reads and matches on a worker thread; the box shows how far it got and its cancel
/// button stops the reading between two questions.
ProgressCarry::Plan readPlan(QWidget* parent, const QString& oldPath, const QString& newPath)
{
    // These are shared between threads: the worker's callback stores progress and reads the cancel
    // flag, while the GUI timer reads the progress.
    std::atomic<qint64> done { 0 };
    std::atomic<qint64> total { 0 };
    std::atomic<bool> cancelled { false };
    ProgressCarry::Plan plan;
    // Everything is captured by reference, which holds only because this function waits for the
    // thread before its locals go away; returning false from the progress callback asks the plan
    // to stop.
    QThread* worker = QThread::create([&] {
        plan = ProgressCarry::plan(oldPath, newPath, [&](qint64 d, qint64 t) {
            done = d;
            total = t;
            return !cancelled;
        });
    });

    // A range of 0..0 makes the box a busy indicator until the tick sees a first total and
    // switches it to a 0–1000 scale.
    QProgressDialog box(u"正在读取旧题库并与当前题库对照……"_s, u"取消"_s, 0, 0, parent);
    box.setWindowTitle(Title);
    box.setWindowModality(Qt::WindowModal);
    // A small bank is read before the box would be worth showing.
    box.setMinimumDuration(400);
    QEventLoop loop;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &box, [&] {
        // Per-mille keeps the value within int, and done is clamped to total so the bar never
        // passes 1000; done 250 of total 800 gives 312.
        if (const qint64 t = total; t > 0) {
            box.setMaximum(1000);
            box.setValue(int(1000 * qMin(done.load(), t) / t));
        }
    });
    // Only sets the flag; the worker sees it at its next progress callback, and the loop keeps
    // running until the thread has actually finished.
    QObject::connect(&box, &QProgressDialog::canceled, &box, [&] { cancelled = true; });
    // Connected before the thread starts, so a worker that finishes at once still ends the loop.
    QObject::connect(worker, &QThread::finished, &loop, &QEventLoop::quit);
    tick.start(100);
    worker->start();
    loop.exec();
    // finished is emitted just before the thread ends, so wait() ensures it has returned before it
    // is deleted and plan is read.
    worker->wait();
    delete worker;
    return plan;
}

/// "3 道按章节和题号对上，1 道按题目内容对上": the counts that are not zero, joined.
QString counts(const QVector<QPair<int, QString>>& parts)
{
    QStringList said;
    // Each format string takes its count as %1; a zero count is dropped, so the joined text may be
    // empty.
    for (const auto& [count, words] : parts) {
        if (count > 0)
            said << words.arg(count);
    }
    return said.join(u"，"_s);
}

QString matchedText(const QString& oldName, const ProgressCarry::Report& r)
{
    // The unmatched count comes from the size of the list, not from a separate counter.
    return u"旧题库“%1”中有 %2 道试题有学习记录：%3。"_s.arg(oldName, QString::number(r.questions),
        counts({ { r.byNumber, u"%1 道按章节和题号对上"_s }, { r.byText, u"%1 道按题目内容对上"_s },
            { int(r.unmatched.size()), u"%1 道在当前题库中找不到"_s } }));
}

QString unmatchedText(const ProgressCarry::Report& r)
{
    if (r.unmatched.isEmpty())
        return {};
    QStringList lines;
    for (const ProgressCarry::Unmatched& u : r.unmatched) {
        // Stops after twelve named lines; with 15 unmatched, the tail line below reports the other
        // 3.
        if (lines.size() == NamedUnmatched)
            break;
        QString line = u"  %1 第 %2 题（%3）%4"_s.arg(u.key.code, u.key.number, u.type, u.text);
        if (u.ambiguous)
            line += u"（当前题库中有几道题内容相同）"_s;
        lines << line;
    }
    QString text = u"\n\n没有带入的试题：\n"_s + lines.join(u'\n');
    if (r.unmatched.size() > NamedUnmatched)
        text += u"\n  ……还有 %1 道"_s.arg(r.unmatched.size() - NamedUnmatched);
    return text;
}

QString carriedText(const ProgressCarry::Report& r)
{
    QString text = u"已带入当前题库："_s
        + counts({ { r.answers, u"答案 %1 道"_s }, { r.favourites, u"收藏 %1 道"_s },
            { r.notes, u"笔记 %1 条"_s }, { r.attempts, u"练习记录 %1 次"_s } })
        + u"。"_s;
    // The optional sentences appear only for non-zero counts, the last two as paragraphs of their
    // own.
    if (r.reviewed > 0)
        text += u"%1 道试题按练习记录进入了复习计划。"_s.arg(r.reviewed);
    if (r.kept > 0)
        text += u"\n\n当前题库中已有记录的 %1 道试题保留了原来的记录。"_s.arg(r.kept);
    if (r.rejudged > 0)
        text += u"\n\n有 %1 次练习记录按新题库的答案重新判定了对错。"_s.arg(r.rejudged);
    return text;
}

} // namespace

namespace ProgressCarryCommand {

bool run(QWidget* parent, QuestionStore& store)
{
    // With no bank open there is nothing to carry into, and false tells the caller that nothing
    // was written.
    if (!store.isOpen())
        return false;
    const QString oldPath = FileDialog::openFile(parent, u"选择旧题库"_s, u"题库文件 (*.db);;所有文件 (*)"_s);
    // An empty path means the file dialog was dismissed.
    if (oldPath.isEmpty())
        return false;
    const QString oldName = QDir::toNativeSeparators(oldPath);

    // Returns only once the plan has been read, has failed or has been cancelled, with the box's
    // event loop running meanwhile.
    const ProgressCarry::Plan plan = readPlan(parent, oldPath, store.path());
    // A cancelled plan is dropped without a message; nothing has been written yet.
    if (plan.cancelled)
        return false;
    // The plan tells which bank failed, so the message names that file.
    if (plan.failure.isFailed()) {
        const QString which = plan.failedBank == ProgressCarry::Bank::Old ? u"无法读取旧题库“%1”：%2。"_s
                                                                          : u"无法读取当前题库“%1”：%2。"_s;
        const QString file
            = plan.failedBank == ProgressCarry::Bank::Old ? oldName : QDir::toNativeSeparators(store.path());
        MessageBox::critical(parent, Title, which.arg(file, BankMessages::reason(plan.failure)));
        return false;
    }
    const ProgressCarry::Report& found = plan.report;
    if (found.questions == 0) {
        MessageBox::information(
            parent, Title, u"旧题库“%1”中没有学习记录，没有什么可以带入。"_s.arg(oldName));
        return false;
    }
    // Old records exist but none matched, so the report and its unmatched list are shown without
    // asking.
    if (found.byNumber + found.byText == 0) {
        MessageBox::information(
            parent, Title, matchedText(oldName, found) + u"\n\n没有什么可以带入。"_s + unmatchedText(found));
        return false;
    }
    const QString ask = matchedText(oldName, found)
        + u"\n\n要把这些试题的答案、收藏、笔记和练习记录带入当前题库吗？当前题库中已有的记录不会被替换。"_s;
    if (MessageBox::question(parent, Title, ask) != QMessageBox::Yes)
        return false;

    // Reached only after a yes; Nothing means each matched question already had records of its
    // own, which are kept.
    const ProgressCarry::Outcome outcome = ProgressCarry::apply(store, plan);
    switch (outcome.status) {
    case ProgressCarry::Outcome::Status::Carried:
        MessageBox::information(parent, Title, carriedText(outcome.report) + unmatchedText(outcome.report));
        return true;
    case ProgressCarry::Outcome::Status::Nothing:
        MessageBox::information(parent, Title,
            u"当前题库中这些试题都已有自己的记录，没有什么需要带入。"_s + unmatchedText(outcome.report));
        return false;
    case ProgressCarry::Outcome::Status::Failed:
        MessageBox::critical(parent, Title,
            u"学习记录没有导入，当前题库没有改动：%1。"_s.arg(BankMessages::reason(outcome.failure)));
        return false;
    // Cancelled shows no message and falls through to return false.
    case ProgressCarry::Outcome::Status::Cancelled:
        break;
    }
    return false;
}

} // namespace ProgressCarryCommand
