/*
 * Runs a head office and its shops as separate private PostgreSQL servers on one machine, ready to
 * be joined by logical replication. start() launches the servers with shared settings, gives each
 * the replication role, and then writes the files through which they are found by service name.
 * There are two service files with the same names in them: one leads the test's tools in as
 * administrator, the other leads the servers to each other as the replication role.
 * toolEnvironment() picks the first, and waitFor() lets a test wait for replication to catch up.
 */
#include "ChainServers.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QUuid>

#include <pwd.h>
#include <unistd.h>

namespace {

// What makes a server a member of a chain, and quick to catch up in a test: a subscription
// whose publisher was away tries again after wal_retrieve_retry_interval (5 s by default).
const char *const Settings = "wal_level = logical\n"
                             "max_replication_slots = 24\n"
                             "max_wal_senders = 24\n"
                             "max_logical_replication_workers = 16\n"
                             "max_worker_processes = 24\n"
                             "max_slot_wal_keep_size = 64MB\n"
                             "wal_retrieve_retry_interval = 200ms\n"
                             "wal_receiver_status_interval = 1s\n"
                             "wal_writer_delay = 10ms\n"
                             "shared_buffers = 16MB\n";
// The replication role must give its password over TCP: trust would hide a subscription that
// could not log in on a real chain.
const char *const Hba = "host all mixora_chain 127.0.0.1/32 scram-sha-256";

// A short write counts as a failure, and whatever the file held before is dropped.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(data) == data.size();
}

// The servers run as "postgres" when the tests run as root, and libpq reads only a password
// file that its user owns with no rights for others.
void giveToServers(const QString &path)
{
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    if (::geteuid() != 0)
        return;
    // Falls back to "nobody" where there is no "postgres" user. If neither exists the file keeps
    // its owner, and a failed chown gives a warning without stopping the start.
    const passwd *owner = ::getpwnam("postgres");
    if (!owner)
        owner = ::getpwnam("nobody");
    if (owner && ::chown(QFile::encodeName(path).constData(), owner->pw_uid, owner->pw_gid) != 0)
        qWarning("cannot give %s to the servers' user", qPrintable(path));
}

// Reads one value from a line of key=value parts: "port" in "host=/tmp/a port=5433" gives "5433".
// The "=" is part of the match, so "host" does not pick up "hostaddr". A value ends at the next
// space, and a missing key gives an empty string.
QString lineValue(const QString &line, const QString &key)
{
    for (const QString &part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        if (part.startsWith(key + QLatin1Char('=')))
            return part.mid(key.size() + 1);
    return {};
}

bool createReplicationRole(const QString &line, QString *error)
{
    const QString name = QStringLiteral("chain-setup-") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // The inner block is there so that db and the query are gone before removeDatabase(); Qt
        // warns that a connection is still in use if a handle to it remains.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
        db.setHostName(lineValue(line, QStringLiteral("host")));
        db.setPort(lineValue(line, QStringLiteral("port")).toInt());
        db.setUserName(QStringLiteral("mixora"));
        db.setDatabaseName(QStringLiteral("postgres"));
        if (db.open()) {
            QSqlQuery q(db);
            // As the administrator does before the chain commands (createuser --replication --pwprompt).
            ok = q.exec(QStringLiteral("CREATE ROLE mixora_chain LOGIN REPLICATION PASSWORD '%1'")
                            .arg(ChainServers::replicationPassword()));
            if (!ok)
                *error = q.lastError().text();
        } else {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

} // namespace

ChainServers::ChainServers(int shops)
{
    // The bound is inclusive because index 0 is head office: three shops make four servers, with
    // shop 0 at index 1.
    for (int i = 0; i <= shops; ++i)
        m_servers.push_back(std::make_unique<TestShopServer::PrivateServer>());
}

ChainServers::~ChainServers() = default;

bool ChainServers::start(QString *error)
{
    m_folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mixora-chain-XXXXXX"));
    // The temporary folder starts out open to its owner alone. Execute rights for the others let
    // servers that run as another user reach a file by its full path, without being able to list
    // the folder.
    QFile::setPermissions(m_folder->path(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    const QString serverServices = m_folder->filePath(QStringLiteral("server-services.conf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PG_TEST_SERVER_CONF"), QString::fromLatin1(Settings));
    environment.insert(QStringLiteral("PG_TEST_SERVER_HBA"), QString::fromLatin1(Hba));
    // The servers get the path before the file exists. It is written further down, once they have
    // all started and their ports can be put in; libpq reads it when a connection names a service.
    environment.insert(QStringLiteral("PGSERVICEFILE"), serverServices);
    // Keeps a password file set in the caller's environment from reaching the servers.
    environment.remove(QStringLiteral("PGPASSFILE"));
    for (auto &server : m_servers) {
        server->setEnvironment(environment);
        if (!server->start(error))
            return false;
        if (!createReplicationRole(server->connectionLine(), error))
            return false;
    }
    const QString passfile = m_folder->filePath(QStringLiteral("server-pgpass"));
    QByteArray admin;
    QByteArray servers;
    for (size_t i = 0; i < m_servers.size(); ++i) {
        const QString service = i == 0 ? headOfficeService() : shopService(int(i) - 1);
        const TestShopServer::PrivateServer &server = *m_servers[i];
        // The host is the server's folder, which libpq takes as a socket directory when it begins
        // with a slash. The tools thus connect as mixora without going over TCP.
        admin += QStringLiteral("[%1]\nhost=%2\nport=%3\nuser=mixora\ndbname=postgres\n\n")
                     .arg(service, server.folder())
                     .arg(server.port())
                     .toUtf8();
        // The same service name over TCP, where the Hba line asks mixora_chain for its password.
        // The short timeout, in seconds, keeps an attempt to reach a silent server from hanging
        // for long.
        servers += QStringLiteral("[%1]\nhost=127.0.0.1\nport=%2\nuser=mixora_chain\ndbname=postgres\npassfile=%3\n"
                                  "connect_timeout=2\n\n")
                       .arg(service)
                       .arg(server.port())
                       .arg(passfile)
                       .toUtf8();
    }
    // The stars in the password line match any port and any database, so one line serves all the
    // servers.
    if (!writeFile(m_folder->filePath(QStringLiteral("admin-services.conf")), admin)
        || !writeFile(serverServices, servers)
        || !writeFile(passfile, QStringLiteral("127.0.0.1:*:*:mixora_chain:%1\n").arg(replicationPassword()).toUtf8())) {
        *error = QStringLiteral("cannot write the service and password files in %1").arg(m_folder->path());
        return false;
    }
    giveToServers(passfile);
    // This file holds the path of the password file but not the password, so it can stay readable
    // for whichever user the servers run as.
    QFile::setPermissions(serverServices, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    return true;
}

// Call start() first, since it creates the folder that the path is taken from.
QProcessEnvironment ChainServers::toolEnvironment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PGSERVICEFILE"), m_folder->filePath(QStringLiteral("admin-services.conf")));
    environment.remove(QStringLiteral("PGPASSFILE"));
    return environment;
}

// The check runs at least once, even with a bound of 0, and once more after the last pause. The
// wait can therefore outlast boundMs by a pause and the time the check takes. It blocks the
// thread, so Qt events are not handled between checks.
bool ChainServers::waitFor(const std::function<bool()> &check, int boundMs)
{
    QElapsedTimer took;
    took.start();
    while (!check()) {
        if (took.elapsed() > boundMs)
            return false;
        QThread::msleep(50);
    }
    return true;
}
