/*
 * Turns a formula into two text forms: a file of CR LF lines in UTF-8, and a single string of six
 * brace groups. Both drop colorants that cannot be dosed and round quantities through number5().
 * For a formula that is not from the database, both withhold selections, names, can and base code,
 * but keep the number of cans and the colorants.
 */
#include "dispensing/DispenseTexts.h"

#include "outside/formula_db/Formula.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QLocale>
#include <QStringList>

namespace DispenseTexts {

namespace {

using TextUtil::CrLf;
const QString kBlank = QStringLiteral(" ");
const QChar kSemi = QLatin1Char(';');

// A line without a code or with a zero or negative quantity is left out of both texts.
bool dosable(const FormulaDb::ColorantLine &line)
{
    return !line.code.isEmpty() && line.cc > 0.0;
}

QStringList colorantLines(const QList<FormulaDb::ColorantLine> &lines)
{
    QStringList out;
    for (const FormulaDb::ColorantLine &line : lines)
        if (dosable(line))
            out << line.code + kSemi + number5(line.cc);
    return out;
}

} // namespace

// Rounds before formatting: 1.234567 is formatted as 1.23457.
QString number5(double value)
{
    return TextUtil::formatNormalized(NumberUtil::roundTo(value, 5));
}

// Follows the default locale's decimal sign, without group separators or exponent: 1234.5 becomes
// 1234,5 under a German locale.
QString defaultNumber(double value)
{
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', QLocale::FloatingPointShortest);
}

// Empty names leave no stray separator: A, an empty name and B give "A - B".
QString joinedNames(const Formula &formula)
{
    QStringList names;
    for (const QString &name : formula.names())
        if (!name.isEmpty())
            names << name;
    return names.join(QStringLiteral(" - "));
}

QByteArray formulaFile(const Formula &formula, bool databaseFormula)
{
    const FormulaInCan &inCan = formula.inCan();
    QStringList lines;
    // Withheld values become a single blank, so each selection keeps its line and the lines after
    // it keep their places.
    for (const FormulaDb::SelectionEntry &entry : formula.selections())
        lines << (databaseFormula ? entry.text() : kBlank);
    lines << (databaseFormula ? joinedNames(formula) : kBlank);
    lines << QString::number(formula.numberOfCans());

    const bool withCan = inCan.hasCan() && databaseFormula;
    lines << (withCan ? inCan.can().description : kBlank) + kSemi
                 + number5(withCan ? inCan.can().capacityCc : 0.0) + kSemi + formula.barcode();
    // The base quantity is written even when the code is withheld.
    const bool withBase = inCan.hasBase() && databaseFormula;
    lines << (withBase ? inCan.base().code : kBlank) + kSemi + number5(inCan.baseQuantityCc());

    QString text = lines.join(CrLf) + CrLf;
    // The second base's colorants come before the main ones. If none can be dosed, the section
    // still leaves an empty line.
    if (inCan.hasBase() && !inCan.base().secondCode.isEmpty())
        text += colorantLines(inCan.secondLines()).join(CrLf) + CrLf;
    text += colorantLines(inCan.lines()).join(CrLf);
    text += CrLf;
    return text.toUtf8();
}

QString startFormulaText(const Formula &formula, bool databaseFormula)
{
    const FormulaInCan &inCan = formula.inCan();
    // Without colorant lines even the number of cans is left out. Lines that exist but cannot be
    // dosed empty only the last group.
    if (inCan.lineCount() == 0)
        return QStringLiteral("{}{}{}{}{}{}");
    QString s, n, b, c, l;
    // Each selection keeps its semicolon when its text is withheld, so three of them give ";;;".
    // Empty names, by contrast, are skipped altogether.
    for (const FormulaDb::SelectionEntry &entry : formula.selections())
        s += (databaseFormula ? entry.text() : QString()) + kSemi;
    if (databaseFormula)
        for (const QString &name : formula.names())
            if (!name.isEmpty())
                n += name + kSemi;
    if (inCan.hasBase() && databaseFormula)
        b = inCan.base().code + kSemi + number5(inCan.baseQuantityCc()) + kSemi
            + number5(inCan.baseQuantityGrams()) + kSemi;
    if (inCan.hasCan() && databaseFormula)
        c = inCan.can().description + kSemi + number5(inCan.can().capacityCc) + kSemi;
    for (const FormulaDb::ColorantLine &line : inCan.lines())
        if (dosable(line))
            l += line.code + kSemi + number5(line.cc) + kSemi + number5(line.grams) + kSemi;
    return QLatin1Char('{') + s + QStringLiteral("}{") + n + QStringLiteral("}{") + b + QStringLiteral("}{") + c
           + QStringLiteral("}{") + QString::number(formula.numberOfCans()) + QStringLiteral("}{") + l
           + QLatin1Char('}');
}

} // namespace DispenseTexts
