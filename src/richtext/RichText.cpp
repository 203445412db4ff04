/*
 * Converts between stored RTF and plain text, and checks which characters plain text can hold.
 * Reading parses into a QTextDocument and walks its frames recursively: blocks become lines,
 * nested frames are walked in place, and tables become tab-separated rows. The empty filler blocks
 * that the document keeps around a frame at the start or end are skipped. firstUnstorable and
 * codePointAt scan by code point, so a surrogate pair counts as one character.
 */
#include "richtext/RichText.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"

#include <QStringList>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>

namespace {

QString blockText(const QTextBlock& block)
{
    QString text = block.text();
    // Embedded objects such as pictures sit in the text as this placeholder; removing it leaves
    // them out.
    text.remove(QChar::ObjectReplacementCharacter);
    text.replace(QChar::LineSeparator, u'\n');
    text.replace(QChar::Nbsp, u' ');
    return text;
}

void appendFrame(const QTextFrame* frame, QStringList& lines);

QString cellText(const QTextTableCell& cell)
{
    QStringList lines;
    // A cell can hold frames of its own, which are walked like the root's.
    for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame())
            appendFrame(child, lines);
        else
            lines.append(blockText(it.currentBlock()));
    }
    return lines.join(u'\n');
}

void appendTable(const QTextTable* table, QStringList& lines)
{
    for (int row = 0; row < table->rows(); ++row) {
        QStringList cells;
        for (int column = 0; column < table->columns(); ++column) {
            const QTextTableCell cell = table->cellAt(row, column);
            // A merged cell is returned for every position it spans, and only its top-left
            // position adds it; a cell spanning two columns adds one entry.
            if (cell.row() == row && cell.column() == column)
                cells.append(cellText(cell));
        }
        lines.append(cells.join(u'\t'));
    }
}

/// Whether @p it is the empty block that the document keeps before a frame that opens the
/// text or after one that closes it; such blocks hold nothing the writer put there.
bool isFrameFiller(const QTextFrame* frame, QTextFrame::iterator it)
{
    // An empty block has length 1, the block separator alone.
    if (it.currentBlock().length() != 1)
        return false;
    QTextFrame::iterator next = it;
    ++next;
    if (it == frame->begin() && !next.atEnd() && next.currentFrame())
        return true;
    // Otherwise the block counts as filler only when it is the frame's last element and the
    // element before it is a frame; decrementing the copy it looks back one step.
    return next.atEnd() && it != frame->begin() && (--it).currentFrame();
}

void appendFrame(const QTextFrame* frame, QStringList& lines)
{
    for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
        if (const QTextFrame* child = it.currentFrame()) {
            if (const auto* table = qobject_cast<const QTextTable*>(child))
                appendTable(table, lines);
            else
                appendFrame(child, lines);
        } else if (!isFrameFiller(frame, it)) {
            lines.append(blockText(it.currentBlock()));
        }
    }
}

} // namespace

namespace RichText {

QString plainText(const QByteArray& rtfOrPlain)
{
    QTextDocument doc;
    RtfReader::read(rtfOrPlain, &doc);
    return plainText(doc);
}

QString plainText(const QTextDocument& doc)
{
    QStringList lines;
    appendFrame(doc.rootFrame(), lines);
    return lines.join(u'\n');
}

QByteArray fromPlainText(const QString& text)
{
    QTextDocument doc;
    RtfReader::readPlainText(text, &doc);
    return RtfWriter::write(doc);
}

uint codePointAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    // A lone high surrogate, or one at the very end, is returned as its own unit.
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return QChar::surrogateToUcs4(c, text.at(i + 1));
    return c.unicode();
}

qsizetype firstUnstorable(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const uint ch = codePointAt(text, i);
        // Rejects C0 controls other than tab, DEL and the C1 range, the line and paragraph
        // separators, the object replacement character, non-characters, and unpaired surrogates.
        if ((ch < 0x20 && ch != u'\t') || (ch >= 0x7F && ch < 0xA0) || ch == 0x2028 || ch == 0x2029
            || ch == 0xFFFC || QChar::isNonCharacter(ch) || QChar::isSurrogate(ch))
            return i;
        // Skips the low half of a pair, so a returned index always points at the first unit of a
        // character.
        if (QChar::requiresSurrogates(ch))
            ++i;
    }
    return -1;
}

} // namespace RichText
