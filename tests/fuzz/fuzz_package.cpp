// Data packages are carried between stations on removable drives and mail: any bytes must be
// read without a crash, and a package that reads as whole names only places inside its target.
#include "FuzzSupport.h"
#include "Package.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::asFile(data, size, QStringLiteral("Backup.exe"));
    Package::Header header;
    QVector<Package::Entry> entries;
    QString error;
    if (Package::read(path, &header, &entries, &error)) {
        for (const Package::Entry &entry : entries)
            if (!Package::isSafeName(entry.name))
                FuzzSupport::fail("a package that leaves its target was accepted");
    }
    return 0;
}
