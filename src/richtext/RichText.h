#pragma once

#include <QByteArray>
#include <QString>

class QTextDocument;

/// Conversions between stored rich text and plain text.
namespace RichText {

/// The plain text of an RTF document (or of plain text, when @p rtfOrPlain is not RTF) as the
/// program reads it: paragraphs joined with '\n', line breaks as '\n', table cells separated
/// by '\t' and rows by '\n', pictures left out, non-breaking spaces as blanks.
QString plainText(const QByteArray& rtfOrPlain);

/// The plain text of @p doc by the same rules.
QString plainText(const QTextDocument& doc);

/// The RTF document of a plain text, one paragraph per line.
QByteArray fromPlainText(const QString& text);

/// The index in @p text of the first character that would not come back as itself from its
/// document: a control character but the tab (a NUL above all), a non-character, or one the
/// document uses for its own structure, or half a surrogate pair; -1 when there is none.
qsizetype firstUnstorable(const QString& text);

/// The code point at @p i in @p text, a surrogate pair read as one.
uint codePointAt(const QString& text, qsizetype i);

} // namespace RichText
