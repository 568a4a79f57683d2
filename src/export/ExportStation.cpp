/*
 * Answers where the export's files are, what the station has to export, and what was remembered
 * from the last export. It keeps no state: each call works from the Application it is given and
 * looks at the disk again. The window takes its facts and remembered values from here, and the
 * package builder takes its template, work folder and compiler. Folder strings from the
 * Application differ in whether they end in a separator, so each function adds one only where it
 * is needed.
 */
#include "export/ExportStation.h"

#include "station/Application.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"

#include <QDir>
#include <QFileInfo>

namespace ExportStation {

namespace {
const QString Section = QStringLiteral("Export");
}

// Hidden and system entries count, and so does an empty sub-folder. A folder that does not exist
// has no content.
bool FolderHasContent(const QString &folder)
{
    const QDir dir(folder);
    return dir.exists()
           && !dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot).isEmpty();
}

// Takes a snapshot: later changes on disk do not alter the facts already handed out.
ExportFacts gatherFacts(const Application &app)
{
    ExportFacts f;
    const FormulaDbConnection *db = app.db.get();
    // A database that is not connected, or has no sub-folder, does not count as a standard one.
    f.hasStandardDatabase = db && db->isConnected() && !db->databaseSubFolder().isEmpty();
    // With a standard database the custom files are looked for in its sub-folder, for example
    // "STD_1/CustomData.db" below the custom folder. Otherwise they are expected directly in the
    // custom folder.
    QString custom = app.paths.customFolder() + QLatin1Char('/');
    if (f.hasStandardDatabase)
        custom += db->databaseSubFolder();
    f.customDataExists = QFileInfo(custom + QStringLiteral("CustomData.db")).isFile();
    f.customPricesExists = QFileInfo(custom + QStringLiteral("CustomPrices.db")).isFile();
    f.advancedSearchExportable = db && db->databaseInfo().advancedSearchExportable;
    const QString driver = app.driverFolder();
    f.machineSettingsHasContent = FolderHasContent(driver + QStringLiteral("Settings"));
    f.calibrationHasContent = FolderHasContent(driver + QStringLiteral("CAL"));
    // The dispense queue travels with the local data: a station with only a queue has local
    // data worth a backup.
    f.localDataHasContent = FolderHasContent(driver + QStringLiteral("Local"))
                            || FolderHasContent(app.paths.MainPath + QStringLiteral("/DispQueue"));
    f.driverLogHasContent = FolderHasContent(driver + QStringLiteral("Log"));
    f.reportHasContent = FolderHasContent(app.paths.reportFolder());
    // The switch alone is not enough: without settings files there is nothing to pack.
    f.qbxShown = app.config && app.config->QBXManagementEnabled
                 && FolderHasContent(app.paths.SharedDataPath + QStringLiteral("QBX/Settings"));
    return f;
}

QString expPathFile(const Application &app)
{
    return app.paths.AppDataPath + QStringLiteral("/ExpPath.Ini");
}

QString readExport(const Application &app, const QString &key)
{
    return IniFile::read(expPathFile(app), Section, key);
}

// Loads the whole file, changes one key and saves it, so the other remembered values survive.
// Answers false if the save fails, with the reason in error when the caller passed one.
bool writeExport(const Application &app, const QString &key, const QString &value, QString *error)
{
    IniDocument doc = IniDocument::load(expPathFile(app));
    doc.setValue(Section, key, value);
    return doc.save(expPathFile(app), error);
}

qint64 dayNumber(const QDate &date)
{
    // Day 0 is 1899-12-30, so 1900-01-01 gives 2 and 2024-01-01 gives 45292. An invalid date gives
    // 0.
    return QDate(1899, 12, 30).daysTo(date);
}

QString templateFile(const Application &app)
{
    // Every machine family other than Corvel uses the second template.
    const bool corvel = app.state.MachineType == MachineFamily::Corvel;
    return app.paths.ProgramPath
           + (corvel ? QStringLiteral("INNO/UpdateData_CU.ISS") : QStringLiteral("INNO/UpdateData_Tessa.ISS"));
}

QString programIconFolder(const Application &app)
{
    return app.paths.ProgramPath + QStringLiteral("INNO/Icon/");
}

QString workFolder(const Application &app)
{
    return app.paths.MainPath + QStringLiteral("/INNO/");
}

// The name is fixed, so each export replaces the script of the one before.
QString scriptFile(const Application &app)
{
    return workFolder(app) + QStringLiteral("tmp.ISS");
}

QString compilerFile(const Application &app)
{
    const QString published = app.paths.ProgramPath + QStringLiteral("Inno/Compiler/ISCC.exe");
    // Only the first choice is checked. If the second is missing too, that shows when the package
    // builder fails to start it.
    if (QFileInfo(published).isExecutable())
        return published;
    return app.paths.ProgramPath + QStringLiteral("Inno/Compiler/mixora-pack");
}

int customConfigurationCount(const Application &app)
{
    // The list as the station read it, bounds and all: the package holds the configurations
    // the station runs with.
    const Class_Configurations *list = app.configurations.get();
    // A list of three custom configurations gives 3. A single one, a shared folder or no list
    // gives 0.
    return list && list->bCustom && list->Count() >= 2 ? list->Count() : 0;
}

} // namespace ExportStation
