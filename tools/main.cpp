/*
 * Command-line tool that takes a subcommand name as its first argument and hands the remaining
 * arguments to one of six handlers. These build, generate or list a bank, import questions into
 * one, carry progress between two banks, or print the plain text of an RTF file. Each handler
 * writes results to stdout and diagnostics to stderr, prefixed with the tool name, and returns the
 * process exit code directly. A wrong argument count or an unknown option prints the usage text
 * and exits with 2.
 */
#include "BankReport.h"
#include "BankSource.h"
#include "BankWriter.h"
#include "CarryReport.h"
#include "Counted.h"
#include "data/QuestionStore.h"
#include "data/ui/BankMessages.h"
#include "practice/ProgressCarry.h"
#include "practice/QuestionImport.h"
#include "richtext/RichText.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace {

const char Usage[] = R"(usage:
  vellumore-bank build SOURCE OUTPUT      build a bank from .bank files (a folder or one file)
  vellumore-bank generate OUTPUT [--questions N] [--sections N]
                                          write a synthetic bank for benchmarks
  vellumore-bank list BANK                print a bank's catalogue and counts
  vellumore-bank import BANK FILE         add the questions of a CSV or tab-separated file
                                          (all or none; see the README for its columns)
  vellumore-bank carry OLD NEW            carry answers, favourites, notes, attempts and the
                                          review state from an old edition of a bank into a
                                          new one (all or none)
  vellumore-bank plain-text FILE          print the plain text of an RTF document
)";

// Returns 2 so that callers can print the usage text and exit with the usage code in one
// statement: return usage(err).
int usage(QTextStream& err)
{
    err << Usage;
    return 2;
}

// Reads the source as a folder or a single file, then writes the bank. It stops at the first
// failure and reports the reader's or the writer's error text.
int build(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2)
        return usage(err);
    BankSourceReader reader;
    if (!reader.read(args[0])) {
        err << "vellumore-bank: " << reader.error() << '\n';
        return 1;
    }
    QString error;
    if (!BankWriter::write(reader.source(), args[1], &error)) {
        err << "vellumore-bank: " << error << '\n';
        return 1;
    }
    // The summary counts come from the parsed source, not from the written bank.
    const BankSource& s = reader.source();
    out << args[1] << ": " << counted(s.projects.size(), "project") << ", "
        << counted(s.subjects.size(), "subject") << ", " << counted(s.sections.size(), "section") << ", "
        << counted(s.questions.size(), "question") << '\n';
    return 0;
}

// args[0] is the output path, and options follow it as name and value pairs. Options left unset
// keep their SyntheticOptions defaults, and if an option is repeated, its last value wins.
int generate(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.isEmpty())
        return usage(err);
    BankWriter::SyntheticOptions options;
    for (int i = 1; i < args.size(); i += 2) {
        // A name with no value after it is refused. For example, "generate out.bank --questions"
        // gives i=1 and a size of 2, so ok is false and usage is printed. A value that is zero,
        // negative or not a number ("--questions ten") is refused the same way.
        bool ok = i + 1 < args.size();
        const int value = ok ? args[i + 1].toInt(&ok) : 0;
        if (!ok || value <= 0)
            return usage(err);
        if (args[i] == QLatin1String("--questions"))
            options.questions = value;
        else if (args[i] == QLatin1String("--sections"))
            options.sections = value;
        else
            return usage(err);
    }
    QString error;
    if (!BankWriter::writeSynthetic(options, args[0], &error)) {
        err << "vellumore-bank: " << error << '\n';
        return 1;
    }
    // The counts are printed from options, so defaults that were never given on the command line
    // are shown too.
    out << args[0] << ": " << counted(options.questions, "question") << " in "
        << counted(options.sections, "section") << '\n';
    return 0;
}

// Prints a message for the store's failure reason when the bank won't open; otherwise it prints
// the bank report.
int list(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1)
        return usage(err);
    QuestionStore store;
    if (!store.open(args[0])) {
        err << "vellumore-bank: " << args[0] << ": " << BankMessages::reason(store.failure()) << '\n';
        return 1;
    }
    printBankReport(store, out);
    return 0;
}

// Exit codes: 0 imported, 1 the file was refused, 2 usage, 3 the bank could not be opened or written.
int importQuestions(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2)
        return usage(err);
    QuestionStore store;
    if (!store.open(args[0])) {
        err << "vellumore-bank: " << args[0] << ": " << BankMessages::reason(store.failure())
            << "; nothing imported\n";
        return 3;
    }
    const QuestionImport::Outcome outcome = QuestionImport::importFile(store, args[1]);
    using Status = QuestionImport::Outcome::Status;
    // Each problem is printed as FILE:LINE: message. The line part is left out when the problem's
    // line isn't positive, so a problem with the file as a whole prints as FILE: message.
    if (outcome.status == Status::Refused) {
        for (const QuestionImport::Problem& p : outcome.problems) {
            err << args[1] << ':';
            if (p.line > 0)
                err << p.line << ':';
            err << ' ' << p.message << '\n';
        }
        err << "vellumore-bank: " << args[1] << ": " << counted(outcome.problems.size(), "problem")
            << ", nothing imported\n";
        return 1;
    }
    // Failed concerns the bank rather than the input file, so the bank path is named and the exit
    // code is 3, not 1.
    if (outcome.status == Status::Failed) {
        err << "vellumore-bank: " << args[0] << ": " << BankMessages::reason(outcome.failure)
            << "; nothing imported\n";
        return 3;
    }
    out << args[0] << ": " << counted(outcome.total, "question") << " added from " << args[1] << " ("
        << outcome.encoding << ")\n";
    for (const QuestionImport::Added& a : outcome.added) {
        out << "  " << a.code << "  " << a.name << "  " << a.count;
        // A single number or a range is printed. For example, first=5 and last=5 prints "(number
        // 5)", while first=5 and last=9 prints "(numbers 5-9)".
        if (a.first == a.last)
            out << " (number " << a.first << ")\n";
        else
            out << " (numbers " << a.first << "-" << a.last << ")\n";
    }
    return 0;
}

// Exit codes: 0 carried, 1 nothing to carry, 2 usage, 3 a bank could not be read or written.
int carry(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 2)
        return usage(err);
    const QString& oldPath = args[0];
    const QString& newPath = args[1];
    // Only the new bank is opened here; the old path is handed to ProgressCarry::carry as a path.
    QuestionStore store;
    if (!store.open(newPath)) {
        err << "vellumore-bank: " << newPath << ": " << BankMessages::reason(store.failure())
            << "; nothing carried\n";
        return 3;
    }
    const ProgressCarry::Outcome outcome = ProgressCarry::carry(oldPath, store);
    using Status = ProgressCarry::Outcome::Status;
    if (outcome.status == Status::Failed) {
        // failedBank selects which of the two paths the failure message names.
        err << "vellumore-bank: " << (outcome.failedBank == ProgressCarry::Bank::Old ? oldPath : newPath)
            << ": " << BankMessages::reason(outcome.failure) << "; nothing carried\n";
        return 3;
    }
    // The report is printed for every non-failed outcome. Only Carried exits with 0, and any other
    // status exits with 1 after the extra message.
    printCarryReport(outcome, oldPath, newPath, out);
    if (outcome.status == Status::Carried)
        return 0;
    err << "vellumore-bank: " << oldPath << ": nothing to carry into " << newPath << '\n';
    return 1;
}

int plainText(const QStringList& args, QTextStream& out, QTextStream& err)
{
    if (args.size() != 1)
        return usage(err);
    QFile file(args[0]);
    // Paths that exist but aren't regular files are refused before opening. A path that doesn't
    // exist falls through to open(), which reports its own error.
    if (QFileInfo(args[0]).exists() && !QFileInfo(args[0]).isFile()) {
        err << "vellumore-bank: " << args[0] << ": not a file\n"; // a device might never end
        return 1;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        err << "vellumore-bank: " << args[0] << ": " << file.errorString() << '\n';
        return 1;
    }
    const QByteArray bytes = file.readAll();
    // Checked after reading because readAll() can stop partway through, and the partial bytes
    // would otherwise be converted as if they were complete.
    if (file.error() != QFileDevice::NoError) {
        err << "vellumore-bank: " << args[0] << ": " << file.errorString() << '\n';
        return 1;
    }
    const QString text = RichText::plainText(bytes);
    out << text;
    // Adds a final newline only when the text lacks one, so the output always ends a line.
    if (!text.endsWith(u'\n'))
        out << '\n';
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    // Drops the program name, leaving the subcommand first.
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(err);
    // Removes the subcommand so that each handler sees only its own arguments.
    const QString command = args.takeFirst();
    if (command == QLatin1String("build"))
        return build(args, out, err);
    if (command == QLatin1String("generate"))
        return generate(args, out, err);
    if (command == QLatin1String("list"))
        return list(args, out, err);
    if (command == QLatin1String("import"))
        return importQuestions(args, out, err);
    if (command == QLatin1String("carry"))
        return carry(args, out, err);
    if (command == QLatin1String("plain-text"))
        return plainText(args, out, err);
    return usage(err);
}
