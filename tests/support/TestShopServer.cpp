/*
 * Gives tests PostgreSQL databases in two ways. freshDatabase() creates a database with a name of
 * its own on the shared server that the environment names, while PrivateServer drives one server
 * through the pg-test-server script. Both hand out a connection line of key=value parts. A
 * PrivateServer needs a successful start() before its line, port or other actions mean anything,
 * and its destructor stops it.
 */
#include "TestShopServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QUuid>

namespace TestShopServer
{

QString connectionLine()
{
    return qEnvironmentVariable("MIXORA_TEST_PG").trimmed();
}

QString freshDatabase(QString *error)
{
    const QString line = connectionLine();
    if (line.isEmpty()) {
        *error = QStringLiteral("no test server");
        return {};
    }
    // Sixteen hex digits of a random UUID keep tests that run at the same time apart. The name
    // holds only lower-case letters, digits and underscores, so it can stand unquoted in the SQL
    // below.
    const QString name = QStringLiteral("mixora_t_") + QUuid::createUuid().toString(QUuid::Id128).left(16);
    const QString connection = QStringLiteral("test-admin-") + name;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        for (const QString &part : line.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            const QString key = part.section(QLatin1Char('='), 0, 0);
            // Takes everything after the first equals sign, so a value may contain further ones;
            // it may not contain a blank, since the line is split there.
            const QString value = part.section(QLatin1Char('='), 1);
            if (key == QLatin1String("host"))
                db.setHostName(value);
            else if (key == QLatin1String("port"))
                db.setPort(value.toInt());
            else if (key == QLatin1String("user"))
                db.setUserName(value);
            else if (key == QLatin1String("dbname"))
                db.setDatabaseName(value);
        }
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            ok = q.exec(QStringLiteral("CREATE DATABASE ") + name);
            if (!ok)
                *error = q.lastError().text();
        }
        db.close();
    }
    // Qt wants no QSqlDatabase or QSqlQuery left on a connection when it is removed, which is why
    // both live in the block above.
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return {};
    QString out = line;
    out.replace(QStringLiteral("dbname=postgres"), QStringLiteral("dbname=") + name);
    if (!out.contains(QStringLiteral("dbname=")))
        out += QStringLiteral(" dbname=") + name;
    return out;
}

PrivateServer::PrivateServer() = default;

PrivateServer::~PrivateServer()
{
    // The folder name is empty before start() and after a failed one, so only a started server is
    // stopped. This happens before m_parent is destroyed and deletes the files.
    if (!m_dir.isEmpty()) {
        QString ignored;
        run(QStringLiteral("stop"), &ignored);
    }
}

// Blocks until the script ends, for 60 seconds at most. *output gets what it printed: standard
// output after exit code 0, standard error otherwise.
bool PrivateServer::run(const QString &action, QString *output)
{
    QProcess p;
    p.setProcessEnvironment(m_environment);
    p.start(QStringLiteral("bash"), { QStringLiteral(MIXORA_SOURCE_DIR "/scripts/pg-test-server"), action, m_dir });
    if (!p.waitForFinished(60000)) {
        *output = QStringLiteral("pg-test-server did not finish");
        return false;
    }
    *output = QString::fromUtf8(p.exitCode() == 0 ? p.readAllStandardOutput() : p.readAllStandardError()).trimmed();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

bool PrivateServer::start(QString *error)
{
    // The server may run as another user (the tests run as root in CI), who must reach the folder.
    m_parent = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/mixora-pg-XXXXXX"));
    // Others may pass through the folder to a path they know, but cannot list it.
    QFile::setPermissions(
        m_parent->path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther);
    m_dir = m_parent->path() + QStringLiteral("/pg");
    QString output;
    if (!run(QStringLiteral("start"), &output)) {
        *error = output;
        m_dir.clear();
        return false;
    }
    // On success the script's output is the connection line, which tcpLine() and port() take apart
    // later.
    m_line = output;
    return true;
}

// The folder and the line are kept, so resume() can bring back the same server.
bool PrivateServer::halt()
{
    QString ignored;
    return run(QStringLiteral("halt"), &ignored);
}

bool PrivateServer::resume()
{
    QString ignored;
    return run(QStringLiteral("resume"), &ignored);
}

bool PrivateServer::freeze()
{
    QString ignored;
    return run(QStringLiteral("freeze"), &ignored);
}

bool PrivateServer::thaw()
{
    QString ignored;
    return run(QStringLiteral("thaw"), &ignored);
}

QString PrivateServer::tcpLine() const
{
    QString line = m_line;
    return line.replace(QRegularExpression(QStringLiteral("host=\\S+")), QStringLiteral("host=127.0.0.1"));
}

int PrivateServer::port() const
{
    // Without a port in the line, as before start(), the capture is empty and the result is 0.
    const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("port=(\\d+)")).match(m_line);
    return m.captured(1).toInt();
}

} // namespace TestShopServer
