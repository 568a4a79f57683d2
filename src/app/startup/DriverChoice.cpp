/*
 * Decides which driver the program runs with, from the wanted machine type and the *.drv files on
 * disk. The wanted family is first corrected by what the folders hold, then created through the
 * supplied creator, with one attempt at the other family if that fails. A failed creation clears
 * its presence flag, so a flag left true means files were found and no creation attempt failed.
 */
#include "app/startup/DriverChoice.h"

#include "outside/messages/Messages.h"
#include "outside/driver/DriverFactory.h"

#include <QDir>

bool DriverFilesPresent(const QString &programPath, const QString &folderName)
{
    // The path is joined without adding a separator, so programPath must end in one. A missing
    // folder lists no files and counts as not present.
    const QDir folder(programPath + QStringLiteral("../Driver/") + folderName);
    return !folder.entryList({QStringLiteral("*.drv")}, QDir::Files).isEmpty();
}

namespace {

std::unique_ptr<Driver> tryCreate(DriverFamily family, const DriverCreator &create, bool &present)
{
    QString error;
    std::unique_ptr<Driver> driver;
    try {
        driver = create(family, &error);
    } catch (...) {
        error = currentFailure(std::current_exception()).description();
    }
    if (!driver) {
        ShowMessage(error, MsgStyle::Critical,
                    family == DriverFamily::Corvel ? QStringLiteral("Corvel Driver") : QStringLiteral("Tessa Driver"));
        present = false;
    }
    return driver;
}

} // namespace

DriverChoiceResult ChooseDriver(const DriverChoiceInput &input, const DriverCreator &create)
{
    DriverChoiceResult r;
    r.tessaPresent = DriverFilesPresent(input.programPath, QStringLiteral("Tessa"));
    r.corvelPresent = DriverFilesPresent(input.programPath, QStringLiteral("Corvel_Uxa"));
    r.machineType = input.machineType;
    // The order matters when neither family has files: Tessaro becomes Corvel and the next check
    // turns it back, so the creation is still tried and its error shown.
    if (r.machineType == MachineFamily::Tessaro && !r.tessaPresent)
        r.machineType = MachineFamily::Corvel;
    if (r.machineType == MachineFamily::Corvel && !r.corvelPresent)
        r.machineType = MachineFamily::Tessaro;

    if (r.machineType == MachineFamily::Corvel) {
        r.driver = tryCreate(DriverFamily::Corvel, create, r.corvelPresent);
        if (!r.driver && r.tessaPresent) {
            r.driver = tryCreate(DriverFamily::Tessaro, create, r.tessaPresent);
            // The type changes only once the other driver exists; if both attempts fail, it keeps
            // its value beside a null driver.
            if (r.driver)
                r.machineType = MachineFamily::Tessaro;
        }
    } else {
        r.driver = tryCreate(DriverFamily::Tessaro, create, r.tessaPresent);
        if (!r.driver && r.corvelPresent) {
            r.driver = tryCreate(DriverFamily::Corvel, create, r.corvelPresent);
            if (r.driver)
                r.machineType = MachineFamily::Corvel;
        }
    }
    return r;
}

DriverCreator installedDriverCreator(const QString &programPath)
{
    // The path is captured by value, so the creator stays valid after the caller's string is gone.
    return [programPath](DriverFamily family, QString *error) { return createDriver(family, programPath, error); };
}
