#pragma once

#include <QString>
#include <QStringList>

namespace TextUtil {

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
