#pragma once

// A station started as its own program and driven the way a shop system does: only through
// the files of its command folder, its markers and its activity log.
#include "support/TestFiles.h"

#include <QDate>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

#include <gtest/gtest.h>

// "SECTION/KEY" -> value, as another program would read the reply.
using Reply = QHash<QString, QString>;

inline Reply parseReply(const QByteArray &bytes)
{
    Reply reply;
    QString section;
    for (const QByteArray &raw : bytes.split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            section = line.mid(1, line.size() - 2).toUpper();
        else if (const qsizetype eq = line.indexOf(QLatin1Char('=')); eq > 0)
            reply.insert(section + QLatin1Char('/') + line.left(eq).trimmed().toUpper(), line.mid(eq + 1).trimmed());
    }
    return reply;
}

inline bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

// A station's own data and runtime folders below root, and no screen.
inline QProcessEnvironment stationEnvironment(const QTemporaryDir &root)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("xdg")));
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    QDir().mkpath(runtime);
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

class CommandProtocolRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString program = TestFiles::binDir() + QStringLiteral("/mixora");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        prepareStation();
        startStation();
    }
    // Starts the program on the station's folders; killAt names a step it kills itself at
    // (MIXORA_KILL_AT), for a test of what the next start makes of it.
    void startStation(const QString &killAt = QString())
    {
        const QString program = TestFiles::binDir() + QStringLiteral("/mixora");
        QProcessEnvironment env = stationEnvironment(root);
        env.remove(QStringLiteral("MIXORA_KILL_AT"));
        if (!killAt.isEmpty())
            env.insert(QStringLiteral("MIXORA_KILL_AT"), killAt);
        station.setProcessEnvironment(env);
        // "/S" by default: very silent, the protocol on and no operator at the station.
        station.start(program, {mode, QStringLiteral("DATAPATH:") + dataPath()});
        ASSERT_TRUE(station.waitForStarted(10000));
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(busyMarker()) || station.state() != QProcess::Running; }, 60000));
        ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(busyMarker()) || station.state() != QProcess::Running; }, 60000));
        ASSERT_EQ(station.state(), QProcess::Running) << station.readAllStandardError().toStdString();
        ASSERT_TRUE(QFileInfo(folder()).isDir());
    }
    void TearDown() override
    {
        if (station.state() != QProcess::NotRunning) {
            station.kill();
            station.waitForFinished(10000);
        }
    }

    // Files a shop puts in place before the station's start.
    virtual void prepareStation() {}
    QString mode = QStringLiteral("/S");

    QString dataPath() const { return root.filePath(QStringLiteral("station")) + QLatin1Char('/'); }
    QString appData() const { return dataPath() + QStringLiteral("MAIN/AppData/"); }
    QString shared() const { return root.filePath(QStringLiteral("xdg/ORVO_SW")) + QLatin1Char('/'); }
    QString folder() const { return shared() + QStringLiteral("ExtCommands/"); }
    QString input() const { return folder() + QStringLiteral("INPUT.dat"); }
    QString output() const { return folder() + QStringLiteral("OUTPUT.dat"); }
    QString processing() const { return folder() + QStringLiteral("PROCESS.dat"); }
    QString busyMarker() const { return shared() + QStringLiteral("MXITmp/0.bsy"); }

    // Places the command file in one step, as a careful writer does.
    void place(const QByteArray &bytes)
    {
        ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(input()); }, 20000)) << "the last command was never taken";
        const QString staging = folder() + QStringLiteral(".INPUT.dat.new");
        TestFiles::write(staging, bytes);
        ASSERT_TRUE(QFile::rename(staging, input()));
    }
    Reply send(const QByteArray &bytes)
    {
        QFile::remove(output());
        place(bytes);
        if (!waitFor([&] { return QFileInfo::exists(output()); }, 20000))
            return {};
        return parseReply(TestFiles::read(output()));
    }
    QByteArray logText() const
    {
        return TestFiles::read(dataPath() + QStringLiteral("Driver/TESSA/Log/")
                               + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".log"));
    }
    int loggedCommands(const QString &command) const
    {
        const QByteArray needle = QByteArray("\tExternalCommand\t") + command.toUtf8() + QByteArray("\t");
        return int(logText().count(needle));
    }
    // Commands run one after the other and each is logged before the next is taken: once a
    // "MAIN" sent now is logged, every command before it is.
    void settleLog()
    {
        const int mains = loggedCommands(QStringLiteral("MAIN"));
        ASSERT_FALSE(send("MAIN\r\n").isEmpty());
        ASSERT_TRUE(waitFor([&] { return loggedCommands(QStringLiteral("MAIN")) == mains + 1; }, 10000));
    }

    QTemporaryDir root;
    QProcess station;
};

// A station nobody stands at, with a formula folder for "GETFORMULA" and, where the test asks
// for it, damaged stores: nothing it meets may open a window that waits for an answer.
class UnattendedRun : public CommandProtocolRun
{
protected:
    void prepareStation() override
    {
        TestFiles::write(appData() + QStringLiteral("ZOR_Config.Ini"),
                         "[Settings]\r\nExtPath=" + formulas().toUtf8() + "\r\nExtFileName=Formula.txt\r\n"
                         "ExtAdviseMessage=" + adviseMessage + "\r\n" + extraSettings);
        QDir().mkpath(formulas());
        // The demo formula database, as the run script gives a new station.
        QProcess demo;
        demo.setProcessEnvironment(station.processEnvironment());
        demo.start(TestFiles::binDir() + QStringLiteral("/mixora-demodb"),
                   {QStringLiteral("--if-missing"), QStringLiteral("--formulas"), QStringLiteral("200"),
                    QStringLiteral("DATAPATH:") + dataPath()});
        ASSERT_TRUE(demo.waitForFinished(60000));
        ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();
        if (damagedStores) {
            TestFiles::write(appData() + QStringLiteral("Login.db"), QByteArray(4096, '\x5a'));
            TestFiles::write(dataPath() + QStringLiteral("Report/Report.db"), "SQLite format 3" + QByteArray(4000, '\x01'));
        }
    }
    QString formulas() const { return root.filePath(QStringLiteral("formulas")) + QLatin1Char('/'); }
    void sendFormula(const QByteArray &colorants)
    {
        TestFiles::write(formulas() + QStringLiteral(".Formula.txt"), "CODE=7\r\nBASE=IM-P\r\nCAN=1 L\r\n" + colorants);
        QFile::remove(formulas() + QStringLiteral("Formula.txt"));
        ASSERT_TRUE(QFile::rename(formulas() + QStringLiteral(".Formula.txt"), formulas() + QStringLiteral("Formula.txt")));
    }
    bool damagedStores = false;
    QByteArray extraSettings; // more lines of [Settings]
    QByteArray adviseMessage = "-1"; // ExtAdviseMessage: a box for unknown colorants where one may open
};

class DamagedUnattendedRun : public UnattendedRun
{
protected:
    void SetUp() override
    {
        damagedStores = true;
        UnattendedRun::SetUp();
    }
};
