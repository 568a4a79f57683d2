// A paint maker's calibration file (CGATS text of K and S per colorant and base): any bytes read
// as optical data or a named problem; what reads as good holds only finite, non-negative values
// and named bases, and is read back the same after the station writes it out again.
#include "FuzzSupport.h"
#include "outside/formula_db/FormulaDbOptics.h"

#include <cmath>

namespace {

bool plainCode(const QString &code)
{
    for (QChar c : code) {
        if (c == QLatin1Char('"') || c.unicode() < 0x20)
            return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FormulaDbOptics::Data read;
    QString error;
    if (!FormulaDbOptics::fromCgats(FuzzSupport::bytes(data, size), &read, &error)) {
        if (error.isEmpty())
            FuzzSupport::fail("a refused file without a reason");
        return 0;
    }
    if (read.entries.isEmpty())
        FuzzSupport::fail("a file read as good with no optical data");
    bool plain = true;
    for (const FormulaDbOptics::Entry &e : read.entries) {
        if (e.product.isEmpty() || e.base.isEmpty())
            FuzzSupport::fail("an entry without its product or base");
        for (const Colour::Spectrum *s : {&e.optics.k, &e.optics.s}) {
            for (double v : *s) {
                if (!std::isfinite(v) || v < 0.0)
                    FuzzSupport::fail("a K or S value that is not a non-negative number");
            }
        }
        plain = plain && plainCode(e.product) && plainCode(e.base) && plainCode(e.colorant);
    }
    for (const FormulaDbOptics::Surface &s : read.surfaces) {
        if (!(s.constants.k1 >= 0.0 && s.constants.k1 < 1.0 && s.constants.k2 >= 0.0 && s.constants.k2 < 1.0))
            FuzzSupport::fail("surface constants outside 0 to 1");
    }
    if (!plain)
        return 0;
    FormulaDbOptics::Data again;
    if (!FormulaDbOptics::fromCgats(FormulaDbOptics::toCgats(read), &again, &error))
        FuzzSupport::fail("the station cannot read back what it wrote");
    if (again.entries.size() != read.entries.size())
        FuzzSupport::fail("a written calibration reads back with other entries");
    for (int i = 0; i < read.entries.size(); ++i) {
        if (again.entries.at(i).product != read.entries.at(i).product || again.entries.at(i).base != read.entries.at(i).base
            || again.entries.at(i).colorant != read.entries.at(i).colorant)
            FuzzSupport::fail("a written calibration reads back with other codes");
    }
    return 0;
}
