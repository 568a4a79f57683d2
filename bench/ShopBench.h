#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// The shop figures run against the server bench/run starts for them (MIXORA_BENCH_PG, a libpq
// connection line). Each figure works in a database of its own on that server.
inline QString benchServerLine()
{
    return qEnvironmentVariable("MIXORA_BENCH_PG");
}

// The connection line of database `name` on the bench server, created when missing; with
// `fresh` it is emptied first. Empty on failure, with the reason in *error.
inline QString benchShopDatabase(const QString &name, bool fresh, QString *error)
{
    const QString line = benchServerLine();
    if (line.isEmpty()) {
        *error = QStringLiteral("MIXORA_BENCH_PG is not set: bench/run starts the server of the shop figures");
        return {};
    }
    ShopDbSettings admin = ShopDbSettings::fromConnectionLine(line);
    const QString connection = QStringLiteral("bench_admin_") + name;
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
        db.setHostName(admin.host);
        db.setPort(admin.port);
        db.setUserName(admin.user);
        db.setDatabaseName(admin.dbName.isEmpty() ? QStringLiteral("postgres") : admin.dbName);
        if (!db.open()) {
            *error = db.lastError().text();
        } else {
            QSqlQuery q(db);
            // Database names cannot be bound; these are the benchmarks' own.
            if (fresh && !q.exec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name))) {
                *error = q.lastError().text();
            } else if (!q.exec(QStringLiteral("SELECT 1 FROM pg_database WHERE datname = '%1'").arg(name))) {
                *error = q.lastError().text();
            } else if (!q.next() && !q.exec(QStringLiteral("CREATE DATABASE %1").arg(name))) {
                *error = q.lastError().text();
            } else {
                ok = true;
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return {};
    admin.dbName = name;
    return admin.connectionLine();
}

// Station processes (bench/shop_station) started together: each says "ready" once set up, and
// all start their work on one "go", so that they really meet at the server.
class BenchStations
{
public:
    // Starts `count` stations with these arguments after their station name ("S01"...); false
    // with *error when one does not get ready.
    bool start(int count, const QString &mode, const QStringList &args, QString *error)
    {
        const QString program = qEnvironmentVariable("MIXORA_BIN_DIR") + QStringLiteral("/shop_bench_station");
        for (int i = 1; i <= count; ++i) {
            auto p = std::make_unique<QProcess>();
            p->setProcessChannelMode(QProcess::SeparateChannels);
            QStringList all{mode, QStringLiteral("S%1").arg(i, 2, 10, QLatin1Char('0'))};
            all += args;
            p->start(program, all);
            m_processes.push_back(std::move(p));
        }
        for (auto &p : m_processes) {
            if (!p->waitForStarted(-1)) {
                *error = program + QStringLiteral(": ") + p->errorString();
                return false;
            }
            while (!p->canReadLine()) {
                if (!p->waitForReadyRead(-1)) {
                    *error = QStringLiteral("a station did not get ready: ")
                             + QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
                    return false;
                }
            }
            const QByteArray first = p->readLine().trimmed();
            if (first != "ready") {
                *error = QStringLiteral("a station did not get ready: ") + QString::fromLocal8Bit(first);
                return false;
            }
        }
        return true;
    }

    void go()
    {
        for (auto &p : m_processes)
            p->write("go\n");
        for (auto &p : m_processes)
            p->waitForBytesWritten(-1);
    }

    // Waits for every station; each one's output lines (after "ready"). False with *error when
    // one failed.
    bool finish(std::vector<QStringList> *outputs, QString *error)
    {
        bool ok = true;
        for (auto &p : m_processes) {
            p->waitForFinished(-1);
            outputs->push_back(QString::fromLocal8Bit(p->readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts));
            if (ok && (p->exitStatus() != QProcess::NormalExit || p->exitCode() != 0)) {
                *error = QStringLiteral("a station failed: ")
                         + QString::fromLocal8Bit(p->readAllStandardError()).trimmed();
                ok = false;
            }
        }
        return ok;
    }

    ~BenchStations()
    {
        for (auto &p : m_processes) {
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(-1);
            }
        }
    }

private:
    std::vector<std::unique_ptr<QProcess>> m_processes;
};
