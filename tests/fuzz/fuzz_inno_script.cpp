// The packer reads installer scripts an integrator may have edited by hand.
#include "FuzzSupport.h"
#include "InnoScript.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    InnoScript script;
    QString error;
    if (!InnoScript::parse(FuzzSupport::bytes(data, size), FuzzSupport::scratch().path(), &script, &error)
        && error.isEmpty())
        FuzzSupport::fail("a refused script without a message");
    return 0;
}
