#include "outside/utilities/TextUtil.h"

#include <QLocale>

#include <cmath>

QStringList TextUtil::split(const QString &text, const QString &separator)
{
    if (text.isEmpty())
        return {};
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
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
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
            t.remove(QLatin1Char('.'));
            t.replace(QLatin1Char(','), QLatin1Char('.'));
        } else {
            t.remove(QLatin1Char(','));
        }
    } else if (lastComma >= 0) {
        if (t.count(QLatin1Char(',')) == 1)
            t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
}

double TextUtil::toDouble(const QString &text, bool *ok)
{
    bool converted = false;
    double v = QLocale::c().toDouble(normalizeDecimal(text), &converted);
    if (converted && !std::isfinite(v))
        converted = false;
    if (ok)
        *ok = converted;
    return converted ? v : 0.0;
}
