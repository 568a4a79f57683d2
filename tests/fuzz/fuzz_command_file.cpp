// Command files come from other programs: any bytes must split into a command and its
// parameters without a crash, and no line break may survive into either.
#include "FuzzSupport.h"
#include "external/CommandFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const CommandFile::Command command = CommandFile::parse(FuzzSupport::bytes(data, size));
    const auto broken = [](const QString &text) {
        return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
    };
    if (broken(command.command))
        FuzzSupport::fail("a line break in the command");
    for (const QString &parameter : command.parameters)
        if (broken(parameter))
            FuzzSupport::fail("a line break in a parameter");
    return 0;
}
