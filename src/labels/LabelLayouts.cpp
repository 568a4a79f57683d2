/*
 * Copies the shipped layouts and then their logo pictures into the layout folder under the main
 * path, skipping names already there. The first failed copy ends the run; files copied before it
 * stay, and a later run skips them and goes on with the rest.
 */
#include "labels/LabelLayouts.h"

#include "outside/utilities/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Copies the files of one shipped folder that the target folder lacks.
int seedFolder(const QDir &shipped, const QString &target, const QStringList &patterns, QString *error)
{
    int copied = 0;
    const QStringList files = shipped.entryList(patterns, QDir::Files);
    for (const QString &name : files) {
        const QString destination = QDir(target).filePath(name);
        if (QFileInfo::exists(destination))
            continue;
        QFile source(shipped.filePath(name));
        if (!source.open(QIODevice::ReadOnly) || !QDir().mkpath(target)
            || !AtomicFile::write(destination, source.readAll(), error)) {
            // A source that does not open or a folder that cannot be made leaves no reason of its
            // own, so a text is supplied when error is still empty.
            if (error && error->isEmpty())
                *error = QStringLiteral("Cannot copy %1 to %2").arg(source.fileName(), destination);
            return -1;
        }
        ++copied;
    }
    return copied;
}

} // namespace

int seedDefaultLayouts(const QString &programPath, const QString &mainPath, QString *error)
{
    const QDir shipped(QDir(programPath).filePath(QStringLiteral("Layout")));
    const QString target = QDir(mainPath).filePath(QStringLiteral("Layout"));
    const int layouts = seedFolder(shipped, target, {QStringLiteral("*.INI"), QStringLiteral("*.ini")}, error);
    if (layouts < 0)
        return -1;
    // The shipped layouts' logo pictures, so that they print as shipped.
    const QDir logos(shipped.filePath(QStringLiteral("Logo")));
    // The empty pattern list matches every file. Logos are not added to the count answered.
    if (logos.exists() && seedFolder(logos, QDir(target).filePath(QStringLiteral("Logo")), {}, error) < 0)
        return -1;
    return layouts;
}
