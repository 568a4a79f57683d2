/*
 * Writes formula values as readable text through PrintTo, the function GoogleTest looks up in the
 * namespace of a value's type when a failed check has to show it. That is why the printers of the
 * database records stand in FormulaDb and those of FormulaInCan and Formula outside it. A Formula
 * prints its own heading and then its FormulaInCan, which hands base, can and lines on to the
 * FormulaDb printers.
 */
#include "support/Printers.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaInCan.h"

#include <ostream>

namespace FormulaDb {

void PrintTo(const Base &base, std::ostream *out)
{
    *out << "base " << base.code.toStdString() << " (id " << base.id << ", " << base.description.toStdString() << ")";
}

void PrintTo(const Can &can, std::ostream *out)
{
    *out << "can " << can.code.toStdString() << " (id " << can.id << ", " << can.capacityCc << " cc, base "
         << can.baseQuantityCc << " cc)";
}

void PrintTo(const ColorantLine &line, std::ostream *out)
{
    *out << line.code.toStdString() << ' ' << line.cc << " cc " << line.grams << " g (id " << line.colorantId << ")";
}

void PrintTo(const SelectionEntry &entry, std::ostream *out)
{
    *out << "level " << entry.level << ": " << entry.text().toStdString() << " (id " << entry.id << ")";
}

} // namespace FormulaDb

void PrintTo(const FormulaInCan &inCan, std::ostream *out)
{
    if (inCan.hasBase())
        FormulaDb::PrintTo(inCan.base(), out);
    else
        *out << "no base";
    *out << ", ";
    if (inCan.hasCan())
        FormulaDb::PrintTo(inCan.can(), out);
    else
        *out << "no can";
    *out << ", " << inCan.baseQuantityCc() << " cc of base; lines {";
    // The separator goes before each line, so two lines give "{ A; B }" and none give "{ }".
    for (int i = 0; i < inCan.lineCount(); ++i) {
        *out << (i ? "; " : " ");
        FormulaDb::PrintTo(inCan.line(i), out);
    }
    *out << " }";
}

void PrintTo(const Formula &formula, std::ostream *out)
{
    *out << (formula.isCustom() ? "custom formula " : "formula ") << formula.id() << " \"" << formula.title().toStdString()
         << "\", " << formula.numberOfCans() << " can(s) of can " << formula.selectedCan();
    if (!formula.jobNumber().isEmpty())
        *out << ", job " << formula.jobNumber().toStdString();
    *out << ": ";
    PrintTo(formula.inCan(), out);
}
