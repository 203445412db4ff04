/*
 * Parses bank source text into m_source, keeping the first error as "file:line: message" in
 * m_error. read takes one file, or a folder whose .bank files are read in name order; each file
 * goes through readFile and then readText. readText decodes UTF-8, splits the content into lines
 * and rejects characters RichText cannot store. It then walks the lines with a Cursor, checking
 * and appending project, subject and section declarations, material blocks and questions with
 * their fields and "|" text lines. The code sets and per-section numbers are rebuilt from m_source
 * at the start of each file, so later files in a folder build on earlier ones.
 */
#include "BankSource.h"

#include "data/QuestionType.h"
#include "richtext/RichText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>

namespace {

// Image size limit of 16 << 20 = 16,777,216 bytes; messages show it in MB as MaxImageBytes >> 20 =
// 16.
constexpr qint64 MaxImageBytes = qint64(16) << 20;

// Holds a reference to the line list, so the list must outlive it; index is the 0-based next
// unread line, shared by the main loop and the text-block lambda.
struct Cursor
{
    const QStringList& lines;
    int index = 0;
    bool atEnd() const { return index >= lines.size(); }
    const QString& current() const { return lines[index]; }
};

bool isTextLine(const QString& line)
{
    return line.startsWith(u'|');
}

// Drops the "|" and at most one following space, so "|  x" gives " x" and a bare "|" gives an
// empty line that still belongs to the block.
QString textLine(const QString& line)
{
    QString t = line.mid(1);
    if (t.startsWith(u' '))
        t.remove(0, 1);
    return t;
}

// A line with no content for the parser: blank, or a comment.
bool isBlankOrComment(const QString& line)
{
    const QString t = line.trimmed();
    return t.isEmpty() || t.startsWith(u'#');
}

} // namespace

// Built once on the first call and reused afterwards.
const QStringList& BankSourceReader::knownTypes()
{
    static const QStringList types = QuestionType::names();
    return types;
}

bool BankSourceReader::fail(const QString& file, int line, const QString& message)
{
    m_error = QStringLiteral("%1:%2: %3").arg(QDir::toNativeSeparators(file)).arg(line).arg(message);
    return false;
}

bool BankSourceReader::read(const QString& path)
{
    // Reset so a reused reader starts empty; after a failure m_source keeps whatever was read
    // before the error.
    m_source = BankSource {};
    const QFileInfo info(path);
    if (info.isDir()) {
        // Name order matters: declarations and question numbers from earlier files are visible to
        // later ones, and reading stops at the first failing file.
        const QStringList files = QDir(path).entryList({ QStringLiteral("*.bank") }, QDir::Files, QDir::Name);
        if (files.isEmpty())
            return fail(path, 0, QStringLiteral("no .bank files in this folder"));
        for (const QString& f : files) {
            if (!readFile(QDir(path).filePath(f)))
                return false;
        }
        return true;
    }
    // A device or a pipe might never end.
    if (info.exists() && !info.isFile())
        return fail(path, 0, QStringLiteral("not a .bank file or a folder of them"));
    // A missing path also ends up here, and the failed open reports it.
    return readFile(path);
}

bool BankSourceReader::readFile(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return fail(file, 0, QStringLiteral("cannot read the file: %1").arg(in.errorString()));
    const QByteArray bytes = in.readAll();
    if (in.error() != QFileDevice::NoError)
        return fail(file, 0, QStringLiteral("cannot read the file: %1").arg(in.errorString()));
    return readText(bytes, file);
}

bool BankSourceReader::readText(const QByteArray& bytes, const QString& file)
{
    // The whole buffer is decoded in one call, so hasError covers every invalid sequence in the
    // file.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString content = utf8.decode(bytes);
    if (utf8.hasError())
        return fail(file, 0, QStringLiteral("the file is not UTF-8 text"));
    if (content.startsWith(QChar::ByteOrderMark))
        content.remove(0, 1); // as editors on Windows write it
    // Splitting on "\n" and chopping "\r" accepts both LF and CRLF files; a trailing newline
    // leaves an empty last line that is skipped as blank.
    QStringList lines = content.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        QString& l = lines[i];
        if (l.endsWith(u'\r'))
            l.chop(1);
        // The column is reported 1-based and the code point as upper-case hex padded to four
        // digits, e.g. 0xE9 becomes "U+00E9".
        if (const qsizetype col = RichText::firstUnstorable(l); col >= 0)
            return fail(file, i + 1,
                QStringLiteral("character U+%1 in column %2 cannot be stored in a question text")
                    .arg(QString::number(RichText::codePointAt(l, col), 16).toUpper().rightJustified(4, u'0'))
                    .arg(col + 1));
    }

    // Codes are compared upper-cased, so "abc" and "ABC" clash; the sets start from what earlier
    // files of the same read declared.
    QSet<QString> projectCodes, subjectCodes, sectionCodes;
    for (const auto& e : std::as_const(m_source.projects))
        projectCodes.insert(e.code.toUpper());
    for (const auto& e : std::as_const(m_source.subjects))
        subjectCodes.insert(e.code.toUpper());
    for (const auto& e : std::as_const(m_source.sections))
        sectionCodes.insert(e.code.toUpper());
    // Highest question number per upper-cased section so far, e.g. if an earlier file gave ABC1
    // questions 1 to 3, the next ABC1 question here gets 4.
    QHash<QString, int> lastNumber;
    for (const auto& q : std::as_const(m_source.questions))
        lastNumber[q.section.toUpper()] = qMax(lastNumber.value(q.section.toUpper()), q.number);

    // Starts empty for every file, so a file's first question needs a section line in that same
    // file.
    QString currentSection;
    Cursor c { lines };
    auto lineNo = [&c] { return c.index + 1; };
    // Collects consecutive "|" lines joined by "\n" and leaves the cursor on the first line after
    // them; returns false when there were none.
    auto readText = [&c](QString* text) {
        QStringList block;
        while (!c.atEnd() && isTextLine(c.current())) {
            block << textLine(c.current());
            ++c.index;
        }
        *text = block.join(u'\n');
        return !block.isEmpty();
    };

    while (!c.atEnd()) {
        const QString line = c.current();
        if (isBlankOrComment(line)) {
            ++c.index;
            continue;
        }
        // Text lines are consumed only by a material or question; any left over reach here.
        if (isTextLine(line))
            return fail(
                file, lineNo(), QStringLiteral("a text line must follow a question or material line"));

        // Skipping empty sections treats runs of spaces as one separator; the name is everything
        // after the second word.
        const QString keyword = line.section(u' ', 0, 0, QString::SectionSkipEmpty);
        const QString code = line.section(u' ', 1, 1, QString::SectionSkipEmpty);
        const QString name = line.section(u' ', 2, -1, QString::SectionSkipEmpty).trimmed();
        const int at = lineNo();
        // Step past the keyword line first, so material and question reading starts on the
        // following line.
        ++c.index;

        if (keyword == QLatin1String("project") || keyword == QLatin1String("subject")
            || keyword == QLatin1String("section")) {
            // Codes nest by prefix: a project has one character, a subject three starting with its
            // project code, and a section more than three starting with its subject code, e.g. A,
            // ABC, ABC1.
            if (code.isEmpty() || name.isEmpty())
                return fail(file, at, QStringLiteral("expected: %1 CODE NAME").arg(keyword));
            if (keyword == QLatin1String("project")) {
                if (code.size() != 1)
                    return fail(file, at, QStringLiteral("a project code has one character: %1").arg(code));
                if (projectCodes.contains(code.toUpper()))
                    return fail(file, at, QStringLiteral("project %1 is declared twice").arg(code));
                projectCodes.insert(code.toUpper());
                m_source.projects.append({ code, name });
            } else if (keyword == QLatin1String("subject")) {
                if (code.size() != 3)
                    return fail(
                        file, at, QStringLiteral("a subject code has three characters: %1").arg(code));
                if (!projectCodes.contains(code.left(1).toUpper()))
                    return fail(
                        file, at, QStringLiteral("subject %1 belongs to no declared project").arg(code));
                if (subjectCodes.contains(code.toUpper()))
                    return fail(file, at, QStringLiteral("subject %1 is declared twice").arg(code));
                subjectCodes.insert(code.toUpper());
                m_source.subjects.append({ code, name });
            } else {
                if (code.size() <= 3)
                    return fail(file, at,
                        QStringLiteral("a section code is longer than its subject's: %1").arg(code));
                if (!subjectCodes.contains(code.left(3).toUpper()))
                    return fail(
                        file, at, QStringLiteral("section %1 belongs to no declared subject").arg(code));
                if (sectionCodes.contains(code.toUpper()))
                    return fail(file, at, QStringLiteral("section %1 is declared twice").arg(code));
                sectionCodes.insert(code.toUpper());
                m_source.sections.append({ code, name });
                // Only section lines change the section that following questions go into.
                currentSection = code;
            }
            continue;
        }

        if (keyword == QLatin1String("material")) {
            // Material names its section explicitly rather than using currentSection; an empty
            // code never matches, because section codes are longer than three characters.
            if (!sectionCodes.contains(code.toUpper()))
                return fail(file, at, QStringLiteral("material for an undeclared section: %1").arg(code));
            // The first character of a section code decides its use: those before 'K' hold text
            // material, those from 'K' onwards hold questions.
            if (code.at(0) >= u'K')
                return fail(file, at,
                    QStringLiteral("section %1 is a question section; text material needs a code before K")
                        .arg(code));
            BankSource::Material m { code, {} };
            // The "|" lines must follow at once: a blank or comment line in between leaves the
            // block empty and fails here.
            if (!readText(&m.text))
                return fail(
                    file, at + 1, QStringLiteral("material %1 has no text lines (\"| ...\")").arg(code));
            m_source.materials.append(m);
            continue;
        }

        if (keyword == QLatin1String("question")) {
            if (currentSection.isEmpty())
                return fail(file, at, QStringLiteral("a question must follow a section line"));
            if (currentSection.at(0) < u'K')
                return fail(file, at,
                    QStringLiteral("section %1 holds text material, not questions").arg(currentSection));
            // The type is the second word, matched case-sensitively against the known names.
            if (!knownTypes().contains(code))
                return fail(file, at,
                    QStringLiteral("unknown question type \"%1\" (known: %2)")
                        .arg(code, knownTypes().join(QStringLiteral(", "))));
            if (!name.isEmpty())
                return fail(file, at, QStringLiteral("unexpected text after the type: %1").arg(name));
            BankSource::Question q;
            q.section = currentSection;
            q.type = code;
            bool hasAnswer = false;
            // Field lines run up to a text, blank or comment line; a line without a colon also
            // ends them and then fails as missing question text.
            while (!c.atEnd() && !isTextLine(c.current()) && !isBlankOrComment(c.current())) {
                const QString fieldLine = c.current();
                const int colon = fieldLine.indexOf(u':');
                const QString key = fieldLine.left(colon).trimmed();
                const QString value = fieldLine.mid(colon + 1).trimmed();
                if (colon < 0)
                    break;
                if (!QStringList {
                        QStringLiteral("answer"), QStringLiteral("image"), QStringLiteral("favourite") }
                         .contains(key))
                    return fail(file, lineNo(), QStringLiteral("unknown field \"%1\"").arg(key));
                // A repeated field overwrites the earlier one; the answer may be empty but its
                // line must be present.
                if (key == QLatin1String("answer")) {
                    q.answer = value;
                    hasAnswer = true;
                } else if (key == QLatin1String("favourite")) {
                    if (value != QLatin1String("yes") && value != QLatin1String("no"))
                        return fail(file, lineNo(), QStringLiteral("favourite is yes or no"));
                    q.favourite = value == QLatin1String("yes");
                } else {
                    // Relative image paths are taken from the bank file's folder; absolute ones
                    // stay as given.
                    const QString imagePath = QFileInfo(file).dir().filePath(value);
                    // Only a plain file of sensible size: a device or a folder would never end.
                    const QFileInfo imageInfo(imagePath);
                    if (value.isEmpty() || !imageInfo.isFile())
                        return fail(file, lineNo(), QStringLiteral("cannot read the image %1").arg(value));
                    if (imageInfo.size() > MaxImageBytes)
                        return fail(file, lineNo(),
                            QStringLiteral("the image %1 is larger than %2 MB")
                                .arg(value)
                                .arg(MaxImageBytes >> 20));
                    QFile image(imagePath);
                    if (!image.open(QIODevice::ReadOnly))
                        return fail(file, lineNo(),
                            QStringLiteral("cannot read the image %1: %2").arg(value, image.errorString()));
                    // Reading one byte past the limit lets the check below catch a file that grew
                    // after the size test.
                    q.image = image.read(MaxImageBytes + 1);
                    if (image.error() != QFileDevice::NoError || q.image.size() > MaxImageBytes)
                        return fail(file, lineNo(), QStringLiteral("cannot read the image %1").arg(value));
                }
                ++c.index;
            }
            if (!hasAnswer)
                return fail(file, at, QStringLiteral("the question has no \"answer:\" line"));
            if (!readText(&q.text))
                return fail(file, lineNo(), QStringLiteral("expected the question text (\"| ...\" lines)"));
            // Numbered only after the question passed every check, so a failed question uses no
            // number.
            q.number = ++lastNumber[q.section.toUpper()];
            m_source.questions.append(q);
            continue;
        }

        return fail(file, at, QStringLiteral("unknown keyword \"%1\"").arg(keyword));
    }
    return true;
}
