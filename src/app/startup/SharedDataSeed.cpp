/*
 * Walks one shipped folder and brings over the files that the target folder lacks or holds in an
 * older state. seed() decides file by file from the modification times and passes the pair on, to
 * be merged as a dictionary or written whole. A file that fails is logged as a warning and the
 * loop goes on, so the caller gets no result to check.
 */
#include "app/startup/SharedDataSeed.h"

#include "outside/dictionary/DictionaryUpgrade.h"
#include "outside/utilities/AtomicFile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace SharedDataSeed {

namespace {

void installDictionary(const QFileInfo &source, const QFileInfo &dest)
{
    QString error;
    switch (DictionaryUpgrade::install(source.filePath(), dest.filePath(), &error)) {
    case DictionaryUpgrade::Outcome::Installed:
    case DictionaryUpgrade::Outcome::Merged:
        break;
    case DictionaryUpgrade::Outcome::Replaced:
        qWarning("%s was no dictionary; kept as %s.old", qPrintable(dest.filePath()), qPrintable(dest.fileName()));
        break;
    case DictionaryUpgrade::Outcome::Failed:
        qWarning("%s not brought up to date: %s", qPrintable(dest.filePath()), qPrintable(error));
        break;
    }
}

void copyWhole(const QFileInfo &source, const QFileInfo &dest)
{
    QFile in(source.filePath());
    QString error;
    if (!in.open(QIODevice::ReadOnly))
        error = in.errorString();
    else if (!AtomicFile::write(dest.filePath(), in.readAll(), &error))
        error = error.isEmpty() ? QStringLiteral("cannot be written") : error;
    else
        return;
    qWarning("%s not brought up to date: %s", qPrintable(dest.filePath()), qPrintable(error));
}

} // namespace

void seed(const QString &shippedFolder, const QString &targetFolder, const QString &pattern, Kind kind)
{
    // A missing shipped folder is a normal case, and leaving here keeps an empty target folder
    // from being made.
    if (!QFileInfo(shippedFolder).isDir())
        return;
    QDir().mkpath(targetFolder);
    QDirIterator it(shippedFolder, {pattern}, QDir::Files);
    while (it.hasNext()) {
        const QFileInfo source(it.next());
        const QFileInfo dest(QDir(targetFolder).filePath(source.fileName()));
        // Equal times count as up to date: with a shipped file of 10:00, a station copy of 10:00
        // stays and one of 09:59 is updated.
        if (dest.exists() && dest.lastModified() >= source.lastModified())
            continue;
        if (kind == Kind::Dictionaries)
            installDictionary(source, dest);
        else
            copyWhole(source, dest);
    }
}

} // namespace SharedDataSeed
