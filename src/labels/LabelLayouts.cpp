#include "labels/LabelLayouts.h"

#include "outside/utilities/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

int seedDefaultLayouts(const QString &programPath, const QString &mainPath, QString *error)
{
    const QDir shipped(QDir(programPath).filePath(QStringLiteral("Layout")));
    const QString target = QDir(mainPath).filePath(QStringLiteral("Layout"));
    int copied = 0;
    const QStringList files = shipped.entryList({QStringLiteral("*.INI"), QStringLiteral("*.ini")}, QDir::Files);
    for (const QString &name : files) {
        const QString destination = QDir(target).filePath(name);
        if (QFileInfo::exists(destination))
            continue;
        QFile source(shipped.filePath(name));
        if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(target)
            || !AtomicFile::write(destination, source.readAll(), error)) {
            if (error && error->isEmpty())
                *error = QStringLiteral("Cannot copy %1 to %2").arg(source.fileName(), destination);
            return -1;
        }
        ++copied;
    }
    return copied;
}
