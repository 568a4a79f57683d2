// The simulated machine's line-by-line state files may be cut short by a kill or damaged on
// disk: any bytes must leave a readable state (the tanks file's when the state file is not
// whole).
#include "FuzzSupport.h"
#include "outside/driver/DriverTanks.h"
#include "outside/utilities/IniFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString tanks = FuzzSupport::scratch().filePath(QStringLiteral("Tanks.ini"));
    static const bool seeded = IniDocument::fromBytes("[General]\r\nCount=1\r\nSequence=7\r\n").save(tanks);
    if (!seeded)
        FuzzSupport::fail("cannot write the tanks file");
    FuzzSupport::asFile(data, size, QStringLiteral("Tanks.ini.1"));
    const IniDocument state = DriverTanks::loadNewest(tanks);
    if (state.value(QStringLiteral("General"), QStringLiteral("Sequence")).toLongLong() < 7)
        FuzzSupport::fail("a state file replaced a newer tanks file");
    return 0;
}
