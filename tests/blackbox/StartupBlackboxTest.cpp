// Starts the built program as a separate process, the way a shop or a script does.
#include "support/TestFiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

// Gives the program a private place to live: its data, runtime folder and marker all lie under
// root. The overrides go into env, which start() hands to the child, so the test process keeps its
// own environment. Each test owns its QProcess objects and does the waiting for their end itself.
class ProgramRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(QFileInfo(program()).isExecutable()) << program().toStdString();
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("xdg")));
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        // The XDG rules want the runtime folder open to its owner alone, and Qt warns about wider
        // rights.
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    static QString program() { return TestFiles::binDir() + QStringLiteral("/mixora"); }
    void start(QProcess &p, const QStringList &args)
    {
        p.setProcessEnvironment(env);
        p.start(program(), args);
        // A failed ASSERT leaves only this helper, so the calling test goes on and has to check
        // the process itself.
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    QString dataPath() const { return root.filePath(QStringLiteral("station")) + QLatin1Char('/'); }
    // Follows from the XDG_DATA_HOME set in SetUp(), so every copy started by one test shares this
    // marker and no other station does.
    QString busyMarker() const { return root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/0.bsy")); }

    QTemporaryDir root;
    QProcessEnvironment env;
};

TEST_F(ProgramRun, VersionAndHelpPrintAndExitWithoutADisplay)
{
    // As on a server or over ssh: no display at all, and the platform a desktop would choose.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    const struct
    {
        const char *platform; // nullptr: unset
        const char *argument;
        const char *printed;
    } cases[] = {
        {nullptr, "--version", "Mixora 1."},
        {nullptr, "--help", "DATAPATH:"},
        {"xcb", "--version", "Mixora 1."},
        {"xcb", "-h", "DATAPATH:"},
    };
    // Changes to env last from one round to the next, so each round sets or removes the platform
    // outright; otherwise the unset cases would run with the offscreen value from SetUp().
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.platform ? c.platform : "unset") + " " + c.argument);
        if (c.platform)
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(c.platform));
        else
            env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        QProcess p;
        start(p, {QString::fromLatin1(c.argument)});
        ASSERT_TRUE(p.waitForFinished(10000));
        EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        EXPECT_TRUE(p.readAllStandardOutput().contains(c.printed));
    }
}

TEST_F(ProgramRun, StartsHoldsTheBusyMarkerUntilReadyAndRefusesASecondCopy)
{
    QProcess first;
    // "/I": nobody at the screen, so a new station's password question waits for an ordinary start.
    start(first, {QStringLiteral("/I"), QStringLiteral("DATAPATH:") + dataPath()});
    bool markerSeen = false;
    bool markerGone = false;
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && first.state() == QProcess::Running) {
        const bool exists = QFileInfo::exists(busyMarker());
        markerSeen = markerSeen || exists;
        if (markerSeen && !exists) {
            markerGone = true;
            break;
        }
        first.waitForFinished(1);
    }
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();
    EXPECT_TRUE(markerSeen);
    EXPECT_TRUE(markerGone);
    EXPECT_TRUE(QFileInfo(dataPath() + QStringLiteral("MAIN/AppData")).isDir());

    QProcess second;
    start(second, {QStringLiteral("DATAPATH:") + dataPath()});
    EXPECT_TRUE(second.waitForFinished(10000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_TRUE(second.readAllStandardError().contains("Another copy of Mixora runs as instance 0"))
        << "a refused copy says why";
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(10000);
}

// Two stations on one machine, each with an instance number and a data folder of its own,
// run side by side; a third that would share the instance of one is refused and told why.
TEST_F(ProgramRun, TwoStationsRunOnOneMachineAndAThirdOnAnInstanceInUseIsRefused)
{
    QProcess one, two;
    const QString folderOne = root.filePath(QStringLiteral("one")) + QLatin1Char('/');
    const QString folderTwo = root.filePath(QStringLiteral("two")) + QLatin1Char('/');
    start(one, {QStringLiteral("/S"), QStringLiteral("INSTANCE:1"), QStringLiteral("DATAPATH:") + folderOne});
    start(two, {QStringLiteral("/S"), QStringLiteral("INSTANCE:2"), QStringLiteral("DATAPATH:") + folderTwo});
    // Each is ready once its own busy marker came and went; both are watched from the start.
    const QString markers[2] = {root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/1.bsy")),
                                root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/2.bsy"))};
    bool seen[2] = {false, false};
    bool gone[2] = {false, false};
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 60000 && !(gone[0] && gone[1]) && one.state() == QProcess::Running
           && two.state() == QProcess::Running) {
        for (int n = 0; n < 2; ++n) {
            const bool exists = QFileInfo::exists(markers[n]);
            seen[n] = seen[n] || exists;
            gone[n] = gone[n] || (seen[n] && !exists);
        }
        one.waitForFinished(1);
    }
    EXPECT_TRUE(gone[0] && gone[1]);
    ASSERT_EQ(one.state(), QProcess::Running) << one.readAllStandardError().toStdString();
    ASSERT_EQ(two.state(), QProcess::Running) << two.readAllStandardError().toStdString();
    EXPECT_TRUE(QFileInfo(folderOne + QStringLiteral("MAIN/AppData/ZOR_Config.Ini")).isFile())
        << "the first start writes the settings file";

    QProcess third;
    start(third, {QStringLiteral("/S"), QStringLiteral("INSTANCE:2"), QStringLiteral("DATAPATH:") + dataPath()});
    EXPECT_TRUE(third.waitForFinished(10000));
    EXPECT_TRUE(third.readAllStandardError().contains("runs as instance 2"));
    EXPECT_EQ(one.state(), QProcess::Running);
    EXPECT_EQ(two.state(), QProcess::Running);
    for (QProcess *p : {&one, &two}) {
        p->kill();
        p->waitForFinished(10000);
    }
}

TEST_F(ProgramRun, DataFolderThatCannotBeCreatedEndsWithAMessage)
{
    // A path that leads through a plain file cannot be created by any user, whereas a
    // write-protected folder would not stop root.
    const QString blocker = root.filePath(QStringLiteral("file"));
    TestFiles::write(blocker, "not a folder");
    QProcess p;
    // "/S": very silent, so the message goes to the error stream and no box waits for a click.
    start(p, {QStringLiteral("/S"), QStringLiteral("DATAPATH:") + blocker + QStringLiteral("/")});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(p.readAllStandardError().contains("cannot be created or written"));
}

// Nobody stands at the station: the driver's reason goes to the error stream and the log,
// and the program ends with its own code instead of a box that waits for nobody.
TEST_F(ProgramRun, ADriverThatDoesNotConnectEndsWithItsReason)
{
    // The machine's settings folder cannot be made: a file stands in its place.
    TestFiles::write(dataPath() + QStringLiteral("Driver/TESSA/Settings"), "not a folder");
    QProcess p;
    start(p, {QStringLiteral("/S"), QStringLiteral("DATAPATH:") + dataPath()});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(p.exitCode(), 2);
    const QByteArray reason = "The dispenser cannot be connected: Cannot create the folder";
    const QByteArray errors = p.readAllStandardError();
    EXPECT_TRUE(errors.contains(reason)) << errors.toStdString();
    const QString logFolder = dataPath() + QStringLiteral("Driver/TESSA/Log/");
    QByteArray log;
    for (const QString &name : QDir(logFolder).entryList(QDir::Files))
        log += TestFiles::read(logFolder + name);
    EXPECT_TRUE(log.contains(reason)) << log.toStdString();
}

} // namespace
