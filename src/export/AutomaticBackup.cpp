/*
 * Works out from the stored day of the last automatic backup whether a new one is due, asks the
 * operator, and hands over to runBackup once the target folder can be reached. Nothing here stores
 * a new day: the export does that after a successful automatic build, so a refusal or an abandoned
 * retry brings the question back at the next check.
 */
#include "export/AutomaticBackup.h"

#include "station/Application.h"
#include "export/ExportStation.h"
#include "outside/driver/Driver.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFileInfo>

namespace {

void log(Application &app, const QString &text)
{
    // Without a driver the line is dropped and the check goes on.
    if (app.driver)
        app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("Backup"), text);
}

} // namespace

void CheckAutomaticBackup(Application &app, const std::function<void()> &runBackup)
{
    const Class_Config &config = *app.config;
    if (!config.AutoBackupEnabled)
        return;
    // A value that gives no number counts as day 0. With a stored day of 100 and AutoBackupDays at
    // 7, day 106 gives 6 and stays quiet, while day 107 gives 7 and asks.
    const qint64 last = IniValue::toInt64(ExportStation::readExport(app, QStringLiteral("LastAutomaticBackup"))).value_or(0);
    const qint64 today = ExportStation::dayNumber(Clock::instance().today());
    if (today - last < config.AutoBackupDays)
        return;

    const bool start = ShowMessage(Translate(642, QStringLiteral("Automatic backup required, execute it now?")),
                                   MsgStyle::YesNo, Translate(38, QStringLiteral("Confirm")))
                       == MsgResult::Yes;
    log(app, QStringLiteral("Automatic backup required| Started: ") + (start ? QStringLiteral("yes") : QStringLiteral("no")));
    if (!start)
        return;

    const QString warning = warningTitle();
    // Blanks count as empty. An empty path would otherwise reach the loop below and be reported as
    // a folder that is not ready.
    if (config.AutoBackupFileName.trimmed().isEmpty() || config.AutoBackupPath.trimmed().isEmpty()) {
        ShowMessage(Translate(643, QStringLiteral("Unable to perform the automatic backup, please fill all the "
                                                  "information from Software Options page")),
                    MsgStyle::Exclamation, warning);
        log(app, QStringLiteral("Automatic backup required|Empty data"));
        return;
    }

    // Ends when the folder exists or on an answer other than Retry, so a drive connected while the
    // message is open is found on the next pass.
    for (;;) {
        // Read again each time: the settings are the one place the target lives.
        const QString path = app.config->AutoBackupPath;
        if (QFileInfo(path).isDir()) {
            runBackup();
            return;
        }
        log(app, QStringLiteral("Automatic backup required|Path doesn't exist"));
        const int answer = ShowMessage(Translate(644, QStringLiteral("the path is not ready or doesn't exist"))
                                           + QLatin1Char('\n') + QDir::toNativeSeparators(path),
                                       MsgStyle::RetryCancel | MsgStyle::Exclamation, warning);
        if (answer != MsgResult::Retry)
            return;
        log(app, QStringLiteral("Automatic backup required|Retry to find path"));
    }
}
