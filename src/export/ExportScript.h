#pragma once

#include "export/ExportBox.h"

#include <QByteArray>
#include <QString>

#include <array>

// What the installer script of an export is made from: the template's ten marked
// sections are switched on or off by the chosen boxes and its placeholders filled in.
struct ExportScriptInput
{
    std::array<bool, ExportBox::Count> sections{};   // box n checked: section n is packed
    bool hasStandardDatabase = false;
    QString databaseName;              // as the formula database reports it
    QString databaseFolder;            // the database's sub-folder, without separator
    bool includeAdvancedSearch = false; // "Include Advanced Search" checked
    QString description;               // the installer's version text
    bool driverLogHasContent = false;  // the driver's Log folder holds something
    int customConfigurations = 0;      // configurations with their own custom folder (0: none)
};

namespace ExportScript {

// The name of the installer file: ".exe" is appended unless the name holds it already.
QString installerFileName(const QString &text);
// The name the compiler gets: the installer file name without ".exe".
QString compilerBaseName(const QString &installerFile);

// The database name put into the script: "STD" for an unnamed database, a name equal to
// its folder cut before its last "_" (STD_1 -> STD), characters a file name cannot hold
// replaced by "_".
QString databaseNameForScript(const QString &reportedName, const QString &folderName);

// True when the template holds the ten section markers in order (";0[" ... ";9]").
bool hasSectionMarkers(const QByteArray &templateText);

// The script: every template line trimmed, transformed and ended with CRLF.
QByteArray generate(const QByteArray &templateText, const ExportScriptInput &input);

} // namespace ExportScript
