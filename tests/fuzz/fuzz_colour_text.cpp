// A colour typed or pasted from a spectrophotometer's export line: any text must read as a
// colour or a named problem, and a colour read must lie in the ranges the search works in.
#include "FuzzSupport.h"
#include "outside/colour/ColourInput.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(FuzzSupport::bytes(data, size));
    for (ColourInput::Kind kind : {ColourInput::Kind::Hex, ColourInput::Kind::Rgb, ColourInput::Kind::Lab}) {
        const ColourInput::Result r = ColourInput::parse(text, kind);
        if (!r.ok())
            continue;
        if (!std::isfinite(r.lab.L) || !std::isfinite(r.lab.a) || !std::isfinite(r.lab.b))
            FuzzSupport::fail("a colour read with a value that is not a number");
        if (r.lab.L < -0.001 || r.lab.L > 100.001 || std::fabs(r.lab.a) > 200.001 || std::fabs(r.lab.b) > 200.001)
            FuzzSupport::fail("a colour read outside the Lab ranges");
    }
    return 0;
}
