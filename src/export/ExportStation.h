#pragma once

#include "export/ExportChoices.h"

#include <QDate>
#include <QString>

class Application;

// Where the export finds the station's pieces, and the small file that remembers the last
// export ("ExpPath.Ini" beside the settings file).
namespace ExportStation {

// At least one file, or any entry other than "." and "..".
bool FolderHasContent(const QString &folder);

// The facts the export window's boxes depend on.
ExportFacts gatherFacts(const Application &app);

QString expPathFile(const Application &app);
QString readExport(const Application &app, const QString &key);
bool writeExport(const Application &app, const QString &key, const QString &value, QString *error = nullptr);

// Whole day numbers as the platform's date type counts them (days since 1899-12-30).
qint64 dayNumber(const QDate &date);

// The program's template, icons and compiler, and the work folder of the main folder.
QString templateFile(const Application &app);
QString programIconFolder(const Application &app);
QString workFolder(const Application &app);
QString scriptFile(const Application &app);
// The installer compiler the script is handed to: the published one when it is present
// where it would be installed, otherwise the packager that ships with this program.
QString compilerFile(const Application &app);

// Configurations with a custom folder each (0 when they share one or there is only one).
int customConfigurationCount(const Application &app);

} // namespace ExportStation
