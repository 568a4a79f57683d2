/*
 * Works out the export window's proposals from the system's folders, the chosen preset and the
 * user's locale, without storing anything.
 */
#include "export/ExportDefaults.h"

#include "export/ExportChoices.h"
#include "outside/messages/Translate.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>

namespace ExportDefaults {

QString folder()
{
    QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt can name a documents folder that does not exist on disk, so its presence is checked
    // before it is proposed.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        path = QDir::homePath();
    return path.endsWith(QLatin1Char('/')) ? path : path + QLatin1Char('/');
}

QString fileName()
{
    return QStringLiteral("MixoraBackup");
}

QString description(int preset, const QDate &day)
{
    QString caption;
    switch (preset) {
    case ExportChoices::CompleteForOtherDispensers:
        caption = Translate(552, QStringLiteral("Complete exportation for other dispensers"));
        break;
    case ExportChoices::CompleteBackup:
        caption = Translate(553, QStringLiteral("Complete back-up"));
        break;
    default:
        caption = Translate(551, QStringLiteral("Custom exportation"));
        break;
    }
    return caption + QLatin1Char(' ') + QLocale().toString(day, QLocale::ShortFormat);
}

QString packageDescription(const QString &typed, const QString &fallback)
{
    const QString text = typed.trimmed();
    // Both brackets are needed to count as a hint: "[Spring] stock" is kept, while " [Description]
    // " is trimmed first and then replaced by the fallback.
    if (text.isEmpty() || (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']'))))
        return fallback;
    return text;
}

} // namespace ExportDefaults
