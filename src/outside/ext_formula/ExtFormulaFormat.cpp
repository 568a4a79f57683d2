/*
 * Turns a formula file from another program into ExtFormulaData, following a definition read from
 * an INI file. load sets the layout, separator, unit and key names or column numbers; parse then
 * screens the raw bytes, splits them into trimmed lines and passes them to the parser for that
 * layout. What both layouts must deliver is checked once, after the parser returns. Parsing
 * changes nothing in the format, so one loaded definition can read many files.
 */
#include "outside/ext_formula/ExtFormulaFormat.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"
#include "outside/utilities/ErrorText.h"

#include <QFileInfo>

#include <cmath>

namespace {

const QString Section = QStringLiteral("FORMAT");

// Zero passes here, and the parsers drop such lines later. The finite test is needed because NaN
// would slip through both range comparisons. The output is written only on success.
bool positiveQuantity(const QString &text, double *value)
{
    bool ok = false;
    const double v = TextUtil::toDouble(text, &ok);
    // A colorant line of a million cc is a damaged file, not a formula.
    if (!ok || !std::isfinite(v) || v < 0.0 || v > 1.0e6)
        return false;
    *value = v;
    return true;
}

// Whole numbers only: "12" passes, while "0", "1000" and "2.5" are refused and leave the caller's
// count as it was.
bool cansValue(const QString &text, int *cans)
{
    bool ok = false;
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v < 1 || v > 999)
        return false;
    *cans = v;
    return true;
}

// Positions count from 1. Position 0, meaning not in the file, and a position past the end of a
// short row both give an empty string, so callers need no range check.
QString column(const QStringList &cells, int position)
{
    if (position < 1 || position > cells.size())
        return {};
    QString cell = cells.at(position - 1).trimmed();
    // The size test keeps a lone quote, which both starts and ends the cell, from being taken for
    // a pair.
    if (cell.size() >= 2 && cell.startsWith(QLatin1Char('"')) && cell.endsWith(QLatin1Char('"')))
        cell = cell.mid(1, cell.size() - 2).trimmed();
    return cell;
}

} // namespace

ExtFormulaFormat ExtFormulaFormat::standard()
{
    return ExtFormulaFormat();
}

// A missing file leaves the present definition untouched. Any later failure comes after the reset
// to defaults, so the object is then only partly filled and must not be used for parsing.
bool ExtFormulaFormat::load(const QString &path, QString *error)
{
    if (!QFileInfo(path).isFile())
        return failWith(error, QStringLiteral("Format definition not found: ") + path);
    const IniDocument ini = IniDocument::load(path);
    const QString layout = ini.value(Section, QStringLiteral("Layout"), QStringLiteral("Keyed")).toUpper();
    *this = ExtFormulaFormat();
    // An empty entry keeps the built-in default, so a definition need only name what differs from
    // the standard.
    auto text = [&](const char *key, QString &member) {
        const QString v = ini.value(Section, QLatin1String(key));
        if (!v.isEmpty())
            member = v;
    };
    auto number = [&](const char *key, int &member) {
        member = ini.intValue(Section, QLatin1String(key), 0, 0, 1000);
    };
    text("Separator", m_separator);
    // The word TAB, in any letter case, stands for the tab character.
    if (m_separator.compare(QLatin1String("TAB"), Qt::CaseInsensitive) == 0)
        m_separator = QStringLiteral("\t");
    text("Unit", m_defaultUnit);
    if (layout == QLatin1String("KEYED")) {
        m_layout = Layout::Keyed;
        text("KeyCode", m_keyCode);
        text("KeyDescription", m_keyDescription);
        text("KeyProduct", m_keyProduct);
        text("KeyBase", m_keyBase);
        text("KeyCan", m_keyCan);
        text("KeyCans", m_keyCans);
        text("KeyUnit", m_keyUnit);
        text("KeyColorant", m_keyColorant);
    } else if (layout == QLatin1String("DELIMITED")) {
        m_layout = Layout::Delimited;
        number("SkipLines", m_skipLines);
        number("ColumnCode", m_colCode);
        number("ColumnDescription", m_colDescription);
        number("ColumnProduct", m_colProduct);
        number("ColumnBase", m_colBase);
        number("ColumnCan", m_colCan);
        number("ColumnCans", m_colCans);
        number("ColumnColorant", m_colColorant);
        number("ColumnQuantity", m_colQuantity);
        number("ColumnUnit", m_colUnit);
        // Only these four columns are required. The others may stay 0 and then read as empty
        // cells.
        if (m_colBase == 0 || m_colCan == 0 || m_colColorant == 0 || m_colQuantity == 0)
            return failWith(error, QStringLiteral("The format names no column for base, can, colorant or quantity: ") + path);
    } else {
        return failWith(error, QStringLiteral("Unknown layout \"%1\" in ").arg(layout) + path);
    }
    if (m_separator.isEmpty())
        return failWith(error, QStringLiteral("Empty separator in ") + path);
    // Only ok matters here. Checking the default unit now lets both parsers use it without testing
    // it again.
    bool ok = false;
    unitIsGrams(m_defaultUnit, &ok);
    if (!ok)
        return failWith(error, QStringLiteral("Unknown unit \"%1\" in ").arg(m_defaultUnit) + path);
    return true;
}

// False means cubic centimetres or an unknown unit alike, so callers that take a unit from a file
// must look at ok.
bool ExtFormulaFormat::unitIsGrams(const QString &unit, bool *ok) const
{
    const QString u = unit.trimmed().toUpper();
    *ok = true;
    if (u == QLatin1String("G") || u == QLatin1String("GR") || u == QLatin1String("GRAMS"))
        return true;
    if (u == QLatin1String("CC") || u == QLatin1String("ML"))
        return false;
    *ok = false;
    return false;
}

// The result is cleared first, so nothing of an earlier formula survives. After a failure it may
// hold part of the new one, and the caller must discard it.
bool ExtFormulaFormat::parse(const QByteArray &bytes, ExtFormulaData &out, QString *error) const
{
    out = ExtFormulaData();
    if (bytes.trimmed().isEmpty())
        return failWith(error, QStringLiteral("The file is empty"));
    if (bytes.size() > MaxFileSize)
        return failWith(error, QStringLiteral("The file is too large for a formula"));
    // A zero byte does not occur in ordinary 8-bit text, so it marks the file as binary.
    if (bytes.contains('\0'))
        return failWith(error, QStringLiteral("The file is not a text file"));
    QStringList lines = TextUtil::readLines(bytes);
    for (QString &line : lines)
        line = line.trimmed();
    // A coarse limit before parsing: with no skipped lines, 250 lines pass, leaving 50 for fields,
    // remarks and blanks. The exact limit on colorants follows after parsing.
    if (lines.size() > MaxLines + m_skipLines + 50)
        return failWith(error, QStringLiteral("The file has too many lines for a formula"));
    const bool parsed = m_layout == Layout::Keyed ? parseKeyed(lines, out, error) : parseDelimited(lines, out, error);
    if (!parsed)
        return false;
    if (out.base.isEmpty())
        return failWith(error, QStringLiteral("The formula names no base"));
    if (out.can.isEmpty())
        return failWith(error, QStringLiteral("The formula names no can"));
    // Lines of zero quantity were dropped by the parser, so a formula made only of zeros is
    // refused here too.
    if (out.lines.isEmpty())
        return failWith(error, QStringLiteral("The formula has no colorant lines"));
    if (out.lines.size() > MaxLines)
        return failWith(error, QStringLiteral("The formula has too many colorant lines"));
    return true;
}

// Colorants are collected first and given their unit at the end, because the unit line may stand
// below them. "COLORANT=R1;12.5" followed by "UNIT=G" gives 12.5 grams. One unit holds for the
// whole formula, and the last one named wins.
bool ExtFormulaFormat::parseKeyed(const QStringList &lines, ExtFormulaData &out, QString *error) const
{
    bool gramsDefault = false;
    bool ok = false;
    gramsDefault = unitIsGrams(m_defaultUnit, &ok);
    struct Pending
    {
        QString code;
        double quantity;
        int lineNumber;
    };
    QList<Pending> colorants;
    int number = 0;
    for (const QString &line : lines) {
        // Counted before blank lines and remarks are skipped, so error messages give the line's
        // true place in the file.
        ++number;
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#'))
            || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Refuses a line without an equals sign as well as one with nothing before it. The split
        // is at the first sign, so a value may contain more of them.
        if (eq <= 0)
            return failWith(error, QStringLiteral("Line %1 is not KEY=value").arg(number));
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        auto is = [&](const QString &name) { return key.compare(name, Qt::CaseInsensitive) == 0; };
        if (is(m_keyColorant)) {
            const QStringList parts = value.split(m_separator);
            double quantity = 0.0;
            // Exactly two parts are required, so a separator that also occurs in the code or the
            // number makes the line fail instead of being misread.
            if (parts.size() != 2 || parts.at(0).trimmed().isEmpty() || !positiveQuantity(parts.at(1), &quantity))
                return failWith(error, QStringLiteral("Line %1: a colorant is \"code%2quantity\"").arg(number).arg(m_separator));
            colorants.append({parts.at(0).trimmed(), quantity, number});
        } else if (is(m_keyCode)) {
            out.code = value;
        } else if (is(m_keyDescription)) {
            out.description = value;
        } else if (is(m_keyProduct)) {
            out.product = value;
        } else if (is(m_keyBase)) {
            out.base = value;
        } else if (is(m_keyCan)) {
            out.can = value;
        } else if (is(m_keyCans)) {
            if (!cansValue(value, &out.cans))
                return failWith(error, QStringLiteral("Line %1: the number of cans is 1 to 999").arg(number));
        } else if (is(m_keyUnit)) {
            gramsDefault = unitIsGrams(value, &ok);
            if (!ok)
                return failWith(error, QStringLiteral("Line %1: the unit is CC, ML, G or GR").arg(number));
        }
        // Keys of no meaning to us are left for the program that wrote them.
    }
    for (const Pending &p : colorants)
        if (p.quantity > 0.0)
            out.lines.append({p.code, p.quantity, gramsDefault});
    return true;
}

// Each row carries one colorant plus the formula's fields. The first row that is not blank sets
// those fields, and later rows are checked against them, so a file holding several formulas is
// refused, not merged.
bool ExtFormulaFormat::parseDelimited(const QStringList &lines, ExtFormulaData &out, QString *error) const
{
    bool ok = false;
    const bool gramsDefault = unitIsGrams(m_defaultUnit, &ok);
    bool first = true;
    for (int i = m_skipLines; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.isEmpty())
            continue;
        const QStringList cells = line.split(m_separator);
        // Skipped and blank lines count too, so the number matches the file.
        const int number = i + 1;
        // Later rows may leave a field empty or repeat it in another letter case. After "WHITE",
        // both "" and "white" pass, but "DEEP" fails.
        auto field = [&](int col, QString &member) {
            const QString v = column(cells, col);
            if (first)
                member = v;
            else if (!v.isEmpty() && v.compare(member, Qt::CaseInsensitive) != 0)
                return false;
            return true;
        };
        if (!field(m_colCode, out.code) || !field(m_colDescription, out.description) || !field(m_colProduct, out.product)
            || !field(m_colBase, out.base) || !field(m_colCan, out.can))
            return failWith(error, QStringLiteral("Row %1 belongs to another formula").arg(number));
        // The number of cans is read from the first row only; an empty cell or no such column
        // leaves it at 1.
        if (first && m_colCans > 0 && !column(cells, m_colCans).isEmpty()
            && !cansValue(column(cells, m_colCans), &out.cans))
            return failWith(error, QStringLiteral("Row %1: the number of cans is 1 to 999").arg(number));
        // Must come after the fields and the can count, which both depend on this being the first
        // row.
        first = false;
        const QString code = column(cells, m_colColorant);
        double quantity = 0.0;
        if (code.isEmpty() || !positiveQuantity(column(cells, m_colQuantity), &quantity))
            return failWith(error, QStringLiteral("Row %1: colorant code or quantity missing or not a number").arg(number));
        // Here the unit is settled row by row, so one formula may mix grams and cubic centimetres;
        // an empty cell falls back to the default.
        bool grams = gramsDefault;
        if (m_colUnit > 0 && !column(cells, m_colUnit).isEmpty()) {
            grams = unitIsGrams(column(cells, m_colUnit), &ok);
            if (!ok)
                return failWith(error, QStringLiteral("Row %1: the unit is CC, ML, G or GR").arg(number));
        }
        // A zero row adds no colorant, but its fields and unit have been checked like the others.
        if (quantity > 0.0)
            out.lines.append({code, quantity, grams});
    }
    return true;
}
