#include "external/CommandFile.h"

#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"
#include "settings/Class_Config.h"

#include <QFile>

namespace CommandFile {

Command parse(const QByteArray &bytes)
{
    // A bare CR ends a line as it does for the other program's line reader: kept inside a
    // parameter it would reach the reply and the log as a line break of its own.
    const QStringList lines = TextUtil::readLines(bytes.left(MaxBytes));
    Command result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString value = lines.at(i).trimmed().toUpper();
        if (i == 0)
            result.command = value;
        else
            result.parameters.append(value);
    }
    return result;
}

QString commandPath(const Class_Config &config)
{
    return NormalizeFolderPath(config.ExtCmdPath) + config.ExtCmdInputFileName;
}

QString replyPath(const Class_Config &config)
{
    return NormalizeFolderPath(config.ExtCmdPath) + config.ExtCmdOutputFileName;
}

} // namespace CommandFile

QString ReadCommandFile(const Class_Config &config, QStringList &parameters)
{
    if (!config.ExtCmdEnable)
        return {};
    const QString path = CommandFile::commandPath(config);
    QFile file(path);
    if (!file.exists())
        return {};
    parameters.clear();
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly)) {
        bytes = file.read(CommandFile::MaxBytes);
        file.close();
    }
    // Taken away even when unreadable: a file that can never be read must not come back
    // as the next command.
    QFile::remove(path);
    const CommandFile::Command command = CommandFile::parse(bytes);
    parameters = command.parameters;
    return command.command;
}
