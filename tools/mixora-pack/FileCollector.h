#pragma once

#include "InnoScript.h"

#include <QHash>
#include <QString>
#include <QVector>

// One file of the package: where it is read from and its name inside the package,
// relative to the station's data root ("{commonappdata}").
struct PackedFile
{
    QString sourcePath;
    QString name; // "/" separated, never absolute, never ".."
};

// The folders the script's directory constants stand for on this station.
struct FolderConstants
{
    QHash<QString, QString> folders; // "commonappdata" -> "/home/x/.local/share", ...
    // A station started on another data folder (its DATAPATH switch) keeps there what the
    // scripts name "{commonappdata}\ORVO_SW", all but the can-handling folder "QBX" and the
    // formula formats "ExtFormats", which stay in the shared one; empty when it is the usual one.
    QString stationData;
    // The station's folders, from the environment the program starts us with.
    static FolderConstants fromEnvironment(const QString &scriptFolder);
};

// Collects the files the [Files] entries name. False with a message when a source that
// must exist does not, or an entry would install outside the data root.
bool collectFiles(const InnoScript &script, const FolderConstants &constants, QVector<PackedFile> *out,
                  QString *error);
