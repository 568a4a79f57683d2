// A shop system that writes a thousand commands, some by rename and some in place with pauses
// inside the write, while another program drops two hundred formulas into the queue's intake
// folder the same two ways, and a few formulas are dosed meanwhile: every command is answered
// once, every formula is queued once, and nothing is read half.
#include "StationRun.h"

#include <QFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>

#include <atomic>
#include <random>
#include <thread>

namespace {

class StressRun : public UnattendedRun
{
protected:
    void prepareStation() override
    {
        UnattendedRun::prepareStation();
        QDir().mkpath(intake());
    }
    QString intake() const { return dataPath() + QStringLiteral("MAIN/DispQueue/DBExtToProcess/"); }
};

// Written in place, in pieces, with pauses between them; now and then one far longer than any
// settle time, the file held open all along.
void writeInPieces(const QString &path, const QByteArray &bytes, std::mt19937 &random, int longestPiece, int longPauseOneIn)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    std::uniform_int_distribution<int> cut(1, longestPiece);
    std::uniform_int_distribution<int> pause(0, 20);
    std::uniform_int_distribution<int> rare(0, longPauseOneIn - 1);
    for (qsizetype at = 0; at < bytes.size();) {
        const qsizetype piece = qMin<qsizetype>(cut(random), bytes.size() - at);
        file.write(bytes.mid(at, piece));
        file.flush();
        at += piece;
        QThread::msleep(rare(random) == 0 ? 700 : pause(random));
    }
}

void writeByRename(const QString &path, const QByteArray &bytes)
{
    const QString staging = QFileInfo(path).path() + QStringLiteral("/.") + QFileInfo(path).fileName() + QStringLiteral(".part");
    TestFiles::write(staging, bytes);
    QFile::rename(staging, path);
}

} // namespace

TEST_F(StressRun, EveryCommandIsAnsweredOnceAndEveryFormulaQueuedOnce)
{
    const unsigned seed = std::random_device {}();
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    std::mt19937 random(seed);

    const QString code = send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_CODE"));
    ASSERT_FALSE(code.isEmpty());

    // The other program: two hundred formulas, half of them written in place with pauses.
    std::atomic<bool> dropped {false};
    std::thread dropper([&, seed] {
        std::mt19937 own(seed + 1);
        std::uniform_int_distribution<int> gap(0, 30);
        for (int i = 0; i < 200; ++i) {
            const QString path = intake() + QStringLiteral("order%1.txt").arg(i, 3, 10, QLatin1Char('0'));
            const QByteArray text = QStringLiteral("CODE=Q%1\r\nBASE=IM-P\r\nCAN=1 L\r\nCANS=3\r\nCOLORANT=%2;1\r\n")
                                        .arg(i, 3, 10, QLatin1Char('0'))
                                        .arg(code)
                                        .toUtf8();
            if (i % 2)
                writeInPieces(path, text, own, 16, 40);
            else
                writeByRename(path, text);
            QThread::msleep(gap(own));
        }
        dropped = true;
    });

    QHash<QString, int> sent;
    std::uniform_int_distribution<int> kind(0, 99);
    // Well above the reserve, so that the doses in between always find their colorant.
    std::uniform_int_distribution<int> level(1000, 2000);
    for (int i = 0; i < 1000 && !HasFatalFailure(); ++i) {
        QByteArray file;
        QString command;
        int expectedLevel = -1;
        const int k = kind(random);
        if (i % 333 == 100) {
            sendFormula("COLORANT=" + code.toUtf8() + ";0.5\r\n");
            command = QStringLiteral("GETFORMULA"); // dosed while formulas keep arriving
            file = "GETFORMULA\r\n";
        } else if (k < 60) {
            command = QStringLiteral("VERSION");
            file = "VERSION\r\n";
        } else if (k < 80) {
            expectedLevel = level(random);
            command = QStringLiteral("FILLUP");
            file = "FILLUP\r\n1;" + QByteArray::number(expectedLevel) + "\r\n";
        } else {
            command = QStringLiteral("READYTODISPENSE");
            file = "READYTODISPENSE\r\n";
        }
        ASSERT_TRUE(waitFor([&] { return !QFileInfo::exists(input()); }, 20000)) << "command " << i << " never taken";
        QFile::remove(output());
        if (k % 33 == 7)
            writeInPieces(input(), file, random, 6, 10);
        else
            writeByRename(input(), file);
        ASSERT_TRUE(waitFor([&] { return QFileInfo::exists(output()); }, 20000)) << "no reply to command " << i;
        const Reply reply = parseReply(TestFiles::read(output()));
        ASSERT_EQ(reply.value(QStringLiteral("GENERAL/INPUT")), command) << "command " << i;
        if (command == QLatin1String("GETFORMULA")) {
            EXPECT_EQ(reply.value(QStringLiteral("GENERAL/RESULT")), QStringLiteral("0")) << "command " << i;
        }
        // The loaded formula stays held (and PROCESS.dat with it) until the program says RESET.
        if (command == QLatin1String("GETFORMULA"))
            send("RESET\r\n");
        ++sent[command];
        if (expectedLevel >= 0 && i % 10 == 0) {
            const Reply tanks = send("SETTINGS\r\n");
            EXPECT_EQ(tanks.value(QStringLiteral("CANISTERS/01_LEVEL")).toDouble(), expectedLevel) << "command " << i;
            ++sent[QStringLiteral("SETTINGS")];
        }
    }
    dropper.join();
    ASSERT_TRUE(dropped);

    settleLog();
    for (auto it = sent.cbegin(); it != sent.cend(); ++it)
        EXPECT_EQ(loggedCommands(it.key()), it.value() + (it.key() == QLatin1String("SETTINGS") ? 1 : 0))
            << it.key().toStdString() << " answered other than once";

    // Every formula queued once and whole: three cans each, no file left or refused.
    ASSERT_TRUE(waitFor([&] { return QDir(intake()).entryList(QDir::Files).isEmpty(); }, 30000))
        << QDir(intake()).entryList(QDir::Files).join(u' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(intake() + QStringLiteral("Refused")));
    // The queue is read once the station took the last file: its store has committed by then.
    settleLog();
    QSet<QString> names;
    int rows = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("stress-queue"));
        db.setDatabaseName(dataPath() + QStringLiteral("MAIN/DispQueue/Queue.db"));
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        ASSERT_TRUE(q.exec(QStringLiteral("SELECT name, cans FROM entries")));
        while (q.next()) {
            ++rows;
            names.insert(q.value(0).toString());
            EXPECT_EQ(q.value(1).toInt(), 3) << q.value(0).toString().toStdString() << " was read half";
        }
    }
    QSqlDatabase::removeDatabase(QStringLiteral("stress-queue"));
    EXPECT_EQ(rows, 200);
    EXPECT_EQ(names.size(), 200);
}
