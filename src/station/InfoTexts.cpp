/*
 * Formats the version and contact texts and gathers what the information window shows.
 * collectInfoWindowData() fills one InfoWindowData in four separate steps (title, board version,
 * contacts, logo), so a failure in one leaves its remaining fields at their defaults while the
 * others are still filled.
 */
#include "station/InfoTexts.h"

#include "outside/messages/Messages.h"
#include "station/Application.h"
#include "outside/driver/Driver.h"
#include "settings/Class_Config.h"

#include <QFileInfo>

QString InfoTexts::programVersion()
{
    return QStringLiteral("%1.%2.0.%3").arg(MIXORA_VERSION_MAJOR).arg(MIXORA_VERSION_MINOR).arg(MIXORA_VERSION_REVISION);
}

QString InfoTexts::programVersionForLog()
{
    return QStringLiteral("%1.%2.%3").arg(MIXORA_VERSION_MAJOR).arg(MIXORA_VERSION_MINOR).arg(MIXORA_VERSION_REVISION);
}

// Only the first comma changes, and ".0" is judged after that: "3,2" becomes "3.2", "7" becomes
// "7.0", and an empty text becomes ".0".
QString InfoTexts::boardVersion(const QString &eBoardVersion)
{
    QString v = eBoardVersion;
    const qsizetype comma = v.indexOf(QLatin1Char(','));
    if (comma >= 0)
        v[comma] = QLatin1Char('.');
    if (!v.contains(QLatin1Char('.')))
        v += QStringLiteral(".0");
    return v;
}

QString InfoTexts::contactLines(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n"));
}

InfoWindowData collectInfoWindowData(const Application &app)
{
    InfoWindowData data;
    ignoreFailure([&] { data.title = app.config->FormName; });
    ignoreFailure([&] {
        // Set before the version is read, so if that reading fails outside demonstration mode the
        // version is still shown, with an empty text.
        data.showBoardVersion = !app.driver->cParameters().DemoMode;
        data.boardVersion = InfoTexts::boardVersion(app.driver->EBoardVersion());
    });
    ignoreFailure([&] {
        QStringList lines;
        for (qint16 n = 1; n <= 5; ++n)
            lines << app.config->InfoLine(n);
        data.contactLines = InfoTexts::contactLines(lines);
        data.eMail = app.config->InfoEMail();
        data.web = app.config->InfoWeb();
    });
    ignoreFailure([&] {
        // The custom logo's path is passed on without a look at the disk, while the standard logo
        // is named only if its file exists; otherwise logoPath stays empty.
        if (app.config->LogoCustom) {
            data.logoPath = app.paths.MainPath + QStringLiteral("/Image/Custom.nim");
            data.logoStretch = app.config->LogoStretch;
        } else {
            const QString standard = app.paths.ProgramPath + QStringLiteral("Image/ORVO_Logo.gif");
            if (QFileInfo::exists(standard))
                data.logoPath = standard;
            data.logoStretch = true;
        }
    });
    return data;
}
