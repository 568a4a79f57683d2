/*
 * Starts the servers of a chain test, runs the shop database tool on them and gives the tests
 * their SQL access. SetUp goes from servers to head office to shops, because add-shop is refused
 * while head office is not initialised; the derived fixtures switch the later steps off by two
 * flags. tool() runs the program as a separate process whose environment tells it where the
 * services are, while dose() writes straight into a shop through a Sql.
 */
#include "ChainFixture.h"

#include <QFile>

#include <algorithm>
#include <cstdio>
#include <QUuid>

namespace ChainTest
{
namespace {

// Statements such as CHECKPOINT cannot be prepared.
bool run(QSqlQuery &q, const QString &sql, const QVariantList &binds)
{
    if (binds.isEmpty())
        return q.exec(sql);
    q.prepare(sql);
    for (const QVariant &v : binds)
        q.addBindValue(v);
    return q.exec();
}

} // namespace

// Qt keeps connections in a registry by name, and a second one of the same name would replace the
// first, so each gets a fresh UUID. The host is a folder, which libpq takes as the place of the
// server's socket. A failed open shows at the first statement.
Sql::Sql(const TestShopServer::PrivateServer &server)
    : m_name(QStringLiteral("chain-test-") + QUuid::createUuid().toString(QUuid::Id128))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_name);
    db.setHostName(server.folder());
    db.setPort(server.port());
    db.setUserName(QStringLiteral("mixora"));
    db.setDatabaseName(QStringLiteral("postgres"));
    db.setConnectOptions(QStringLiteral("connect_timeout=2"));
    db.open();
}

Sql::~Sql()
{
    // false keeps Qt from reopening a closed connection just to close it. removeDatabase needs the
    // connection out of use, so no query or copy from db() may outlive the Sql.
    QSqlDatabase::database(m_name, false).close();
    QSqlDatabase::removeDatabase(m_name);
}

QSqlDatabase Sql::db() const
{
    return QSqlDatabase::database(m_name, false);
}

bool Sql::exec(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db());
    const bool ok = run(q, sql, binds);
    EXPECT_TRUE(ok) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    return ok;
}

// Unlike exec(), it does not fail the test when the statement fails, so it can be polled inside
// waitFor; count() then sees 0.
QVariant Sql::value(const QString &sql, const QVariantList &binds)
{
    QSqlQuery q(db());
    if (!run(q, sql, binds) || !q.next())
        return {};
    return q.value(0);
}

// A fatal failure here or in addShop() makes GoogleTest skip the test's body, but TearDown still
// runs and prints the logs.
void Chain::SetUp()
{
    QString error;
    ASSERT_TRUE(m_servers.start(&error)) << error.toStdString();
    if (m_initHeadOffice) {
        const ToolRun init = tool({QStringLiteral("chain"), QStringLiteral("init-head-office")});
        ASSERT_EQ(init.code, 0) << init.err.toStdString();
    }
    if (m_addShops) {
        addShop(0);
        addShop(1);
    }
}

void Chain::TearDown()
{
    if (!HasFailure())
        return;
    // -1 stands for head office, so one loop covers it and the shops.
    for (int i = -1; i < m_servers.shopCount(); ++i) {
        TestShopServer::PrivateServer &server = i < 0 ? m_servers.headOffice() : m_servers.shop(i);
        QFile log(server.folder() + QStringLiteral("/server.log"));
        if (!log.open(QIODevice::ReadOnly))
            continue;
        const QList<QByteArray> lines = log.readAll().split('\n');
        std::fprintf(stderr, "--- %s, the end of its log:\n",
                     qPrintable(i < 0 ? ChainServers::headOfficeService() : ChainServers::shopService(i)));
        // Starts 25 entries before the end but not before the first: 100 entries start at 75, 10
        // at 0.
        for (qsizetype n = std::max<qsizetype>(0, lines.size() - 25); n < lines.size(); ++n)
            std::fprintf(stderr, "%s\n", lines[n].constData());
    }
}

ToolRun Chain::tool(const QStringList &arguments) const
{
    QProcess p;
    p.setProcessEnvironment(m_servers.toolEnvironment());
    // The caller's arguments come last, so a test can name another head office by giving the
    // option again.
    p.start(QStringLiteral(MIXORA_SHOPDB),
            QStringList{QStringLiteral("--head-office-service"), ChainServers::headOfficeService()} + arguments);
    // code stays -1 when the tool does not start or does not finish within 60 seconds, and a crash
    // gives -1 too, so none of these passes for an exit code.
    ToolRun r;
    if (!p.waitForFinished(60000))
        return r;
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromUtf8(p.readAllStandardOutput());
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

void Chain::addAdminService(const QString &name, const QString &connectionLine)
{
    QFile file(m_servers.toolEnvironment().value(QStringLiteral("PGSERVICEFILE")));
    ASSERT_TRUE(file.open(QIODevice::Append));
    QString entry = QStringLiteral("\n[%1]\n").arg(name);
    // Splits "host=h port=5" into one setting a line, as a service file wants them; a value with a
    // space in it would be torn apart.
    for (const QString &part : connectionLine.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        entry += part + QLatin1Char('\n');
    file.write(entry.toUtf8());
}

void Chain::addShop(int index)
{
    const ToolRun run = tool({QStringLiteral("chain"), QStringLiteral("add-shop"), QStringLiteral("--service"),
                              ChainServers::shopService(index), QStringLiteral("--name"), shopName(index)});
    ASSERT_EQ(run.code, 0) << run.out.toStdString() << run.err.toStdString();
}

void Chain::dose(TestShopServer::PrivateServer &server, const QString &station, int n, const QString &tag)
{
    Sql sql(server);
    for (int i = 0; i < n; ++i) {
        ASSERT_TRUE(sql.db().transaction());
        // Tag "a" at "Counter 1" gives "a-Counter 1-0", "a-Counter 1-1" and so on, so a second
        // call for the same server needs another tag or station.
        const QString uid = QStringLiteral("%1-%2-%3").arg(tag, station).arg(i);
        const QVariant id = sql.value(QStringLiteral("INSERT INTO dispenses (day, time, title, cans, formula, uid, station)"
                                                     " VALUES (46000, 0.5, 'Chain test', 1, '\\x00', ?, ?) RETURNING id"),
                                      {uid, station});
        ASSERT_TRUE(id.isValid()) << sql.db().lastError().text().toStdString();
        for (int line = 1; line <= 2; ++line)
            ASSERT_TRUE(sql.exec(QStringLiteral("INSERT INTO lines (dispense_id, can, line, colorant_id, required_cc,"
                                                " required_g, dispensed_cc, dispensed_g, difference, difference_pct,"
                                                " by_scale, to_dose, left_undosed) VALUES (?, 1, ?, 3, 1, 1, 1, 1, 0, 0,"
                                                " 0, 1, 0)"),
                                 {id, line}));
        ASSERT_TRUE(sql.db().commit());
    }
}

} // namespace ChainTest
