// INI files come from other programs and from damaged disks: any bytes must read without a
// crash, and what we write must read back as written.
#include "FuzzSupport.h"
#include "outside/utilities/IniFile.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    IniDocument doc = IniDocument::fromBytes(FuzzSupport::bytes(data, size));
    for (const QString &section : doc.sections())
        for (const QString &key : doc.keys(section)) {
            (void)doc.value(section, key);
            // The typed reads every settings and machine file goes through: a damaged value
            // gives the default, and a boolean is what an integer read says (both whole 32-bit
            // numbers; a larger one is damage to both).
            bool isInteger = false;
            (void)doc.value(section, key).toInt(&isInteger, 10);
            if (isInteger && doc.boolValue(section, key, false) != doc.boolValue(section, key, true))
                FuzzSupport::fail("the boolean read of an integer depends on the default");
            (void)doc.intValue(section, key, -1);
            (void)doc.doubleValue(section, key, 0.5);
        }

    // A write into the damaged file lands where a reader finds it, and touches nothing else.
    const QStringList sectionsBefore = doc.sections();
    doc.setValue(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"), QStringLiteral(" 1,5 \"x\" "));
    const IniDocument back = IniDocument::fromBytes(doc.toBytes());
    if (back.value(QStringLiteral("fuzzsection"), QStringLiteral("fuzzkey")) != QStringLiteral(" 1,5 \"x\" "))
        FuzzSupport::fail("written value does not read back");
    for (const QString &section : sectionsBefore)
        if (!back.hasSection(section))
            FuzzSupport::fail("a section disappeared");
    doc.removeKey(QStringLiteral("FuzzSection"), QStringLiteral("FuzzKey"));
    if (!sectionsBefore.isEmpty())
        doc.removeSection(sectionsBefore.first());
    (void)doc.toBytes();
    return 0;
}
