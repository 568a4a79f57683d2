#pragma once

#include <QString>
#include <QStringList>

// The switches of the program's command line. Every argument after the program name is
// examined in order: "/I", "/S" and "/TS" exactly as written, and NAME:VALUE pairs.
struct CommandLine
{
    bool invisibleMain = false; // "/I"
    bool verySilent = false;    // "/S"
    bool touchScreen = false;   // "/TS"
    qint16 instanceNumber = 0;  // "INSTANCE:n"; never negative
    QString dataPath;           // "DATAPATH:<folder>"; empty when not given
    bool help = false;          // "--help" / "-h"
    bool version = false;       // "--version"

    static CommandLine parse(const QStringList &arguments);
    static QString helpText();
};
