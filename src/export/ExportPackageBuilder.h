#pragma once

#include "export/ExportScript.h"

#include <QString>

class Application;

// What the export window hands over when the operator (or the automatic backup) builds.
struct ExportBuildRequest
{
    ExportScriptInput script;   // sections, advanced search, description
    // The package's title when the description is empty or still a "[...]" hint.
    QString fallbackDescription;
    QString fileNameText;       // as typed; ".exe" is added when missing
    QString outputFolder;       // with a trailing separator
    bool automatic = false;     // the automatic backup: no questions, no success message
};

// Builds the installer package: writes the script from the template and hands it to the
// installer compiler, then tells the operator and the activity log how it went.
class ExportPackageBuilder
{
public:
    // Done, BadParameters and CompileFailed are the compiler's own exit codes.
    enum Outcome { Declined = -2, NotStarted = -1, Done = 0, BadParameters = 1, CompileFailed = 2, OtherCompilerError = 3 };

    explicit ExportPackageBuilder(Application &app);

    // NotStarted when the compiler could not run, Declined when the operator did not want an
    // existing file overwritten; any exit code the compiler has no name for is
    // OtherCompilerError (the activity log keeps the code itself).
    Outcome build(const ExportBuildRequest &request);

private:
    int buildSteps(const ExportBuildRequest &request);
    void prepareWorkFolder();
    int runCompiler(const QString &outputFolder, const QString &baseName);
    void report(int code, const ExportBuildRequest &request);

    Application &m_app;
    // The compiler's own words on its error stream: why it failed.
    QString m_compilerError;
};
