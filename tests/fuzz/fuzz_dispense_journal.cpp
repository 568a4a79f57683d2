// The dispense journal is read at every start after a power cut or a kill, and a damaged disk
// may hand it any bytes: reading must never crash, and an entry read as whole must carry a
// dose id and a formula (anything else is set aside as damaged).
#include "FuzzSupport.h"
#include "dispensing/DispenseJournal.h"

#include <QDir>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString report = FuzzSupport::scratch().filePath(QStringLiteral("Report/"));
    QDir().mkpath(DispenseJournal::folderFor(report));
    FuzzSupport::asFile(data, size, QStringLiteral("Report/Journal/dose.ini"));
    const DispenseJournal journal(report);
    for (const DispenseJournal::Found &found : journal.pending())
        if (found.entry && (found.entry->doseId.isEmpty() || found.entry->formulaBytes.isEmpty()))
            FuzzSupport::fail("a journal entry read as whole without its dose or formula");
    return 0;
}
