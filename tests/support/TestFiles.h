#pragma once

#include <QByteArray>
#include <QString>

namespace TestFiles {
QByteArray read(const QString &path);
void write(const QString &path, const QByteArray &bytes);
// Folder of the built program (bin/), where the shipped data files are.
QString binDir();
} // namespace TestFiles
