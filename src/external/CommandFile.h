#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

class Class_Config;

// The command file another program writes: line 1 the command, each further line one
// parameter, all read trimmed and in upper case.
namespace CommandFile {

// Only this much of a file is read: a command file is a few lines, and a runaway writer
// must not make the station read a disk-sized file into memory.
constexpr qint64 MaxBytes = 64 * 1024;

struct Command
{
    QString command;
    QStringList parameters;
};

// Splits the bytes of a command file (LF or CR LF; a last line break ends the last line
// and adds no empty parameter). Bytes that are not UTF-8 are read as Latin-1.
Command parse(const QByteArray &bytes);

// The command file's full name.
QString commandPath(const Class_Config &config);
QString replyPath(const Class_Config &config);

} // namespace CommandFile

// With the protocol on and a command file present: reads the command and its parameters
// and deletes the command file. Otherwise answers "" and touches nothing. The reply file
// stays: only a command that will be answered makes it obsolete (CommandProtocol), and an
// "ABORT" or an unknown command that came late must not take the last answer away.
QString ReadCommandFile(const Class_Config &config, QStringList &parameters);
