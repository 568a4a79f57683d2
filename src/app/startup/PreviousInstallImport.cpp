/*
 * Finds an older installation, maps its data folders to their places in this one and, after
 * asking, copies them or just moves them out of the way. The list of folder pairs is built once,
 * before anything is copied, and drives the rename test, the copying and the setting aside alike.
 * Renaming the sources is what ends the offer, because a renamed folder no longer appears among
 * the pairs at the next start. File errors during the work are thrown as failures and end in one
 * message in run().
 */
#include "app/startup/PreviousInstallImport.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "app/startup/StartupUi.h"
#include "outside/utilities/SystemUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {

bool isFolder(const QString &path)
{
    return QFileInfo(path).isDir();
}

// Copies every file of source into destination, overwriting, creating sub-folders.
void copyFolder(const QString &source, const QString &destination)
{
    // The destination is merged, not replaced: files that exist only there stay. Each entry keeps
    // its path relative to the source, so "2020/a.db" below the source lands at "2020/a.db" below
    // the destination.
    QDir src(source);
    if (!QDir().mkpath(destination))
        throw Failure(FailureNo::PathNotFound, QStringLiteral("Path not found: %1").arg(destination));
    // Hidden entries are included because the source is set aside afterwards, and whatever was not
    // copied would be missing from the new installation.
    QDirIterator it(source, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = QDir(destination).filePath(src.relativeFilePath(path));
        const QFileInfo info = it.fileInfo();
        if (info.isDir()) {
            // QFile::copy does not create folders, so each sub-folder must exist before its files
            // are copied.
            if (!QDir().mkpath(target))
                throw Failure(FailureNo::PathNotFound, QStringLiteral("Path not found: %1").arg(target));
            continue;
        }
        // QFile::copy refuses to overwrite, so an existing target has to be removed first.
        if (QFileInfo::exists(target) && !QFile::remove(target))
            throw Failure(FailureNo::PathFileAccess, QStringLiteral("Path/File access error: %1").arg(target));
        if (!QFile::copy(path, target))
            throw Failure(FailureNo::PathFileAccess, QStringLiteral("Path/File access error: %1").arg(target));
    }
}

QString withoutTrailingSeparator(const QString &source)
{
    QString folder = source;
    // With a trailing separator, "_back1" would name an entry inside the folder instead of one
    // beside it. The size check keeps the root "/" from becoming empty.
    while (folder.endsWith(QLatin1Char('/')) && folder.size() > 1)
        folder.chop(1);
    return folder;
}

// The first free "_back<k>" name beside the folder.
QString asideName(const QString &folder)
{
    // With "_back1" and "_back2" taken, the result ends in "_back3", so earlier set-aside folders
    // are kept.
    int k = 1;
    while (QFileInfo::exists(folder + QStringLiteral("_back") + QString::number(k)))
        ++k;
    return folder + QStringLiteral("_back") + QString::number(k);
}

void setAside(const QString &source, const PreviousInstallImport::Renamer &rename)
{
    const QString folder = withoutTrailingSeparator(source);
    // Unlike canSetAside, a refused rename throws here, because by now the user has answered and
    // run() has to report it.
    if (!rename(folder, asideName(folder)))
        throw Failure(FailureNo::PathFileAccess, QStringLiteral("Path/File access error: %1").arg(folder));
}

// Only renaming tells whether a folder can be renamed (read-only media, another owner, a
// sticky folder, an administrator's lock): rename it to its aside name and back at once.
bool canSetAside(const QString &source, const PreviousInstallImport::Renamer &rename)
{
    const QString folder = withoutTrailingSeparator(source);
    const QString aside = asideName(folder);
    if (!rename(folder, aside))
        return false;
    // Should the way back fail, the folder stays aside: what answering "No" would have done.
    return rename(aside, folder);
}

} // namespace

// The shared data path must end in a separator, since "DB/" and the like are appended directly;
// the main path gets its own "/" added.
PreviousInstallImport::PreviousInstallImport(QString sharedDataPath, QString mainPath)
    : m_sharedDataPath(std::move(sharedDataPath)), m_mainPath(std::move(mainPath)), m_candidates(defaultCandidates()),
      m_rename([](const QString &from, const QString &to) { return QDir().rename(from, to); })
{
}

QStringList PreviousInstallImport::defaultCandidates()
{
    return {QStringLiteral("/opt/ZOR_Software"), QStringLiteral("/usr/local/share/ZOR_Software"),
            QStringLiteral("/opt/ZOR Software"), QStringLiteral("/usr/local/share/ZOR Software")};
}

QString PreviousInstallImport::findOldFolder() const
{
    QString old = SystemUtil::normalizeFolder(
        SystemUtil::registryRead(QStringLiteral("Software\\ZOR\\Tessaro"), QStringLiteral("InstallPath"), QString()));
    // A registered path that is no longer a folder is dropped so that the candidates get their
    // turn; a valid one means they are not looked at.
    if (!old.isEmpty() && !isFolder(old))
        old.clear();
    if (old.isEmpty()) {
        for (const QString &candidate : m_candidates)
            if (isFolder(candidate))
                old = SystemUtil::normalizeFolder(candidate);
    }
    return old;
}

QString PreviousInstallImport::standardDatabaseName() const
{
    const QString db = m_sharedDataPath + QStringLiteral("DB/");
    if (!QFileInfo::exists(db + QStringLiteral("STD")))
        return QStringLiteral("STD");
    // With "STD" and "STD_1" present the result is "STD_2", so an imported database does not land
    // in an existing one.
    int k = 1;
    while (QFileInfo::exists(db + QStringLiteral("STD_") + QString::number(k)))
        ++k;
    return QStringLiteral("STD_") + QString::number(k);
}

QList<QPair<QString, QString>> PreviousInstallImport::folderPairs(const QString &old) const
{
    // One name serves both the database and the custom data. If "STD" is taken here and the old
    // installation has DB/STD/Main.db, its database goes to DB/STD_1 and its Custom folder to
    // Custom/STD_1; without that file, Custom is merged straight into Custom.
    const QString stdName = standardDatabaseName();
    const bool oldHasStandardDb = QFileInfo(old + QStringLiteral("DB/STD/Main.db")).isFile();
    const QString customDestination = oldHasStandardDb ? QString(m_mainPath + QStringLiteral("/Custom/") + stdName)
                                                       : QString(m_mainPath + QStringLiteral("/Custom"));
    const QList<QPair<QString, QString>> all = {
        {old + QStringLiteral("AppData"), m_mainPath + QStringLiteral("/AppData")},
        {old + QStringLiteral("Driver/Data"), m_sharedDataPath + QStringLiteral("Driver/TESSA")},
        {old + QStringLiteral("ExtFormats"), m_sharedDataPath + QStringLiteral("ExtFormats")},
        {old + QStringLiteral("Layout"), m_sharedDataPath + QStringLiteral("Layout")},
        {old + QStringLiteral("DB/STD"), QString(m_sharedDataPath + QStringLiteral("DB/") + stdName)},
        {old + QStringLiteral("Custom"), customDestination},
        {old + QStringLiteral("Report"), m_sharedDataPath + QStringLiteral("Report")},
        {old + QStringLiteral("Image"), m_mainPath + QStringLiteral("/Image")},
    };
    QList<QPair<QString, QString>> pairs;
    for (const auto &pair : all)
        if (isFolder(pair.first))
            pairs.append(pair);
    return pairs;
}

bool PreviousInstallImport::run()
{
    const QString old = findOldFolder();
    if (old.isEmpty())
        return false;
    // Must stay ahead of the copying: once DB/STD is copied, standardDatabaseName() would return a
    // different name and the destinations would shift.
    const auto pairs = folderPairs(old);
    if (pairs.isEmpty())
        return false;
    // Copying first and renaming after would overwrite the current settings and reports with
    // the old ones at every start when the rename cannot follow.
    for (const auto &pair : pairs)
        if (!canSetAside(pair.first, m_rename))
            return false;

    const int answer = ShowMessage(
        Translate(291, QStringLiteral("Data exported from a previous version detected, do you want to import them?")),
        MsgStyle::YesNoCancel + MsgStyle::Question, Translate(292, QStringLiteral("Update data")));
    // Leaving here changes nothing on disk, as the rename test has already put the folders back.
    if (answer != MsgResult::Yes && answer != MsgResult::No)
        return false;

    StartupUi &ui = StartupUi::instance();
    bool imported = false;
    try {
        if (answer == MsgResult::Yes) {
            ui.setBusyCursor(true);
            ui.showWait();
            // Lets the wait window paint before the copying, which runs on this thread and blocks
            // the event loop.
            QCoreApplication::processEvents();
            // Each source is set aside only after its whole copy succeeded. If a later folder
            // fails, the finished ones stay aside, and the next start finds only those still under
            // their old names.
            for (const auto &[source, destination] : pairs) {
                copyFolder(source, destination);
                setAside(source, m_rename);
            }
            ui.closeWait();
            imported = true;
        } else {
            for (const auto &pair : pairs)
                setAside(pair.first, m_rename);
        }
    } catch (...) {
        // Failures of the "No" branch arrive here too, where no wait window was shown, so
        // closeWait() has to cope with that.
        ui.closeWait();
        const Failure failure = currentFailure(std::current_exception());
        ShowMessage(failure.description(), MsgStyle::Critical, QString::number(failure.number()));
        imported = false;
    }
    // Reached after success, "No" and failure alike, so the busy cursor does not outlast the
    // import.
    ui.setBusyCursor(false);
    return imported;
}
