// Data packages are carried between stations on removable drives and mail: any bytes must be
// read without a crash, and a package that reads as whole names only places inside its target.
//
// The input is the archive that follows the package's marker line. Its script head is fixed
// here: the reader only looks for the marker in it, and random bytes would almost never reach
// the archive. An uncompressed tar reads as well as a compressed one, so seeds made with tar
// let the fuzzer work on the entries themselves.
#include "FuzzSupport.h"
#include "Package.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray package = QByteArray("#!/bin/sh\nexit 0\n__MIXORA_PACKAGE_ARCHIVE__\n") + FuzzSupport::bytes(data, size);
    const QString path = FuzzSupport::asFile(reinterpret_cast<const uint8_t *>(package.constData()),
                                             size_t(package.size()), QStringLiteral("Backup.exe"));
    Package::Header header;
    QVector<Package::Entry> entries;
    QString error;
    if (!Package::read(path, &header, &entries, &error))
        return 0;
    for (const Package::Entry &entry : entries)
        if (!Package::isSafeName(entry.name))
            FuzzSupport::fail("a package that leaves its target was accepted");

    // What was read as safe must also extract inside the target and nowhere else.
    QDir sandbox(FuzzSupport::scratch().filePath(QStringLiteral("sandbox")));
    sandbox.removeRecursively();
    sandbox.mkpath(QStringLiteral("target"));
    sandbox.mkpath(QStringLiteral("backup"));
    QStringList replaced;
    Package::extract(path, sandbox.filePath(QStringLiteral("target")), sandbox.filePath(QStringLiteral("backup")),
                     &replaced, &error);
    if (sandbox.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System).size() != 2)
        FuzzSupport::fail("extracting wrote beside the target");
    return 0;
}
