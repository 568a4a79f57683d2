#include "outside/utilities/TextUtil.h"

#include <QLocale>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Bytes 0x80 to 0x9F of Windows-1252; the rest of the code page equals Latin-1. The five
// unassigned bytes keep their own number, as Windows' own conversion does.
constexpr std::array<char16_t, 32> Cp1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromWindows1252(const QByteArray &bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        *out++ = b >= 0x80 && b <= 0x9F ? QChar(Cp1252High[b - 0x80]) : QChar(char16_t(b));
    }
    return text;
}

// False when a character has no byte in the code page; *bytes is then only partly filled and must
// not be used.
bool toWindows1252(const QString &text, QByteArray *bytes)
{
    bytes->resize(text.size());
    char *out = bytes->data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // These ranges have the same numbers in both. Others are searched in the table: U+20AC is
        // at index 0 and becomes byte 0x80, while U+0080 is not in it and fails.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            *out++ = char(u);
            continue;
        }
        const auto *found = std::find(Cp1252High.begin(), Cp1252High.end(), u);
        if (found == Cp1252High.end())
            return false;
        *out++ = char(0x80 + (found - Cp1252High.begin()));
    }
    return true;
}

} // namespace

QString TextUtil::decodeForeignText(const QByteArray &bytes, TextEncoding *found)
{
    TextEncoding encoding = TextEncoding::Utf8;
    QString text;
    if (bytes.startsWith("\xff\xfe")) {
        encoding = TextEncoding::Utf16LeBom;
        QStringDecoder utf16(QStringDecoder::Utf16LE, QStringDecoder::Flag::Stateless);
        text = utf16.decode(bytes.mid(2));
    } else {
        const bool bom = bytes.startsWith("\xef\xbb\xbf");
        const QByteArray body = bom ? bytes.mid(3) : bytes;
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // decode() does its work only when the result becomes a QString, so hasError() must be
        // asked after this assignment.
        text = utf8.decode(body);
        if (bom) {
            encoding = TextEncoding::Utf8Bom;
        } else if (utf8.hasError()) {
            // No mark and not valid UTF-8: each byte is taken as one character, so a lone 0xE9
            // becomes U+00E9. A file with the mark stays UTF-8 even when damaged.
            encoding = TextEncoding::Windows1252;
            text = fromWindows1252(body);
        }
    }
    if (found)
        *found = encoding;
    return text;
}

QByteArray TextUtil::encodeText(const QString &text, TextEncoding encoding)
{
    switch (encoding) {
    case TextEncoding::Windows1252: {
        QByteArray bytes;
        if (toWindows1252(text, &bytes))
            return bytes;
        // The text holds a character the code page lacks, so all of it goes out as UTF-8 rather
        // than losing that character.
        return text.toUtf8();
    }
    case TextEncoding::Utf8Bom:
        return QByteArray("\xef\xbb\xbf") + text.toUtf8();
    case TextEncoding::Utf16LeBom: {
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::Stateless);
        return QByteArray("\xff\xfe") + QByteArray(utf16.encode(text));
    }
    case TextEncoding::Utf8:
        break;
    }
    return text.toUtf8();
}

QStringList TextUtil::readLines(const QByteArray &bytes)
{
    return splitLines(decodeForeignText(bytes));
}

QStringList TextUtil::split(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
    // QString::split would cut between all characters here.
    if (separator.isEmpty())
        return {text};
    return text.split(separator, Qt::KeepEmptyParts);
}

QStringList TextUtil::splitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines << text.mid(start, i - start);
        // Skips the LF of a CRLF pair, which would otherwise add an empty line.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // A line end at the very end opens no further line: "a\n" gives one line, "a\n\n" gives "a"
    // and an empty one.
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString TextUtil::formatNormalized(double value)
{
    if (value == 0.0)
        return QStringLiteral("0"); // never "-0"
    return QLocale::c().toString(value, 'f', QLocale::FloatingPointShortest);
}

namespace {

QLocale ungroupedLocale()
{
    QLocale locale;
    locale.setNumberOptions(locale.numberOptions() | QLocale::OmitGroupSeparator);
    return locale;
}

} // namespace

QString TextUtil::formatLocale(double value)
{
    if (value == 0.0)
        return QStringLiteral("0");
    return ungroupedLocale().toString(value, 'f', QLocale::FloatingPointShortest);
}

QString TextUtil::formatLocaleSingle(float value)
{
    if (value == 0.0f)
        return QStringLiteral("0");
    // Seven digits suit a float; the widened double would show digits of its binary error, 0.1f as
    // 0.10000000149 instead of 0.1.
    return ungroupedLocale().toString(double(value), 'g', 7);
}

QString TextUtil::normalizeDecimal(const QString &text)
{
    QString t = text.trimmed();
    t.remove(QLatin1Char(' '));
    t.remove(QChar(0x00A0));
    const qsizetype lastDot = t.lastIndexOf(QLatin1Char('.'));
    const qsizetype lastComma = t.lastIndexOf(QLatin1Char(','));
    if (lastDot >= 0 && lastComma >= 0) {
        // Both present: the later one is the decimal separator, the other groups digits.
        if (lastComma > lastDot) {
            // "1.234,5" becomes "1234.5".
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            t.remove(QLatin1Char(','));
        }
    } else if (lastComma >= 0) {
        // A single comma is taken as the decimal separator, so "1,234" means 1.234. Several cannot
        // all be that, and the text stays as it is.
        if (t.count(QLatin1Char(',')) == 1)
            t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
}

double TextUtil::toDouble(const QString &text, bool *ok)
{
    bool converted = false;
    double v = QLocale::c().toDouble(normalizeDecimal(text), &converted);
    // QLocale accepts "inf" and "nan" as numbers; they are refused here.
    if (converted && !std::isfinite(v))
        converted = false;
    if (ok)
        *ok = converted;
    // A failure gives 0.0, which only ok tells apart from a real zero.
    return converted ? v : 0.0;
}
