// Drives the built program the way a shop system does: only through the files of its
// command folder, its markers and its activity log.
#include "StationRun.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>

#include <sys/inotify.h>
#include <unistd.h>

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
        {"MAINTENANCE\r\n1\r\n", "MAINTENANCE", 0},
        // The machine's own windows are not opened where nobody could close them.
        {"CANISTERS\r\n", "CANISTERS", 0},
        {"MANUAL\r\n", "MANUAL", 0},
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

    // A command that arrives while another runs waits, with the processing marker held: the
    // kernel's record of the folder shows no moment without it until the second reply.
    {
        const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, QFile::encodeName(folder()).constData(), IN_DELETE | IN_MOVED_TO), 0);
        QFile::remove(output());
        place("PURGEALL\r\n");
        place("VERSION\r\n");
        // On a loaded machine this process may be held between the two commands for as long as
        // the first takes; then the second did not arrive while another ran, and the marker may go.
        const bool secondArrivedDuringFirst = !QFileInfo::exists(output());
        ASSERT_TRUE(waitFor([&] {
            return parseReply(TestFiles::read(output())).value(QStringLiteral("GENERAL/INPUT")) == QLatin1String("VERSION");
        }, 20000));
        alignas(inotify_event) char buffer[16384];
        int replies = 0;
        bool markerGone = false;
        for (ssize_t length; (length = ::read(watch, buffer, sizeof buffer)) > 0;)
            for (ssize_t at = 0; at < length && replies < 2;) {
                const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                const QByteArray name = event->len ? QByteArray(event->name) : QByteArray();
                if (name == "OUTPUT.dat" && (event->mask & IN_MOVED_TO))
                    ++replies;
                else if (name == "PROCESS.dat" && (event->mask & IN_DELETE))
                    markerGone = true;
            }
        ::close(watch);
        EXPECT_EQ(replies, 2);
        if (secondArrivedDuringFirst)
            EXPECT_FALSE(markerGone) << "PROCESS.dat vanished between the two commands";
    }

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

TEST_F(UnattendedRun, GetFormulaDosesAWholeFormulaAndRefusesAPartialOneWithoutABox)
{
    const Reply settings = send("SETTINGS\r\n");
    const QString code = settings.value(QStringLiteral("CANISTERS/01_CODE"));
    const double level = settings.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    ASSERT_FALSE(code.isEmpty());

    sendFormula("COLORANT=" + code.toUtf8() + ";5\r\n");
    Reply reply = send("GETFORMULA\r\n");
    // An "ABORT" that comes after the dose it was meant for is no command: it takes nothing
    // away, and the other program still finds that its can was dosed.
    place("ABORT\r\n");
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(input()); }, 20000));
    EXPECT_EQ(parseReply(TestFiles::read(output())).value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("GETFORMULA"))
        << "the answer was taken away";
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

// The station itself killed after the store took the dose of a GETFORMULA and before the rest
// of its record: the next start finishes that record, once, from the dose's journal.
TEST_F(UnattendedRun, AStationKilledAfterTheStoreFinishesTheRecordAtItsNextStart)
{
    const QString code = send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_CODE"));
    ASSERT_FALSE(code.isEmpty());
    ASSERT_FALSE(send("QUIT\r\n").isEmpty());
    ASSERT_TRUE(station.waitForFinished(20000));

    startStation(QStringLiteral("record-stored"));
    sendFormula("COLORANT=" + code.toUtf8() + ";5\r\n");
    place("GETFORMULA\r\n");
    ASSERT_TRUE(station.waitForFinished(30000)) << "the kill point was not reached";
    EXPECT_EQ(station.exitStatus(), QProcess::CrashExit);
    const QString journal = dataPath() + QStringLiteral("Report/Journal/");
    EXPECT_EQ(QDir(journal).entryList({QStringLiteral("*.ini")}, QDir::Files).size(), 1);
    EXPECT_FALSE(QFileInfo::exists(dataPath() + QStringLiteral("Report/LastDispense.txt")));

    startStation();
    settleLog();
    EXPECT_TRUE(QDir(journal).entryList({QStringLiteral("*.ini")}, QDir::Files).isEmpty());
    EXPECT_TRUE(QFileInfo::exists(dataPath() + QStringLiteral("Report/LastDispense.txt")));
    EXPECT_EQ(logText().count("\tDispenser\tEndFormula\t"), 1);
    EXPECT_TRUE(logText().contains("\tDispenser\tRecovered\t"));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("killed-station"));
        db.setDatabaseName(dataPath() + QStringLiteral("Report/Report.db"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT count(*) FROM dispenses")) && q.next());
        EXPECT_EQ(q.value(0).toInt(), 1) << "the dose is recorded once";
    }
    QSqlDatabase::removeDatabase(QStringLiteral("killed-station"));
}

TEST_F(DamagedUnattendedRun, DamagedStoresAreLoggedAndTheStationComesUp)
{
    EXPECT_EQ(send("VERSION\r\n").value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("VERSION"));
    settleLog();
    EXPECT_TRUE(logText().contains("\tUnattended\t")) << logText().right(600).toStdString();
}

// "ABORT" written while GETFORMULA doses stops the machine: the answer is 16 and the tank lost
// part of the formula, not all of it.
TEST_F(UnattendedRun, AbortStopsADoseHalfWay)
{
    const Reply settings = send("SETTINGS\r\n");
    const QString code = settings.value(QStringLiteral("CANISTERS/01_CODE"));
    const double level = settings.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    ASSERT_FALSE(code.isEmpty());
    sendFormula("COLORANT=" + code.toUtf8() + ";150\r\n"); // three seconds of pouring

    QFile::remove(output());
    place("GETFORMULA\r\n");
    QThread::msleep(600);
    place("ABORT\r\n");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output()); }, 20000));
    const Reply reply = parseReply(TestFiles::read(output()));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("GETFORMULA"));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("16"));
    ASSERT_FALSE(send("RESET\r\n").isEmpty());
    const double now = send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    EXPECT_LT(now, level);
    EXPECT_GT(now, level - 150);
    settleLog();
    EXPECT_EQ(loggedCommands(QStringLiteral("ABORT")), 0) << "ABORT is no command of its own";
}

namespace {

// A station driven by another program but not very silent ("/I"): formula files that arrive
// in its folder are dosed at once and answered with "FORMULA".
class FormulaFolderRun : public UnattendedRun
{
protected:
    void SetUp() override
    {
        mode = QStringLiteral("/I");
        extraSettings = "ExtEnable=-1\r\n";
        // The other program hears of a refusal from the answer; no box waits at the station.
        adviseMessage = "0";
        UnattendedRun::SetUp();
    }
};

} // namespace

// A formula with a colorant the database does not know is refused whole before a drop, and
// the answer says that no can was dosed (and which colorant), as "GETFORMULA" does.
TEST_F(FormulaFolderRun, AFormulaFileWithAnUnknownColorantIsAnsweredUndosed)
{
    const Reply settings = send("SETTINGS\r\n");
    const QString code = settings.value(QStringLiteral("CANISTERS/01_CODE"));
    const double level = settings.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    ASSERT_FALSE(code.isEmpty());

    QFile::remove(output());
    sendFormula("CANS=1\r\nCOLORANT=" + code.toUtf8() + ";4\r\nCOLORANT=ZZ9;1\r\n");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output()); }, 30000)) << logText().right(600).toStdString();
    const Reply reply = parseReply(TestFiles::read(output()));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("FORMULA"));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("1"));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/CANS")), QStringLiteral("0"));
    EXPECT_TRUE(reply.value(QStringLiteral("GENERAL/DESCRIPTION")).contains(QStringLiteral("ZZ9")));
    ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(formulas() + QStringLiteral("Formula.txt")); }, 10000));
    EXPECT_EQ(QDir(formulas() + QStringLiteral("Refused")).entryList(QDir::Files).size(), 1) << "set aside, not lost";
    EXPECT_NEAR(send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble(), level, 0.01);
}

TEST_F(FormulaFolderRun, AFormulaFileIsDosedOnceAndAnswered)
{
    const Reply settings = send("SETTINGS\r\n");
    const QString code = settings.value(QStringLiteral("CANISTERS/01_CODE"));
    const double level = settings.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble();
    ASSERT_FALSE(code.isEmpty());

    QFile::remove(output());
    sendFormula("CANS=1\r\nCOLORANT=" + code.toUtf8() + ";4\r\n");
    ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output()); }, 30000)) << logText().right(600).toStdString();
    const Reply reply = parseReply(TestFiles::read(output()));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), QStringLiteral("FORMULA"));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("0"));
    EXPECT_EQ(reply.value(QStringLiteral("GENERAL/CANS")), QStringLiteral("1"));
    EXPECT_FALSE(QFileInfo::exists(formulas() + QStringLiteral("Formula.txt")));
    EXPECT_NEAR(send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble(), level - 4, 0.01);
}
