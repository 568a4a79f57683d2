// A dispense record keeps its formula in stored form, and the report store, the dispense
// journal and a shop's server may hand back any bytes for it: reading must never crash, and
// the statistics' quick read of a formula's quantities must agree with the full read whenever
// the full read accepts the bytes.
#include "FuzzSupport.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaInCan.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

namespace {

bool same(double x, double y)
{
    return x == y || (std::isnan(x) && std::isnan(y));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const Formula::CanQuantities quick = Formula::canQuantitiesFromBytes(bytes);
    bool ok = false;
    const Formula formula = Formula::fromBytes(bytes, &ok);
    if (ok) {
        const FormulaInCan &in = formula.inCan();
        if (!same(quick.baseQuantityCc, in.baseQuantityCc()) || !same(quick.colorantCc, in.totalCc()))
            FuzzSupport::fail("the quick read of a formula's quantities differs from the full read");
    }
    return 0;
}
