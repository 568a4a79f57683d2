/*
 * Finds the folder each driver family installs beside the program and creates the driver object
 * for a family. createDriver joins installFolder and descriptorFileName into the descriptor's
 * path, then compares the TypeName read there with the new driver's own. A missing descriptor is
 * accepted; one that cannot be opened or names another type gives null and, if asked for, a
 * reason. Both families are served by SimulatedDriver, told apart by the family passed to it.
 */
#include "outside/driver/DriverFactory.h"

#include "outside/driver/SimulatedDriver.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

QString DriverFactory::installFolderName(DriverFamily family)
{
    return family == DriverFamily::Tessaro ? QStringLiteral("Tessa") : QStringLiteral("Corvel_Uxa");
}

QString DriverFactory::descriptorFileName(DriverFamily family)
{
    return family == DriverFamily::Tessaro ? QStringLiteral("ZOR_MLTessaro.drv") : QStringLiteral("ZOR_MLCorvel.drv");
}

QString DriverFactory::installFolder(DriverFamily family, const QString &programFolder)
{
    const QString program = programFolder.isEmpty() ? SystemUtil::programFolder() : programFolder;
    // filePath keeps the ".." and cleanPath resolves it: for Tessaro, D:/App/Bin becomes
    // D:/App/Driver/Tessa.
    const QString folder = QDir::cleanPath(QDir(program).filePath(QStringLiteral("../Driver/") + installFolderName(family)));
    // createDriver appends the file name directly to this result, so it must end in a separator.
    return SystemUtil::normalizeFolder(folder);
}

bool DriverFactory::isInstalled(DriverFamily family, const QString &programFolder)
{
    const QDir folder(installFolder(family, programFolder));
    // Goes by the extension alone, whereas createDriver looks for the exact descriptor name.
    return !folder.entryList({QStringLiteral("*.drv")}, QDir::Files).isEmpty();
}

std::unique_ptr<Driver> createDriver(DriverFamily family, QString *error)
{
    return createDriver(family, QString(), error);
}

std::unique_ptr<Driver> createDriver(DriverFamily family, const QString &programFolder, QString *error)
{
    auto driver = std::make_unique<SimulatedDriver>(family);
    const QString descriptor = DriverFactory::installFolder(family, programFolder) + DriverFactory::descriptorFileName(family);
    if (QFileInfo::exists(descriptor)) {
        QFile file(descriptor);
        if (!file.open(QIODevice::ReadOnly)) {
            if (error)
                *error = QStringLiteral("Cannot read the driver descriptor %1: %2").arg(descriptor, file.errorString());
            return nullptr;
        }
        const IniDocument doc = IniDocument::fromBytes(file.readAll());
        const QString typeName = doc.value(QStringLiteral("Driver"), QStringLiteral("TypeName"));
        // The driver is built before this check because it supplies the expected type name; case
        // does not matter.
        if (typeName.compare(driver->typeName(), Qt::CaseInsensitive) != 0) {
            if (error)
                *error = QStringLiteral("The driver descriptor %1 does not describe %2").arg(descriptor, driver->typeName());
            return nullptr;
        }
    }
    return driver;
}
