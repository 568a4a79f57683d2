// The program itself on a shop database: what it doses is recorded on the shop's server under
// the station's name; with the server stopped it keeps dosing, and once the server is back
// every dose is there, once. (A dose of "GETFORMULA" carries no job number; the job numbers
// the server gives are tested with the dispense road itself.)
#include "StationRun.h"
#include "support/TestShopServer.h"

#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

class ShopRun : public UnattendedRun
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        for (const QString &part : server.connectionLine().split(QLatin1Char(' '), Qt::SkipEmptyParts))
            connection.insert(part.section(QLatin1Char('='), 0, 0), part.section(QLatin1Char('='), 1));
        extraSettings = "[ShopDatabase]\r\nEnabled=-1\r\nHost=" + connection.value(QStringLiteral("host")).toUtf8()
                        + "\r\nPort=" + connection.value(QStringLiteral("port")).toUtf8() + "\r\nDbName="
                        + connection.value(QStringLiteral("dbname")).toUtf8() + "\r\nUser="
                        + connection.value(QStringLiteral("user")).toUtf8() + "\r\nStation=Counter 1\r\n";
        UnattendedRun::SetUp();
    }

    // (station, dose id) of every dispense the server holds, in the order stored.
    QList<QPair<QString, QString>> serverRecords()
    {
        QList<QPair<QString, QString>> records;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("shop-look"));
            db.setHostName(connection.value(QStringLiteral("host")));
            db.setPort(connection.value(QStringLiteral("port")).toInt());
            db.setDatabaseName(connection.value(QStringLiteral("dbname")));
            db.setUserName(connection.value(QStringLiteral("user")));
            if (db.open()) {
                QSqlQuery q(db);
                if (q.exec(QStringLiteral("SELECT station, uid FROM dispenses ORDER BY id")))
                    while (q.next())
                        records.append({q.value(0).toString(), q.value(1).toString()});
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(QStringLiteral("shop-look"));
        return records;
    }

    QString dose(const QByteArray &code)
    {
        sendFormula("COLORANT=" + code + ";2\r\n");
        return send("GETFORMULA\r\n").value(QStringLiteral("GENERAL/RESULT"));
    }

    TestShopServer::PrivateServer server;
    QHash<QString, QString> connection;
};

TEST_F(ShopRun, DosesReachTheShopsServerAlsoThroughAStopOfTheServer)
{
    const QByteArray code = send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_CODE")).toUtf8();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(dose(code), QStringLiteral("0"));
    QList<QPair<QString, QString>> records = serverRecords();
    ASSERT_EQ(records.size(), 1) << logText().right(800).toStdString();
    EXPECT_EQ(records.at(0).first, QStringLiteral("Counter 1"));

    // The server stops: the station keeps dosing and keeps the record.
    ASSERT_TRUE(server.halt());
    ASSERT_EQ(dose(code), QStringLiteral("0")) << logText().right(800).toStdString();
    ASSERT_TRUE(server.resume());
    EXPECT_EQ(serverRecords().size(), 1);

    // Back: the next dose delivers the one that waited, and nothing is stored twice.
    ASSERT_EQ(dose(code), QStringLiteral("0"));
    ASSERT_TRUE(waitFor([&] { return serverRecords().size() >= 3; }, 20000)) << logText().right(800).toStdString();
    records = serverRecords();
    ASSERT_EQ(records.size(), 3);
    QStringList doses;
    for (const auto &record : records) {
        EXPECT_EQ(record.first, QStringLiteral("Counter 1"));
        doses << record.second;
    }
    doses.removeDuplicates();
    EXPECT_EQ(doses.size(), 3) << "a dose stored twice";
    EXPECT_TRUE(waitFor([&] { return QDir(dataPath() + QStringLiteral("Report/Pending")).entryList(QDir::Files).isEmpty(); }, 10000));
}

} // namespace

namespace {

// The same station with a short bound on its shop calls, for a server that stops answering.
class StalledShopRun : public ShopRun
{
protected:
    void SetUp() override
    {
        qputenv("MIXORA_SHOP_CALL_BOUND_MS", "800");
        ShopRun::SetUp();
    }
    void TearDown() override
    {
        ShopRun::TearDown();
        qunsetenv("MIXORA_SHOP_CALL_BOUND_MS");
    }
};

} // namespace

// A server that stops answering without refusing (SIGSTOP): every GETFORMULA is still answered,
// and once the server runs again the station's own probe delivers every dose, once.
TEST_F(StalledShopRun, AStoppedServerHoldsNoCommandAndEveryDoseArrivesOnce)
{
    const QByteArray code = send("SETTINGS\r\n").value(QStringLiteral("CANISTERS/01_CODE")).toUtf8();
    ASSERT_FALSE(code.isEmpty());
    ASSERT_EQ(dose(code), QStringLiteral("0"));

    ASSERT_TRUE(server.freeze());
    for (int n = 0; n < 3; ++n)
        ASSERT_EQ(dose(code), QStringLiteral("0")) << logText().right(800).toStdString();
    EXPECT_FALSE(send("VERSION\r\n").isEmpty()) << "the station answers other commands meanwhile";
    ASSERT_TRUE(server.thaw());

    ASSERT_TRUE(waitFor([&] { return serverRecords().size() >= 4; }, 30000)) << logText().right(800).toStdString();
    QStringList doses;
    for (const auto &record : serverRecords())
        doses << record.second;
    EXPECT_EQ(doses.size(), 4);
    doses.removeDuplicates();
    EXPECT_EQ(doses.size(), 4) << "a dose stored twice";
    EXPECT_TRUE(waitFor([&] { return QDir(dataPath() + QStringLiteral("Report/Pending")).entryList(QDir::Files).isEmpty(); }, 10000));
    EXPECT_TRUE(QDir(dataPath() + QStringLiteral("Report/Journal")).entryList({QStringLiteral("*.ini")}, QDir::Files).isEmpty());
    // The station logs the delivery after the records are on the server and out of Pending/.
    EXPECT_TRUE(waitFor([&] { return logText().contains("3 dispense(s) that waited are stored"); }, 10000))
        << logText().right(800).toStdString();
}
