// Formula files come from other programs: any bytes either parse into a formula that can
// be dosed (colorant lines with finite amounts) or are refused, never half-read.
#include "FuzzSupport.h"
#include "outside/ext_formula/ExtFormulaFormat.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const ExtFormulaFormat format = ExtFormulaFormat::standard();
    ExtFormulaData formula;
    QString error;
    if (!format.parse(FuzzSupport::bytes(data, size), formula, &error))
        return 0;
    if (formula.lines.isEmpty())
        FuzzSupport::fail("accepted a formula without colorant lines");
    for (const ExtFormulaData::Line &line : formula.lines)
        if (!std::isfinite(line.quantity))
            FuzzSupport::fail("accepted an amount that is not a number");
    return 0;
}
