// The process the crash harness kills: it opens the bank and writes CrashWriter's seeded
// stream through the program's own operations, reporting each write that came back done
// on stdout, until it is killed.
#include "CrashWriter.h"

#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"
#include "exam/ExamSession.h"
#include "session/StudySession.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

/// One write() per line: a pipe takes a short line whole, so the harness never reads
/// half a report from a child killed while printing.
void report(const QString& text)
{
    const QByteArray bytes = text.toUtf8();
    qint64 written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(STDOUT_FILENO, bytes.constData() + written, size_t(bytes.size() - written));
        if (n <= 0)
            std::exit(5);
        written += n;
    }
}

[[noreturn]] void giveUp(int code, const QString& why)
{
    std::fputs((why + u'\n').toUtf8().constData(), stderr);
    std::exit(code);
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 4)
        giveUp(2, QStringLiteral("usage: crash_child <bank> <seed> <run>"));
    const QString& bank = args.at(1);
    const QString& run = args.at(3);

    QuestionStore store;
    if (!store.open(bank))
        giveUp(3, QStringLiteral("cannot open %1: %2").arg(bank, BankMessages::reason(store.failure())));

    // The exam starts once; later runs carry on answering in the working set it made.
    StudySession state;
    ExamSession exam(store, state);
    CrashWriter writer(store, exam, args.at(2).toUInt(), run);
    if (!writer.hasQuestions())
        giveUp(3, QStringLiteral("the bank holds no questions"));
    const WriteResult made = writer.startExam(report);
    if (!made.isDone())
        giveUp(4, QStringLiteral("exam start failed: %1").arg(BankMessages::reason(made)));
    state.setExamRunning(true);
    report(QString::fromLatin1(CrashStream::Ready) + u'\n');
    // The writes start when the harness says so, so that it times the kill from there.
    char go = 0;
    if (::read(STDIN_FILENO, &go, 1) != 1)
        giveUp(2, QStringLiteral("no go from the harness"));

    for (;;) {
        const char* what = "";
        const WriteResult result = writer.next(report, &what);
        if (result.isFailed())
            giveUp(4, QStringLiteral("%1 failed: %2").arg(QLatin1String(what), BankMessages::reason(result)));
    }
}
