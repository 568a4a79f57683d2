#include "export/ExportPackageBuilder.h"

#include "ExportStationFixture.h"
#include "export/ExportStation.h"
#include "settings/Class_Configurations.h"
#include <csignal>
#include <sys/resource.h>

namespace {

class ExportPackageBuilderTest : public ExportStationFixture
{
protected:
    // Ends in a slash because the tests append file names to it directly.
    QString out() const { return tmp.path() + QStringLiteral("/out/"); }

    ExportBuildRequest request(const QString &name, bool automatic = false)
    {
        QDir().mkpath(out());
        ExportBuildRequest r;
        r.script.sections[3] = true;
        r.script.description = QStringLiteral("[Description]");
        r.fallbackDescription = QStringLiteral("Complete back-up 15/03/2026");
        r.fileNameText = name;
        r.outputFolder = out();
        r.automatic = automatic;
        return r;
    }
    ExportPackageBuilder::Outcome build(const ExportBuildRequest &r) { return ExportPackageBuilder(app).build(r); }
};

} // namespace

TEST_F(ExportPackageBuilderTest, ManualExportHandsTheScriptToTheCompiler)
{
    fakeCompiler(0);
    EXPECT_EQ(build(request(QStringLiteral(" Data "))), ExportPackageBuilder::Done);
    const QString script = app.paths.MainPath + QStringLiteral("/INNO/tmp.ISS");
    EXPECT_EQ(QString::fromUtf8(TestFiles::read(compilerArgsFile())),
              QStringLiteral("/O%1\n/FData\n%2\n").arg(out(), script));
    // The hint left in the description is no title: the package gets the window's own.
    EXPECT_TRUE(TestFiles::read(script).contains("\r\nAppVerName=Complete back-up 15/03/2026\r\n"))
        << TestFiles::read(script).toStdString();
    EXPECT_TRUE(QFileInfo::exists(app.paths.MainPath + QStringLiteral("/INNO/Icon/Robot.bmp")));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("File created successful\r\n") + out() + QStringLiteral("Data.exe"));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Export"));
    EXPECT_EQ(box.calls()[0].style, MsgStyle::Information);
    EXPECT_EQ(expPath("ExportPath"), out());
    EXPECT_EQ(expPath("ExportName"), QStringLiteral("Data"));
    EXPECT_EQ(expPath("LastAutomaticBackup"), QString()) << "only the automatic backup marks it";
    EXPECT_TRUE(log().contains(QStringLiteral("\tMain\tBackup\tResult:0|IsAutomatic:no\t")));
}

TEST_F(ExportPackageBuilderTest, AnExistingFileIsOverwrittenOnlyWhenTheOperatorSaysSo)
{
    fakeCompiler(0);
    // The request says "Data" while the file on disk is "Data.exe", so the check for an existing
    // file has to use the completed name.
    TestFiles::write(out() + QStringLiteral("Data.exe"), "older");
    box.queueAnswer(MsgResult::No);
    EXPECT_EQ(build(request(QStringLiteral("Data"))), ExportPackageBuilder::Declined);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("The file already exists, overwrite?\n") + out() + QStringLiteral("Data.exe"));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Confirm"));
    EXPECT_EQ(box.calls()[0].style, MsgStyle::YesNo);
    EXPECT_FALSE(QFileInfo::exists(compilerArgsFile())) << "nothing compiled";

    // The automatic backup does not ask.
    box.clear();
    EXPECT_EQ(build(request(QStringLiteral("Data.exe"), true)), ExportPackageBuilder::Done);
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(expPath("LastAutomaticBackup"), QString::number(ExportStation::dayNumber(QDate(2026, 3, 15))));
    EXPECT_EQ(expPath("ExportName"), QString()) << "an automatic backup is not the operator's last export";
    EXPECT_TRUE(log().contains(QStringLiteral("Result:0|IsAutomatic:yes")));
}

// A backup whose date is lost would be asked for again at every start: the operator is told.
TEST_F(ExportPackageBuilderTest, ABackupDateThatCannotBeKeptIsSaid)
{
    fakeCompiler(0);
    ASSERT_TRUE(QDir().mkpath(ExportStation::expPathFile(app))); // a folder where the file belongs
    EXPECT_EQ(build(request(QStringLiteral("Data"), true)), 0);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("The backup was made, but its date could not be kept: the "
                                                               "station will ask for a backup again.\r\n")
                                               + ExportStation::expPathFile(app) + QStringLiteral(": ")))
        << box.calls()[0].text.toStdString();
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Warning"));
    EXPECT_EQ(box.calls()[0].style, MsgStyle::Exclamation);

    // A manual export: the package is there, only the folder and name are not remembered.
    box.clear();
    EXPECT_EQ(build(request(QStringLiteral("Data"))), 0);
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("File created successful\r\n")));
    EXPECT_TRUE(box.calls()[1].text.startsWith(QStringLiteral("The export folder and name could not be kept")));
    EXPECT_EQ(box.calls()[1].title, QStringLiteral("Warning"));
}

TEST_F(ExportPackageBuilderTest, FailuresAreReportedAndTheLastBackupStays)
{
    const struct
    {
        int code;
        ExportPackageBuilder::Outcome outcome;
        const char *message;
    } cases[] = {
        {1, ExportPackageBuilder::BadParameters, "ERROR: Invalid parameters for creating the file"},
        // The packer's own reason follows.
        {2, ExportPackageBuilder::CompileFailed, "ERROR: Compile file failed\r\nmixora-pack: no such file"},
        {3, ExportPackageBuilder::OtherCompilerError, "ERROR: Impossible to create the file"},
        {9, ExportPackageBuilder::OtherCompilerError, "ERROR: Impossible to create the file"},
    };
    // Codes 3 and 9 end alike, so an exit code without a message of its own is still reported as a
    // failure.
    for (const auto &c : cases) {
        fakeCompiler(c.code, c.code == 2 ? QStringLiteral("mixora-pack: no such file") : QString());
        box.clear();
        EXPECT_EQ(build(request(QStringLiteral("Backup"), true)), c.outcome) << c.code;
        // An automatic backup says nothing when it succeeds, but a failure is shown to the
        // operator.
        ASSERT_EQ(box.calls().size(), 1) << c.code;
        EXPECT_EQ(box.calls()[0].text, QString::fromUtf8(c.message));
        EXPECT_EQ(box.calls()[0].title, QStringLiteral("Export"));
        EXPECT_EQ(box.calls()[0].style, MsgStyle::Exclamation);
        // With no date stored, the next check still finds the backup due.
        EXPECT_EQ(expPath("LastAutomaticBackup"), QString());
        EXPECT_TRUE(log().contains(QStringLiteral("Result:%1|IsAutomatic:yes").arg(c.code)));
    }
}

TEST_F(ExportPackageBuilderTest, ATemplateWithoutItsMarkersIsNotCompiled)
{
    fakeCompiler(0);
    // Replaces the template that the fixture copied into the temporary program folder. The
    // compiler would answer 0, so the failure below comes from the builder refusing the template.
    TestFiles::write(app.paths.ProgramPath + QStringLiteral("INNO/UpdateData_Tessa.ISS"), "[Files]\r\nSource: \"x\"; DestDir: \"y\"\r\n");
    EXPECT_EQ(build(request(QStringLiteral("Data"))), ExportPackageBuilder::NotStarted);
    EXPECT_FALSE(QFileInfo::exists(compilerArgsFile()));
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("ERROR: Impossible to create the file"));
}

// The whole road with the shipped packager: what the operator's data folder holds comes
// back out of the package, and the data folder itself is left as it was.
TEST_F(ExportPackageBuilderTest, RealPackagerBuildsThePackage)
{
    const QString packager = app.paths.ProgramPath + QStringLiteral("Inno/Compiler/mixora-pack");
    QDir().mkpath(QFileInfo(packager).path());
    // The folder must exist before the link can be made in it. fakeCompiler is not called in this
    // test, so the linked packager does the work.
    ASSERT_TRUE(QFile::link(QStringLiteral(MIXORA_PACK), packager));
    TestFiles::write(app.paths.AppDataPath + QStringLiteral("/ZOR_Config.Ini"), "[Settings]\r\nLanguage=Italian\r\n");
    // The packager finds the station's data as "ORVO_SW" in the data root, as on a real station.
    const QString station = tmp.path() + QStringLiteral("/ORVO_SW/");
    // The settings file was written before this, so it moves along with the folder.
    ASSERT_TRUE(QDir().rename(app.paths.DataPath, station));
    // The paths still name the old place after the move; the others are worked out again from the
    // new data folder before anything reads them.
    app.paths.SharedDataPath = app.paths.DataPath = station;
    app.paths.derive();
    // Read after the move, so the final comparison is with the very file the packager had in front
    // of it.
    const QByteArray before = TestFiles::read(app.paths.AppDataPath + QStringLiteral("/ZOR_Config.Ini"));
    EXPECT_EQ(build(request(QStringLiteral("Data"))), ExportPackageBuilder::Done);
    QProcess list;
    list.start(QStringLiteral(MIXORA_PACK), {QStringLiteral("--extract"), out() + QStringLiteral("Data.exe"), QStringLiteral("--list")});
    // The exit code and the output are complete only once the process has ended.
    ASSERT_TRUE(list.waitForFinished());
    EXPECT_EQ(list.exitCode(), 0);
    EXPECT_TRUE(list.readAllStandardOutput().contains("ORVO_SW/MAIN/AppData/ZOR_Config.Ini"));
    EXPECT_EQ(TestFiles::read(app.paths.AppDataPath + QStringLiteral("/ZOR_Config.Ini")), before);
}

// The configuration count comes from the station's list, read from a file: a damaged one
// must not make a script of two billion lines. The list is what the file holds.
TEST_F(ExportPackageBuilderTest, ConfigurationCountIsBoundedByTheListFile)
{
    const QString list = app.paths.AppDataPath + QStringLiteral("/ZOR_Configurations.INI");
    const struct
    {
        const char *name;
        const char *file;
        // A small count is taken as written, even with no section behind it. For the huge one the
        // sections decide: four of them give 4 and none gives 0. With bCustom=0 the result is 0
        // although N is 3.
        int count;
    } cases[] = {
        {"as written", "[General]\r\nN=3\r\nbCustom=-1\r\n", 3},
        {"not per configuration", "[General]\r\nN=3\r\nbCustom=0\r\n", 0},
        {"damaged count", "[General]\r\nN=2000000000\r\nbCustom=-1\r\n[C1]\r\n[C2]\r\n[C3]\r\n[C4]\r\n", 4},
        {"damaged count, no sections", "[General]\r\nN=2000000000\r\nbCustom=-1\r\n", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TestFiles::write(list, c.file);
        // A fresh list for each row, so entries loaded for the row before cannot affect the count.
        // The folders must be set before loading, since they tell it where the file is.
        app.configurations = std::make_unique<Class_Configurations>();
        app.configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
        app.configurations->LoadFromINI();
        EXPECT_EQ(ExportStation::customConfigurationCount(app), c.count);
    }
}

// The disk fills while the file that remembers the last export is written: the write says
// so and the file keeps what it had (a lost date would ask for a backup at every start).
TEST_F(ExportStationFixture, TheLastExportFileWhoseWriteFailsHalfwayKeepsItsContent)
{
    // The first write has to succeed, or there would be no earlier content to keep.
    ASSERT_TRUE(ExportStation::writeExport(app, QStringLiteral("LastBackup"), QStringLiteral("45000")));
    const QByteArray before = TestFiles::read(ExportStation::expPathFile(app));

    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Writing past the size limit raises this signal, which by default ends the process. When it
    // is ignored, the write returns an error that the code can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = limit;
    // Lowering just the soft limit allows it to be raised again afterwards. The 4096 characters
    // written below do not fit in 1024 bytes, so the write fails partway.
    small.rlim_cur = 1024;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = ExportStation::writeExport(app, QStringLiteral("Notes"), QString(4096, QLatin1Char('x')));
    // The limit holds for the whole process, so it is lifted before the expectations, which may
    // themselves write output to a file.
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(TestFiles::read(ExportStation::expPathFile(app)), before);
    EXPECT_EQ(ExportStation::readExport(app, QStringLiteral("LastBackup")), QStringLiteral("45000"));
}

// The dispense queue travels with the machine's local data: a station whose only local data is
// its queue still offers that box, so that its complete back-up keeps the queue.
TEST_F(ExportStationFixture, AQueueAloneMakesTheLocalDataWorthExporting)
{
    QDir(app.driverFolder() + QStringLiteral("Local")).removeRecursively();
    EXPECT_FALSE(ExportStation::gatherFacts(app).localDataHasContent);
    TestFiles::write(app.paths.MainPath + QStringLiteral("/DispQueue/Queue.db"), "queue");
    EXPECT_TRUE(ExportStation::gatherFacts(app).localDataHasContent);
}
