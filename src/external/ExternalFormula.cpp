/*
 * Fits a formula that came from another program to the connected colorant database. Both functions
 * edit the formula in place. What finds no match is dropped from it: the selections are emptied,
 * and unknown colorant lines are taken out and their codes returned.
 */
#include "external/ExternalFormula.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"

namespace ExternalFormula {

void resolveSelections(const FormulaDbConnection &connection, Formula &formula)
{
    if (connection.databaseInfo().rulesEnabled && connection.resolveSelections(formula))
        return;
    formula.setSelections({});
}

QStringList resolveColorants(const FormulaDbConnection &connection, Formula &formula)
{
    QStringList unknown;
    FormulaInCan &in = formula.editInCan();
    // Runs backwards so that removing a line does not shift the ones still to be visited;
    // prepending then puts the unknown codes back in formula order.
    for (int i = in.lineCount() - 1; i >= 0; --i) {
        FormulaDb::ColorantLine line = in.line(i);
        std::optional<FormulaDb::Colorant> colorant = connection.colorantByCode(line.code.trimmed());
        // Other programs do not always keep the letter case of the codes.
        if (!colorant)
            for (const FormulaDb::Colorant &c : connection.colorants())
                if (c.code.compare(line.code.trimmed(), Qt::CaseInsensitive) == 0) {
                    colorant = c;
                    break;
                }
        if (!colorant) {
            unknown.prepend(line.code);
            in.removeLine(i);
            continue;
        }
        const double sw = colorant->specificWeight > 0.0 ? colorant->specificWeight : 1.0;
        line.colorantId = colorant->id;
        line.code = colorant->code;
        // Grams count only when cc is missing: 26 g at weight 1.3 gives 20 cc. With both filled
        // in, cc wins and grams is overwritten.
        if (line.cc <= 0.0 && line.grams > 0.0)
            line.cc = line.grams / sw;
        else
            line.grams = line.cc * sw;
        in.setLine(i, line);
    }
    return unknown;
}

} // namespace ExternalFormula
