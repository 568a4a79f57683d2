// A measurement file from a spectrophotometer's software (CGATS text or CxF XML): any bytes read
// as samples or a named problem, and every sample read is a finite colour.
#include "FuzzSupport.h"
#include "outside/colour_match/MeasurementFile.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    for (const Colour::MeasurementRead &read : { Colour::readCgats(bytes), Colour::readCxf(bytes) }) {
        if (read.ok() && read.samples.isEmpty())
            FuzzSupport::fail("a file read as good with no samples");
        for (const Colour::MeasuredSample &s : read.samples) {
            for (double v : s.reflectance) {
                if (!std::isfinite(v))
                    FuzzSupport::fail("a reflectance that is not a number");
            }
            if (s.hasLab && (!std::isfinite(s.lab.L) || !std::isfinite(s.lab.a) || !std::isfinite(s.lab.b)))
                FuzzSupport::fail("a Lab value that is not a number");
        }
    }
    return 0;
}
