#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace TextUtil {

// How the bytes of a text file were (or are to be) written. The station writes UTF-8; files
// from Windows stations are often in the ANSI code page, and a few editors save UTF-16.
enum class TextEncoding { Utf8, Utf8Bom, Utf16LeBom, Windows1252 };

// The text of a file written by this station or by another program: a byte-order mark decides
// (UTF-8 or UTF-16LE), otherwise UTF-8 when the bytes are valid UTF-8, otherwise Windows-1252
// (its five unassigned bytes become the C1 characters of the same number). The mark is not
// part of the text. found, when given, receives the encoding, so that a rewrite can keep it.
QString decodeForeignText(const QByteArray &bytes, TextEncoding *found = nullptr);
// The bytes of text in that encoding, with its byte-order mark. A text that Windows-1252
// cannot hold whole (a character outside its table) is written as UTF-8 instead: losing
// characters would be worse than changing the file's encoding.
QByteArray encodeText(const QString &text, TextEncoding encoding);
// decodeForeignText followed by splitLines.
QStringList readLines(const QByteArray &bytes);

// The line end of every file the station writes for Windows programs and of its message texts.
inline const QString CrLf = QStringLiteral("\r\n");

// Splits at every occurrence of the separator; an empty text gives an empty list.
QStringList split(const QString &text, const QString &separator);

// Lines ending in CRLF, LF or CR alone, as the Windows profile functions and line readers
// take them; older programs on other systems still write bare CRs. A final line end adds no
// empty line.
QStringList splitLines(const QString &text);

// The "normalised" number text of shared files: "." as decimal separator, no grouping,
// no exponent, the shortest text that reads back as the same double.
QString formatNormalized(double value);

// A number in the locale's form (its decimal separator) but without grouping, so that a
// reader that accepts "." or "," gets the same number back: the shortest text of the double.
QString formatLocale(double value);
// The same for a single-precision amount: at most 7 significant digits, the float's own
// precision, so 12345.67 stays "12345.67" (or "12345,67").
QString formatLocaleSingle(float value);

// Turns a number text written with "." or "," as decimal separator into the normalised
// form (grouping characters and blanks removed). Texts that are not numbers are returned
// trimmed so that the conversion after it fails as it should.
QString normalizeDecimal(const QString &text);

// normalizeDecimal followed by the conversion; ok is false for anything but a finite number.
double toDouble(const QString &text, bool *ok = nullptr);

} // namespace TextUtil
