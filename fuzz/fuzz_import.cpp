/*
 * A libFuzzer target for question import. Initialization builds one small bank in a temporary
 * folder, and both the bank and the folder are shared by every input. Each input is first read by
 * QuestionImport::read and checked: problems on real lines, or ordered questions for the
 * catalogue's question sections that survive rich text. An accepted batch is then written to a
 * file and imported for real. The imported rows are deleted afterwards, so the next input starts
 * from the same bank.
 */
#include "FuzzTarget.h"

#include "data/QuestionStore.h"
#include "data/QuestionType.h"
#include "practice/QuestionEditor.h"
#include "practice/QuestionImport.h"
#include "richtext/RichText.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace Qt::StringLiterals;

namespace {

// Set once by LLVMFuzzerInitialize to its statics and used by every later input; the bank keeps
// its rows between inputs.
QTemporaryDir* folder = nullptr;
QuestionStore* store = nullptr;

// Aborting makes libFuzzer keep the input as a crash; the message on stderr says which check
// failed.
[[noreturn]] void fail(const char* what, const QString& detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qUtf8Printable(detail));
    std::abort();
}

void run(const QString& sql, const QVariantList& params)
{
    if (!store->write(sql, params).isDone())
        fail("cannot build the bank:", sql);
}

int questionCount()
{
    return store->scalar(QStringLiteral("select count(*) from tk")).toInt();
}

// Question sections that take questions, a material section, a personal list and the
// program's own exam node, which take none; two questions with a gap in their numbers.
void buildBank(const QString& path)
{
    if (!store->create(path))
        fail("cannot create the bank", path);
    // The catalogue's tables by the length of the code: project, subject, section.
    const QString tables[] = { QStringLiteral("insert into xmdm(代码, 项目) values(?,?)"),
        QStringLiteral("insert into kmdm(代码, 科目) values(?,?)"),
        QStringLiteral("insert into smdm(代码, 细目) values(?,?)") };
    const QStringList catalogue { u"J 阅读材料"_s, u"J01 法规原文"_s, u"J0101 证券法"_s, u"K 证券基础"_s,
        u"K01 金融市场"_s, u"K0101 第一节"_s, u"K0102 第二节"_s, u"k0103 第三节"_s, u"W 个人"_s,
        u"W01 个人题库"_s, u"W0101 个人收藏试题"_s, u"X0101 模拟考场"_s };
    for (const QString& entry : catalogue) {
        const QString code = entry.section(u' ', 0, 0);
        // The code's length picks the table: "K" (1) gives index 0 (xmdm), "K01" (3) gives 1
        // (kmdm), "K0101" (5) gives 2 (smdm).
        run(tables[code.size() / 2], { code, entry.section(u' ', 1) });
    }
    const QString question = QStringLiteral(
        "insert into tk(代码, 题号, 题型, 答案, 收藏否, sj, tg, xx, 选项, 题干) values(?,?,?,?,0,?,?,?,?,?)");
    // Numbers 1 and 5 leave a gap, so an import must number on from the highest existing number,
    // not from the count of questions.
    run(question, { u"K0101"_s, 1, u"单选"_s, u"A"_s, 1, u"第1题"_s, u"第1题"_s, u"第1题"_s, u"第1题"_s });
    run(question, { u"K0101"_s, 5, u"多选"_s, u"AB"_s, 2, u"第5题"_s, u"第5题"_s, u"第5题"_s, u"第5题"_s });
}

// Rich text shows a no-break space as a blank.
void checkRoundTrip(const QString& plain, const QString& rtf)
{
    // The document is passed as Latin-1 bytes, the form the rich-text reader takes here.
    const QString back = RichText::plainText(rtf.toLatin1());
    if (back != QString(plain).replace(QChar::Nbsp, u' '))
        fail("the stored rich text reads back differently:", plain + u'\n' + back);
}

// What read() accepted imports as it is: every question, numbered on in its section, and
// nothing else; afterwards the bank is put back as it was.
void checkImport(const QByteArray& bytes, const QuestionImport::Batch& batch)
{
    const QString path = folder->filePath(QStringLiteral("questions.csv"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        fail("cannot write", path);
    file.close();
    const int before = questionCount();
    // Taken before the import, so every row the import adds must have an order above it, which is
    // what the delete below relies on.
    const qint64 lastOrder = QuestionEditor::lastOrder(*store);
    const QuestionImport::Outcome outcome = QuestionImport::importFile(*store, path);
    if (outcome.status != QuestionImport::Outcome::Status::Imported)
        fail("a batch read without problems was not imported:", outcome.message(path, u"?"_s));
    // Two checks: the import took as many questions as read() returned, and the table grew by
    // exactly that many.
    if (outcome.total != batch.questions.size() || questionCount() != before + outcome.total)
        fail("the import added another number of questions than it read");
    int added = 0;
    for (const QuestionImport::Added& a : outcome.added) {
        // Each section's new numbers must run without gaps, e.g. first 6 and last 8 need a count
        // of 3.
        if (a.count <= 0 || a.last - a.first + 1 != a.count || a.questions.size() != a.count
            || a.name.isEmpty())
            fail("the numbers of a section's new questions do not run on:", a.code);
        added += a.count;
    }
    if (added != outcome.total || outcome.message(path).isEmpty())
        fail("the sections' counts do not add up");
    // Removes only the rows ordered after lastOrder; if the count then differs from before, some
    // imported row got a lower order.
    run(QStringLiteral("delete from tk where sj > ?"), { lastOrder });
    if (questionCount() != before)
        fail("the imported questions were not all after the last order");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static QTemporaryDir dir;
    static QuestionStore bank;
    folder = &dir;
    store = &bank;
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("runtime")))
        fail("no temporary folder");
    // Owner-only rights on the runtime folder, which XDG_RUNTIME_DIR is pointed at next.
    QFile::setPermissions(dir.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", dir.filePath(QStringLiteral("runtime")).toUtf8());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(*argc, *argv);
    // Built after the application exists, once per fuzzing process rather than per input.
    buildBank(dir.filePath(QStringLiteral("bank.db")));
    return 0;
}

// Any bytes are refused with problems on lines of the file, or read as questions that
// fit the catalogue, whose texts survive the trip through rich text and which then import.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QuestionImport::Batch batch = QuestionImport::read(*store, bytes);
    // Exactly one of the two must be non-empty: neither a mix nor an empty result is accepted.
    if (batch.questions.isEmpty() == batch.problems.isEmpty())
        fail("a batch holds either questions or problems");
    for (const QuestionImport::Problem& p : batch.problems) {
        // An input of n bytes has at most n+1 lines, so n+1 is the highest number a problem may
        // carry.
        if (p.line < 0 || p.line > bytes.size() + 1 || p.message.isEmpty())
            fail("a problem on no line of the file:", p.message);
    }
    if (batch.questions.isEmpty())
        return 0;
    if (batch.encoding != u"UTF-8" && batch.encoding != u"GBK")
        fail("read in an unknown encoding:", batch.encoding);
    static const QStringList Sections { u"K0101"_s, u"K0102"_s, u"k0103"_s };
    int line = 0;
    for (const QuestionImport::Question& q : batch.questions) {
        // Line numbers must strictly increase, so no two questions may come from the same line.
        if (q.line <= line)
            fail("questions out of the file's order");
        line = q.line;
        if (!Sections.contains(q.section))
            fail("a question for a section that takes none:", q.section);
        if (QuestionType::kindOf(q.content.type) == QuestionType::Kind::Other || q.content.answer.isEmpty())
            fail("a question without a known type or an answer:", q.content.type);
        if (q.content.plainText.contains(QChar(0)))
            fail("a NUL in a question's text");
        checkRoundTrip(q.content.plainText, q.content.document);
        QuestionEditor::extract(q.content.plainText);
        // A note that is present must keep some plain text after its round trip through rich text.
        if (!q.content.notes.isEmpty() && RichText::plainText(q.content.notes.toLatin1()).isEmpty())
            fail("a note reads back empty");
    }
    checkImport(bytes, batch);
    return 0;
}
