// Drives the built program the way a shop system does: only through the files of its
// command folder, its markers and its activity log.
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

namespace {

// "SECTION/KEY" -> value, as another program would read the reply.
using Reply = QHash<QString, QString>;

Reply parseReply(const QByteArray &bytes)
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

bool waitFor(const std::function<bool()> &done, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    while (!done()) {
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
    return true;
}

class CommandProtocolRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const QString program = TestFiles::binDir() + QStringLiteral("/mixora");
        ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_DATA_HOME"), root.filePath(QStringLiteral("xdg")));
        const QString runtime = root.filePath(QStringLiteral("runtime"));
        QDir().mkpath(runtime);
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        station.setProcessEnvironment(env);
        prepareStation();
        // "/S": very silent, the protocol on and no operator at the station.
        station.start(program, {QStringLiteral("/S"), QStringLiteral("DATAPATH:") + dataPath()});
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

} // namespace

TEST_F(CommandProtocolRun, AnswersEveryCommandOnceAndQuits)
{
    struct Case
    {
        const char *file;
        const char *input;
        int result;
    };
    // In very silent mode, on the simulated machine that a fresh station gets.
    const Case cases[] = {
        {"MAIN\r\n", "MAIN", 0},
        {"RESET\r\n", "RESET", 0},
        {"VERSION\r\n", "VERSION", 0},
        {"PURGEALL\r\n", "PURGEALL", 0},
        {"PURGEIFALARM\r\n", "PURGEIFALARM", 0},
        {"PURGE\r\n2\r\nX\r\n99\r\n", "PURGE", 0},
        {"FILLUP\r\n1;2000\r\n", "FILLUP", 0},
        {"FILLUP\r\nnothing\r\n", "FILLUP", 1},
        {"GOSTANDBYMODE\r\n", "GOSTANDBYMODE", 0},
        // A Tessaro machine's status comes from its sensors, which stand-by leaves alone.
        {"READYTODISPENSE\r\n", "READYTODISPENSE", 0},
        {"GODISPENSEMODE\r\n", "GODISPENSEMODE", 0},
        {"readytodispense\r\n", "READYTODISPENSE", 0},
        {"PURGEAT\r\n1\r\n2\r\n1\r\n", "PURGEAT", 0},
        {"PURGEAT\r\n0\r\n2\r\n1\r\n", "PURGEAT", 128},
        {"PURGEAT\r\n1\r\nmuch\r\n1\r\n", "PURGEAT", 128},
        {"PURGEALLAT\r\n1\r\n1\r\n", "PURGEALLAT", 0},
        {"PURGEALLAT\r\n1\r\n", "PURGEALLAT", 128},
        {"GETFORMULA\r\n", "GETFORMULA", 8}, // no formula file waiting
        {"MAINTENANCE\r\n0\r\n", "MAINTENANCE", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        const Reply reply = send(c.file);
        ASSERT_FALSE(reply.isEmpty()) << "no reply";
        EXPECT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), QLatin1String(c.input));
        EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QString::number(c.result));
        EXPECT_EQ(reply.value(QStringLiteral("GENERAL/CANS")), QStringLiteral("0"));
    }
    EXPECT_TRUE(send("VERSION\r\n").value(QStringLiteral("GENERAL/DESCRIPTION")).startsWith(QStringLiteral("1.")));

    const Reply settings = send("settings\r\n");
    EXPECT_EQ(settings.value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("SETTINGS"));
    const int tanks = settings.value(QStringLiteral("CANISTERS/NUMBER")).toInt();
    ASSERT_GE(tanks, 12);
    EXPECT_TRUE(settings.contains(QStringLiteral("CANISTERS/01_CODE")));
    // Filled to 2000, less what the purges since then poured.
    const double level = settings.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    EXPECT_GT(level, 1900);
    EXPECT_LE(level, 2000);
    EXPECT_TRUE(settings.contains(QStringLiteral("CANISTERS/%1_TOPURGE").arg(tanks)));

    // Unknown and binary commands are taken away and never answered: once the next command
    // is answered and logged, neither left a reply or a log line.
    for (const QByteArray &bytes : {QByteArray("DANCE\r\n"), QByteArray("\x00\x01\xfe\xff", 4)}) {
        QFile::remove(output());
        place(bytes);
        EXPECT_EQ(send("VERSION\r\n").value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("VERSION"));
    }
    settleLog();
    EXPECT_EQ(loggedCommands(QStringLiteral("DANCE")), 0);

    // An empty file is no command yet: its writer, who created it and paused, then writes one.
    {
        QFile::remove(output());
        QFile writer(input());
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.close();
        QThread::msleep(1200);
        EXPECT_TRUE(QFileInfo::exists(input())) << "an empty command file was taken";
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("VERSION\r\n");
        writer.close();
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output()); }, 20000));
        EXPECT_EQ(parseReply(TestFiles::read(output())).value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("VERSION"));
    }

    // A writer that pauses far beyond the settle time while it writes in place is read whole:
    // the purge reaches the circuit of its last line, which a half-read file would not name.
    {
        QFile::remove(output());
        QFile writer(input());
        ASSERT_TRUE(writer.open(QIODevice::WriteOnly));
        writer.write("PUR");
        writer.flush();
        QThread::msleep(800);
        writer.write("GE\r\n2\r\n");
        writer.flush();
        QThread::msleep(800);
        writer.write("5\r\n");
        writer.close();
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output()); }, 20000));
        const Reply reply = parseReply(TestFiles::read(output()));
        EXPECT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("PURGE"));
        EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("0"));
        settleLog();
        EXPECT_TRUE(logText().contains("\tExternalCommand\tPURGE\tCircuit: 5; Result: 0")) << logText().right(400).toStdString();
    }

    // A command that arrives while another runs waits, with the processing marker held.
    QFile::remove(output());
    place("PURGEALL\r\n");
    place("VERSION\r\n");
    EXPECT_TRUE(QFileInfo::exists(processing()));
    ASSERT_TRUE(waitFor([&] {
        return parseReply(TestFiles::read(output())).value(QStringLiteral("GENERAL/INPUT")) == QLatin1String("VERSION");
    }, 20000));

    settleLog();
    const int before = loggedCommands(QStringLiteral("VERSION"));
    for (int i = 0; i < 200; ++i) {
        const Reply reply = send("VERSION\r\n");
        ASSERT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("VERSION")) << "command " << i;
    }
    settleLog();
    EXPECT_EQ(loggedCommands(QStringLiteral("VERSION")) - before, 200) << "each answered exactly once";

    const Reply quit = send("QUIT\r\n");
    EXPECT_EQ(quit.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("0"));
    ASSERT_TRUE(station.waitForFinished(20000));
    EXPECT_EQ(station.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(station.exitCode(), 0);
    EXPECT_FALSE(QFileInfo::exists(busyMarker()));
    EXPECT_FALSE(QFileInfo::exists(processing()));
}

namespace {

// A station nobody stands at, with a formula folder for "GETFORMULA" and, where the test asks
// for it, damaged stores: nothing it meets may open a window that waits for an answer.
class UnattendedRun : public CommandProtocolRun
{
protected:
    void prepareStation() override
    {
        TestFiles::write(appData() + QStringLiteral("ZOR_Config.Ini"),
                         "[Settings]\r\nExtPath=" + formulas().toUtf8() + "\r\nExtFileName=Formula.txt\r\n"
                         "ExtAdviseMessage=-1\r\n");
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

} // namespace

TEST_F(UnattendedRun, GetFormulaDosesAWholeFormulaAndRefusesAPartialOneWithoutABox)
{
    const Reply settings = send("SETTINGS\r\n");
    const QString code = settings.value(QStringLiteral("CANISTERS/01_CODE"));
    const double level = settings.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    ASSERT_FALSE(code.isEmpty());

    sendFormula("COLORANT=" + code.toUtf8() + ";5\r\n");
    Reply reply = send("GETFORMULA\r\n");
    settleLog();
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("0")) << logText().right(500).toStdString();
    double now = send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    EXPECT_NEAR(now, level - 5, 0.01);

    // One colorant the database does not know: no "not recognized" box waits for nobody, the
    // other colorant is not poured alone, and the station goes on answering.
    sendFormula("COLORANT=" + code.toUtf8() + ";5\r\nCOLORANT=ZZ9;1\r\n");
    reply = send("GETFORMULA\r\n");
    ASSERT_FALSE(reply.isEmpty()) << "the station stopped answering";
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("32"));
    EXPECT_NEAR(send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble(), now, 0.01);
    settleLog();
    EXPECT_TRUE(logText().contains("ZZ9")) << "the reason is not in the log";
}

TEST_F(DamagedUnattendedRun, DamagedStoresAreLoggedAndTheStationComesUp)
{
    EXPECT_EQ(send("VERSION\r\n").value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("VERSION"));
    settleLog();
    EXPECT_TRUE(logText().contains("\tUnattended\t")) << logText().right(600).toStdString();
}
