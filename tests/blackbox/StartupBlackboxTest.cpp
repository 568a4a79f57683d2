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
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }
    static QString program() { return TestFiles::binDir() + QStringLiteral("/mixora"); }
    void start(QProcess &p, const QStringList &args)
    {
        p.setProcessEnvironment(env);
        p.start(program(), args);
        ASSERT_TRUE(p.waitForStarted(10000));
    }
    QString dataPath() const { return root.filePath(QStringLiteral("station")) + QLatin1Char('/'); }
    QString busyMarker() const { return root.filePath(QStringLiteral("xdg/ORVO_SW/MXITmp/0.bsy")); }

    QTemporaryDir root;
    QProcessEnvironment env;
};

TEST_F(ProgramRun, VersionAndHelpPrintAndExit)
{
    QProcess p;
    start(p, {QStringLiteral("--version")});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("Mixora 1."));

    QProcess h;
    start(h, {QStringLiteral("--help")});
    ASSERT_TRUE(h.waitForFinished(10000));
    EXPECT_TRUE(h.readAllStandardOutput().contains("DATAPATH:"));
}

TEST_F(ProgramRun, StartsHoldsTheBusyMarkerUntilReadyAndRefusesASecondCopy)
{
    QProcess first;
    start(first, {QStringLiteral("DATAPATH:") + dataPath()});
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
    EXPECT_EQ(first.state(), QProcess::Running);

    first.kill();
    first.waitForFinished(10000);
}

TEST_F(ProgramRun, DataFolderThatCannotBeCreatedEndsWithAMessage)
{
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

} // namespace
