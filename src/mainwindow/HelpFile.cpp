/*
 * Picks the help PDF by trying name patterns from the most exact to the loosest.
 */
#include "mainwindow/HelpFile.h"

#include <QDir>

namespace HelpFile {

QString find(const QString &helpFolder, const QString &language, const QString &versionMmr)
{
    QDir folder(helpFolder);
    if (!language.isEmpty() && folder.exists(language))
        folder.cd(language);
    else
        folder.cd(QStringLiteral("English"));
    if (!folder.exists())
        return {};
    const QStringList v = versionMmr.split(QLatin1Char('.'));
    QStringList patterns;
    if (v.size() == 3) {
        patterns << QStringLiteral("*%1.%2.0.%3*.pdf").arg(v[0], v[1], v[2]);
        patterns << QStringLiteral("*%1.%2.%3*.pdf").arg(v[0], v[1], v[2]);
    }
    patterns << QStringLiteral("*.pdf");
    for (const QString &pattern : patterns) {
        const QStringList found = folder.entryList({pattern}, QDir::Files, QDir::Name);
        if (!found.isEmpty())
            return folder.filePath(found.first());
    }
    return {};
}

} // namespace HelpFile
