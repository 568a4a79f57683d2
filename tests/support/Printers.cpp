/*
 * GoogleTest calls these PrintTo overloads to show Qt values when an assertion fails. Texts and
 * readable bytes end in printQuoted(), and a variant goes through the overload for QString. Null
 * texts and invalid values are named in words, so they do not look like empty ones.
 */
#include "support/Printers.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QVariant>

#include <ostream>

namespace {

// Quoted, with the characters a reader cannot see spelled out: "A\r\nB\t\x01".
void printQuoted(const QByteArray &utf8, std::ostream *out)
{
    static const char hex[] = "0123456789ABCDEF";
    *out << '"';
    for (const char ch : utf8) {
        // Where char is signed, a byte such as 0xC3 would be negative, pass for a control
        // character and index hex out of range.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': *out << "\\\""; break;
        case '\\': *out << "\\\\"; break;
        case '\r': *out << "\\r"; break;
        case '\n': *out << "\\n"; break;
        case '\t': *out << "\\t"; break;
        default:
            // Byte 0x01 becomes \x01, one digit for each half; bytes from 0x80 up pass unchanged,
            // so accented letters stay readable.
            if (c < 0x20 || c == 0x7F)
                *out << "\\x" << hex[c >> 4] << hex[c & 0xF];
            else
                *out << ch;
        }
    }
    *out << '"';
}

} // namespace

void PrintTo(const QString &text, std::ostream *out)
{
    if (text.isNull()) {
        *out << "null QString";
        return;
    }
    printQuoted(text.toUtf8(), out);
}

void PrintTo(const QByteArray &bytes, std::ostream *out)
{
    // Bytes that are not UTF-8 are shown one by one, so that an encoding fault shows.
    static const char hex[] = "0123456789ABCDEF";
    // Invalid bytes decode to a replacement character and do not survive the way back: a lone 0xE9
    // returns as three other bytes.
    const QString decoded = QString::fromUtf8(bytes);
    if (decoded.toUtf8() == bytes) {
        printQuoted(bytes, out);
    } else {
        *out << '"';
        for (const char ch : bytes) {
            const auto c = static_cast<unsigned char>(ch);
            // Quotes and backslashes go out as hex too, so a backslash in this form always starts
            // an escape.
            if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\')
                *out << ch;
            else
                *out << "\\x" << hex[c >> 4] << hex[c & 0xF];
        }
        *out << '"';
    }
    *out << " (" << bytes.size() << " bytes)";
}

void PrintTo(QChar c, std::ostream *out)
{
    *out << '\'' << QString(c).toStdString() << "' (U+" << QString::number(c.unicode(), 16).toUpper().toStdString()
         << ')';
}

// The type name comes first, so the number 5 and the text "5" look different.
void PrintTo(const QVariant &value, std::ostream *out)
{
    if (!value.isValid()) {
        *out << "invalid QVariant";
        return;
    }
    *out << value.typeName() << ' ';
    PrintTo(value.toString(), out);
}

void PrintTo(const QDate &date, std::ostream *out)
{
    *out << (date.isValid() ? date.toString(Qt::ISODate).toStdString() : std::string("invalid date"));
}

void PrintTo(const QTime &time, std::ostream *out)
{
    *out << (time.isValid() ? time.toString(Qt::ISODateWithMs).toStdString() : std::string("invalid time"));
}

void PrintTo(const QDateTime &moment, std::ostream *out)
{
    *out << (moment.isValid() ? moment.toString(Qt::ISODateWithMs).toStdString() : std::string("invalid date and time"));
}
