// What the spectrophotometer program prints, read as it comes in two pieces: any bytes give
// events, and every reading they complete is a finite colour.
#include "FuzzSupport.h"
#include "outside/spectro/SpotReadOutput.h"

#include <cmath>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(quint8(bytes.at(0))) % (bytes.size() + 1);
    SpotReadOutput::Parser parser;
    QList<SpotReadOutput::Event> events = parser.feed(bytes.left(cut));
    events += parser.feed(bytes.mid(cut));
    for (const SpotReadOutput::Event &e : events) {
        if (e.kind != SpotReadOutput::Event::Result)
            continue;
        Colour::Lab lab;
        if (SpotReadOutput::labD65Of(e.reading, &lab) && !(std::isfinite(lab.L) && std::isfinite(lab.a) && std::isfinite(lab.b)))
            FuzzSupport::fail("a reading that is not a finite colour");
    }
    return 0;
}
