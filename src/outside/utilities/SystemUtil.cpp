/*
 * Answers questions about folders and language from Qt's platform services, and puts refused files
 * aside. The data and program folders pass through normalizeFolder, so a file name can be appended
 * to them directly.
 */
#include "outside/utilities/SystemUtil.h"

#include <QFile>
#include <QDateTime>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

QString SystemUtil::dataFolder(const QString &defaultFolder)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (base.isEmpty())
        return normalizeFolder(defaultFolder);
    return normalizeFolder(base + QStringLiteral("/ORVO_SW"));
}

QString SystemUtil::registryRead(const QString &, const QString &, const QString &defaultValue)
{
    return defaultValue;
}

bool SystemUtil::createFolderPath(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    return QDir().mkpath(folder);
}

QString SystemUtil::normalizeFolder(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(QLatin1Char('/')))
        return folder;
    return folder + QLatin1Char('/');
}

QString SystemUtil::installationLanguage(const QString &, const QString &fallback)
{
    const QLocale::Language language = QLocale::system().language();
    // These two values name no real language, so the caller's fallback is used.
    if (language == QLocale::C || language == QLocale::AnyLanguage)
        return fallback;
    return QLocale::languageToString(language);
}

QString SystemUtil::programFolder()
{
    return normalizeFolder(QCoreApplication::applicationDirPath());
}

QString NormalizeFolderPath(const QString &folder)
{
    // A one-character name ("/" or a lone letter) stays as the settings file has always kept it.
    const QString trimmed = folder.trimmed();
    // " /data " gives "/data/", while "/" stays "/".
    return trimmed.size() > 1 ? SystemUtil::normalizeFolder(trimmed) : trimmed;
}

bool SystemUtil::moveToRefused(const QString &path)
{
    const QFileInfo info(path);
    const QDir refused(info.absolutePath() + QStringLiteral("/Refused"));
    // mkpath(".") creates the folder itself, and also succeeds when it is already there.
    if (!refused.mkpath(QStringLiteral(".")))
        return false;
    // QFile::rename refuses an existing target, so an earlier refused file is never overwritten.
    // The two-argument arg() fills both places in one pass, so a "%1" inside the file name stays
    // as it is.
    return QFile::rename(path, refused.filePath(QStringLiteral("%1_%2").arg(
                                   QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMddHHmmsszzz")), info.fileName())));
}
