/*
 * Turns one export request into an installer package and answers with an outcome the export window
 * can act on. A request passes through a fixed sequence: complete the script data, settle an
 * overwrite, prepare the work folder, generate the script from the template, run the compiler on
 * it, then report. A single integer code travels along that path, starting as NotStarted and
 * replaced by the compiler's exit code once it has run. The compiler's error text is kept in a
 * member between the run and the report. The calling thread stays here until the package is
 * finished, but events are still handled meanwhile.
 */
#include "export/ExportPackageBuilder.h"

#include "station/Application.h"
#include "export/ExportDefaults.h"
#include "export/ExportStation.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QProcess>

namespace {

QString exportTitle()
{
    return Translate(266, QStringLiteral("Export"));
}

} // namespace

ExportPackageBuilder::ExportPackageBuilder(Application &app)
    : m_app(app)
{
}

ExportPackageBuilder::Outcome ExportPackageBuilder::build(const ExportBuildRequest &request)
{
    // Starts as NotStarted, so it never holds a stray value if the steps stop before they answer.
    int code = NotStarted;
    // When trapFailure answers true, the raw code is narrowed to the enum: -2 to 2 pass through as
    // they are, while an exit code of 7 becomes OtherCompilerError.
    if (trapFailure(ErrorTitle::Main, [&] { code = buildSteps(request); }, MsgStyle::Exclamation))
        return code >= Declined && code < OtherCompilerError ? Outcome(code) : OtherCompilerError;
    // After a trapped failure the report may not have been reached, so the typed name is stored
    // here for the next export. This is only a convenience, so its own failure is ignored. An
    // automatic backup leaves the operator's remembered name alone.
    if (!request.automatic)
        ignoreFailure([&] { ExportStation::writeExport(m_app, QStringLiteral("ExportName"), request.fileNameText.trimmed()); });
    return NotStarted;
}

int ExportPackageBuilder::buildSteps(const ExportBuildRequest &request)
{
    // Folder and name are joined as they are, which is why the request's folder must end in a
    // separator: "D:/out/" and "data" give "D:/out/data.exe".
    const QString fileName = ExportScript::installerFileName(request.fileNameText);
    const QString target = request.outputFolder + fileName;

    // Works on a copy, because the request is read-only and the window fills in only part of the
    // script's data. The database names, log state and configuration count are added below.
    ExportScriptInput script = request.script;
    // The title is chosen in steps: the typed description, then the request's fallback, and with
    // that empty too a description built for preset -1 and today's date.
    script.description = ExportDefaults::packageDescription(
        script.description, request.fallbackDescription.isEmpty()
                                ? ExportDefaults::description(-1, Clock::instance().today())
                                : request.fallbackDescription);
    // The window's answer dates from when it opened, so the database object is checked again here.
    // The block below dereferences it.
    script.hasStandardDatabase = script.hasStandardDatabase && m_app.db;
    if (script.hasStandardDatabase) {
        script.databaseName = m_app.db->databaseName();
        QString folder = m_app.db->databaseSubFolder();
        // The sub-folder comes with a closing separator and the script wants it without one:
        // "STD_1/" becomes "STD_1". Chopping an empty string leaves it empty.
        folder.chop(1);
        script.databaseFolder = folder;
    }
    script.driverLogHasContent = ExportStation::FolderHasContent(m_app.driverFolder() + QStringLiteral("Log"));
    script.customConfigurations = ExportStation::customConfigurationCount(m_app);

    // An automatic backup replaces an existing file without asking. For an operator, only the
    // answer No stops the build, and it does so before the work folder, the remembered path or the
    // log have been touched.
    if (QFileInfo::exists(target) && !request.automatic) {
        const int answer = ShowMessage(
            Translate(27500, QStringLiteral("The file already exists, overwrite?")) + QLatin1Char('\n') + QDir::toNativeSeparators(target),
            MsgStyle::YesNo, Translate(38, QStringLiteral("Confirm")));
        if (answer == MsgResult::No)
            return Declined;
    }

    // Must come before the script is written, since tmp.ISS goes into the work folder whose path
    // is created here.
    prepareWorkFolder();

    // Stays NotStarted when the template cannot be opened, lacks its markers or the script cannot
    // be written. The compiler is then not run, and the report shows the general failure message.
    int code = NotStarted;
    QFile templateFile(ExportStation::templateFile(m_app));
    QByteArray templateText;
    if (templateFile.open(QIODevice::ReadOnly))
        templateText = templateFile.readAll();
    // A template without its markers would pack sections nobody chose.
    if (ExportScript::hasSectionMarkers(templateText)
        && AtomicFile::write(ExportStation::scriptFile(m_app), ExportScript::generate(templateText, script)))
        code = runCompiler(request.outputFolder, ExportScript::compilerBaseName(fileName));
    // Reached for every code except Declined, so failed builds are also shown and logged.
    report(code, request);
    return code;
}

// Creates the work folder and fills its icon folder from the program's own icons when one of the
// three expected files is missing.
void ExportPackageBuilder::prepareWorkFolder()
{
    const QString icons = ExportStation::workFolder(m_app) + QStringLiteral("Icon/");
    SystemUtil::createFolderPath(icons);
    bool complete = true;
    for (const char *name : {"DataInstaller.ico", "DataInstaller.bmp", "Robot.bmp"})
        complete = complete && QFileInfo::exists(icons + QLatin1String(name));
    // With all three files in place nothing is copied, so icons changed in the work folder survive
    // later exports. If one is missing, every file of the program's icon folder is copied again
    // over its namesake.
    if (complete)
        return;
    const QDir source(ExportStation::programIconFolder(m_app));
    for (const QString &name : source.entryList(QDir::Files)) {
        // QFile::copy refuses to overwrite an existing file, so the old one has to go first.
        QFile::remove(icons + name);
        QFile::copy(source.filePath(name), icons + name);
    }
}

// Runs the compiler on the generated script and waits for its end. Answers its exit code, or
// NotStarted if it did not start or did not end normally.
int ExportPackageBuilder::runCompiler(const QString &outputFolder, const QString &baseName)
{
    QProcess compiler;
    // Our packager maps the script's folder constants to this station's folders.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable needs the parent of the shared folder. Without the chop, path() of
    // "/srv/common/Data/" would answer "/srv/common/Data" instead of "/srv/common".
    QString shared = m_app.paths.SharedDataPath;
    if (shared.endsWith(QLatin1Char('/')))
        shared.chop(1);
    env.insert(QStringLiteral("MIXORA_COMMONAPPDATA"), QFileInfo(shared).path());
    env.insert(QStringLiteral("MIXORA_APP"), m_app.paths.ProgramPath);
    // With the DATAPATH switch the station's data is not in the shared folder.
    if (QDir(m_app.paths.DataPath) != QDir(m_app.paths.SharedDataPath))
        env.insert(QStringLiteral("MIXORA_STATION_DATA"), m_app.paths.DataPath);
    compiler.setProcessEnvironment(env);
    // Its progress lines are of no use here (and would mix with the program's own output);
    // its error lines say why it failed.
    compiler.setStandardOutputFile(QProcess::nullDevice());
    // Cleared before the start, so that a run which never starts leaves no text from an earlier
    // one.
    m_compilerError.clear();
    // The arguments go as a list, so a folder with spaces stays one argument. The base name
    // carries no ".exe".
    compiler.start(ExportStation::compilerFile(m_app),
                   {QStringLiteral("/O") + outputFolder, QStringLiteral("/F") + baseName, ExportStation::scriptFile(m_app)});
    // Only the start is limited, to 30 seconds.
    if (!compiler.waitForStarted(30000))
        return NotStarted;
    // No time limit: a complete backup of a big station takes what it takes. The window's
    // events run in the meantime from an event loop that wakes only when the packer says
    // something or ends, instead of a polling loop.
    QByteArray errors;
    // Declared after the process and the error buffer, so it is destroyed before them. As the
    // context of the connections below, it takes them with it and no handler can touch a buffer
    // that is gone.
    QEventLoop waiting;
    QObject::connect(&compiler, &QProcess::readyReadStandardError, &waiting,
                     [&] { errors += compiler.readAllStandardError(); });
    QObject::connect(&compiler, &QProcess::finished, &waiting, &QEventLoop::quit);
    // An error that leaves the process running, such as a failed read, must not end the wait. A
    // crash or a stopped process must.
    QObject::connect(&compiler, &QProcess::errorOccurred, &waiting, [&](QProcess::ProcessError error) {
        if (error == QProcess::Crashed || compiler.state() == QProcess::NotRunning)
            waiting.quit();
    });
    // The process may have ended during waitForStarted, before the connections existed. Its
    // finished signal would then be past and the loop would never quit.
    if (compiler.state() != QProcess::NotRunning)
        waiting.exec();
    // Collects what arrived after the last signal, or everything if the loop was not entered.
    errors += compiler.readAllStandardError();
    m_compilerError = QString::fromLocal8Bit(errors).trimmed();
    // After a crash the exit code means nothing and could pass for Done, so it is not used.
    if (compiler.exitStatus() != QProcess::NormalExit)
        return NotStarted;
    return compiler.exitCode();
}

// Tells the operator the result, remembers folder and name for the next export and writes the log
// entry. A successful automatic backup stays silent unless its date cannot be stored.
void ExportPackageBuilder::report(int code, const ExportBuildRequest &request)
{
    QString error;
    if (code == Done) {
        if (request.automatic) {
            // Without the date the station takes the backup as never made and asks at every start.
            if (!ExportStation::writeExport(m_app, QStringLiteral("LastAutomaticBackup"),
                                            QString::number(ExportStation::dayNumber(Clock::instance().today())), &error))
                ShowMessage(Translate(28403, QStringLiteral("The backup was made, but its date could not be kept: the "
                                                            "station will ask for a backup again."))
                                + TextUtil::CrLf + ExportStation::expPathFile(m_app) + QStringLiteral(": ") + error,
                            MsgStyle::Exclamation, warningTitle());
        } else
            ShowMessage(Translate(274, QStringLiteral("File created successful")) + TextUtil::CrLf
                            + QDir::toNativeSeparators(request.outputFolder
                                                       + ExportScript::installerFileName(request.fileNameText)),
                        MsgStyle::Information, exportTitle());
    } else if (code == BadParameters) {
        ShowMessage(Translate(275, QStringLiteral("ERROR: Invalid parameters for creating the file")),
                    MsgStyle::Exclamation, exportTitle());
    } else if (code == CompileFailed) {
        // The only message that shows the compiler's error text, when there is any.
        ShowMessage(Translate(276, QStringLiteral("ERROR: Compile file failed"))
                        + (m_compilerError.isEmpty() ? QString() : QStringLiteral("\r\n") + m_compilerError),
                    MsgStyle::Exclamation, exportTitle());
    } else {
        // Covers NotStarted and every exit code from 3 upwards.
        ShowMessage(Translate(277, QStringLiteral("ERROR: Impossible to create the file")), MsgStyle::Exclamation,
                    exportTitle());
    }
    // Done after failures too, so the next attempt starts from the same entries. If the folder
    // cannot be written the name is not tried, and the text in error belongs to the write that
    // failed.
    if (!request.automatic
        && (!ExportStation::writeExport(m_app, QStringLiteral("ExportPath"), request.outputFolder, &error)
            || !ExportStation::writeExport(m_app, QStringLiteral("ExportName"), request.fileNameText.trimmed(), &error)))
        ShowMessage(Translate(28404, QStringLiteral("The export folder and name could not be kept for the next export:"))
                        + TextUtil::CrLf + ExportStation::expPathFile(m_app) + QStringLiteral(": ") + error,
                    MsgStyle::Exclamation, warningTitle());
    // Logs the raw code, before build narrows it: an exit code of 7 is logged as "Result:7".
    if (m_app.driver)
        m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("Backup"),
                             QStringLiteral("Result:") + QString::number(code) + QStringLiteral("|IsAutomatic:")
                                 + (request.automatic ? QStringLiteral("yes") : QStringLiteral("no")),
                             QString());
}
