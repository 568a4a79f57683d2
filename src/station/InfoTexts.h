#pragma once

#include <QString>
#include <QStringList>

// Texts of the information window that follow fixed rules.
namespace InfoTexts {
// "major.minor.0.revision" of this build.
QString programVersion();
// "major.minor.revision", as the activity log records it.
QString programVersionForLog();
// The board's version text with its first "," as "." and ".0" added when it has no ".".
QString boardVersion(const QString &eBoardVersion);
// The five contact lines joined by CR LF, empty ones included, no break after the last.
QString contactLines(const QStringList &lines);
} // namespace InfoTexts

class Application;

// Everything the information window shows, gathered from the settings and the driver.
struct InfoWindowData
{
    QString title;           // the setting FormName
    QString boardVersion;    // already through InfoTexts::boardVersion
    bool showBoardVersion = false; // hidden in the driver's demonstration mode
    QString contactLines;    // the five lines joined by CR LF
    QString eMail;           // empty: the link is hidden
    QString web;             // empty: the link is hidden
    QString logoPath;        // empty: no logo
    bool logoStretch = true;
};

// Failures while gathering are swallowed: the window shows what could be filled.
InfoWindowData collectInfoWindowData(const Application &app);
