#pragma once

#include "outside/driver/Driver.h"

#include <QString>

#include <memory>

// Each family installs a descriptor beside the program: <program>/../Driver/Tessa/
// ZOR_MLTessaro.drv and <program>/../Driver/Corvel_Uxa/ZOR_MLCorvel.drv, small INI
// files ([Driver] TypeName=...). Start-up tells the families apart by these folders.
namespace DriverFactory {

// "Tessa" or "Corvel_Uxa": the family's folder beside the program.
QString installFolderName(DriverFamily family);
// "ZOR_MLTessaro.drv" or "ZOR_MLCorvel.drv".
QString descriptorFileName(DriverFamily family);
// <program folder>/../Driver/<installFolderName>/, with a trailing separator.
QString installFolder(DriverFamily family, const QString &programFolder = {});
// The install folder holds a descriptor file ("*.drv").
bool isInstalled(DriverFamily family, const QString &programFolder = {});

} // namespace DriverFactory

// A new, unconnected driver of the family; null with a reason in error when the
// family's descriptor is present but unreadable or names another driver.
std::unique_ptr<Driver> createDriver(DriverFamily family, QString *error = nullptr);
// The same with the descriptor looked up beside another program folder (tests, tools).
std::unique_ptr<Driver> createDriver(DriverFamily family, const QString &programFolder, QString *error);
