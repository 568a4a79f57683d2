// Label layout files are edited by hand and copied between shops.
#include "FuzzSupport.h"
#include "labels/Class_Label.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::asFile(data, size, QStringLiteral("Layout.INI"));
    Class_Label label {LabelContext {}};
    if (label.LoadFromINI(path)) {
        // A layout that was read whole is written and read again the same.
        const QString copy = FuzzSupport::scratch().filePath(QStringLiteral("Copy.INI"));
        QFile::remove(copy);
        if (label.SaveToINI(copy)) {
            Class_Label again {LabelContext {}};
            if (!again.LoadFromINI(copy) || again.Count() != label.Count())
                FuzzSupport::fail("saved layout does not read back");
        }
    }
    return 0;
}
