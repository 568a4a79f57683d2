/*
 * Turns a typed or pasted colour text into a Result holding either a colour or the reason it was
 * refused. parse first looks for labelled L*a*b* values and only then reads the text by the chosen
 * kind. Hex and RGB meet in fromRgb, both Lab forms in fromLab, and these two make the range
 * checks.
 */
#include "outside/colour/ColourInput.h"

#include <QList>
#include <QRegularExpression>

#include <optional>

namespace {

using ColourInput::Problem;
using ColourInput::Result;

Result failed(Problem problem)
{
    Result r;
    r.problem = problem;
    return r;
}

double number(QString text)
{
    return text.replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

Result fromLab(double L, double a, double b)
{
    // The limits themselves are accepted, so L of 0 or 100 passes.
    if (L < 0.0 || L > 100.0 || a < -200.0 || a > 200.0 || b < -200.0 || b > 200.0)
        return failed(Problem::LabOutOfRange);
    Result r;
    r.lab = {L, a, b};
    return r;
}

Result fromRgb(int red, int green, int blue)
{
    for (int v : {red, green, blue})
        if (v < 0 || v > 255)
            return failed(Problem::RgbOutOfRange);
    Result r;
    r.rgb = QColor(red, green, blue);
    r.lab = Colour::labFromRgb(red, green, blue);
    return r;
}

// "L*=52.31", "a* -3.10", "b: 18,45" anywhere in the text; nullopt unless all three are there.
std::optional<Result> labelled(const QString &text)
{
    // A letter with "*" may stand directly before its number, a bare letter needs "=" or ":". The
    // look-behind ignores the last letter of a word, such as the "b" in "Lab: 5".
    static const QRegularExpression label(QStringLiteral(
        R"((?<![A-Za-z])([LlAaBb])\s*\*\s*[=:]?\s*([-+]?\d+(?:[.,]\d+)?)|(?<![A-Za-z])([LlAaBb])\s*[=:]\s*([-+]?\d+(?:[.,]\d+)?))"));
    std::optional<double> values[3];
    auto it = label.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool starred = !m.captured(1).isEmpty();
        const QChar name = (starred ? m.captured(1) : m.captured(3)).at(0).toLower();
        const int slot = name == QLatin1Char('l') ? 0 : name == QLatin1Char('a') ? 1 : 2;
        // The first value of each letter wins: "L*=52 a*=1 b*=2 L*=60" keeps 52.
        if (!values[slot])
            values[slot] = number(starred ? m.captured(2) : m.captured(4));
    }
    if (!values[0] || !values[1] || !values[2])
        return std::nullopt;
    return fromLab(*values[0], *values[1], *values[2]);
}

} // namespace

Result ColourInput::parse(const QString &input, Kind kind)
{
    const QString text = input.trimmed();
    if (text.isEmpty())
        return failed(Problem::Empty);
    // A labelled text out of range returns its failure here and is not tried again as another
    // kind.
    if (std::optional<Result> lab = labelled(text))
        return *lab;

    switch (kind) {
    case Kind::Hex: {
        static const QRegularExpression hex(QStringLiteral(R"(^(?:#|0x)?([0-9A-Fa-f]{6})$)"));
        const QRegularExpressionMatch m = hex.match(text);
        if (!m.hasMatch())
            return failed(Problem::NotHex);
        // For "3A7BD5" the shifts give 0x3A = 58, 0x7B = 123 and 0xD5 = 213.
        const uint v = m.captured(1).toUInt(nullptr, 16);
        return fromRgb(int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF));
    }
    case Kind::Rgb: {
        static const QRegularExpression parts(QStringLiteral(R"(^\s*(\d+)\s*[,;\s]\s*(\d+)\s*[,;\s]\s*(\d+)\s*$)"));
        const QRegularExpressionMatch m = parts.match(text);
        if (!m.hasMatch())
            return failed(Problem::NotThreeNumbers);
        return fromRgb(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    }
    case Kind::Lab: {
        // A "," is the decimal separator when something else parts the numbers.
        const bool commaIsDecimal = !text.contains(QLatin1Char('.'))
                                    && (text.contains(QLatin1Char(';')) || text.contains(QLatin1Char('\t')));
        static const QRegularExpression withComma(QStringLiteral(R"([-+]?\d+(?:[.,]\d+)?)"));
        static const QRegularExpression withPoint(QStringLiteral(R"([-+]?\d+(?:\.\d+)?)"));
        static const QRegularExpression rest(QStringLiteral(R"(^[\s,;]*$)"));
        // "52,31;-3,10;18,45" has ";" and no point, so its commas are decimal; in "52.31, -3.10,
        // 18.45" the point makes them separators.
        const QRegularExpression &numberPattern = commaIsDecimal ? withComma : withPoint;
        QList<double> values;
        QString between;
        qsizetype at = 0;
        auto it = numberPattern.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch m = it.next();
            // Collects what the number pattern passed over, for the separator check after the
            // loop.
            between += text.mid(at, m.capturedStart() - at);
            at = m.capturedEnd();
            values << number(m.captured());
        }
        // The tail counts as well, so "52;3;18 x" is refused because of the "x".
        between += text.mid(at);
        // Only separators may stand between the three numbers.
        if (values.size() != 3 || !rest.match(between).hasMatch())
            return failed(Problem::NotThreeNumbers);
        return fromLab(values.at(0), values.at(1), values.at(2));
    }
    }
    return failed(Problem::NotThreeNumbers);
}
