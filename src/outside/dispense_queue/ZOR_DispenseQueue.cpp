#include "outside/dispense_queue/ZOR_DispenseQueue.h"

#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/Formula.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QCryptographicHash>

#include <algorithm>

#include <sys/stat.h>
#include <atomic>

namespace {
// 2: the intake table, which remembers the dropped files already taken.
constexpr int SchemaVersion = 2;
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS entries (number INTEGER PRIMARY KEY AUTOINCREMENT, kind INTEGER NOT NULL,"
    " name TEXT NOT NULL DEFAULT '', priority INTEGER NOT NULL DEFAULT 0, cans INTEGER NOT NULL DEFAULT 1,"
    " dosed_cans INTEGER NOT NULL DEFAULT 0, comment TEXT NOT NULL DEFAULT '', created REAL NOT NULL DEFAULT 0,"
    " expiry REAL NOT NULL DEFAULT 0, formula_id INTEGER NOT NULL DEFAULT 0, can_id INTEGER NOT NULL DEFAULT 0,"
    " selections TEXT NOT NULL DEFAULT '[]', file_name TEXT NOT NULL DEFAULT '', file_data BLOB,"
    " id_value INTEGER NOT NULL DEFAULT 0)",
    // A dropped file is deleted only after its entry is committed; a crash in between leaves it
    // in the folder, and this row tells the next pass that it is already in the queue.
    "CREATE TABLE IF NOT EXISTS intake (name TEXT NOT NULL, identity TEXT NOT NULL, taken REAL NOT NULL,"
    " PRIMARY KEY (name, identity))",
};
// How long the intake remembers a taken file whose deletion may have been cut short.
constexpr double IntakeMemoryDays = 30;

std::atomic<int> s_connections {0};

// A null text would bind as NULL.
QString notNull(const QString &text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

double now()
{
    return FormulaDb::toOleDate(QDateTime::currentDateTime());
}
} // namespace

ZOR_DispenseQueue::ZOR_DispenseQueue()
    : m_connection(QStringLiteral("DispenseQueue_%1").arg(++s_connections))
{
}

ZOR_DispenseQueue::~ZOR_DispenseQueue()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    {
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool ZOR_DispenseQueue::fail(const QString &error)
{
    m_error = error;
    return false;
}

bool ZOR_DispenseQueue::open(const QString &folder)
{
    m_folder = folder;
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("Cannot create the queue folder ") + folder);
    QSqlDatabase db = QSqlDatabase::contains(m_connection)
                          ? QSqlDatabase::database(m_connection, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.close();
    db.setDatabaseName(QDir(folder).filePath(QStringLiteral("Queue.db")));
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=3000"));
    if (!db.open())
        return fail(db.lastError().text());
    QSqlQuery q(db);
    q.exec(QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!q.exec(QStringLiteral("PRAGMA user_version")) || !q.next())
        return fail(q.lastError().text());
    const int version = q.value(0).toInt();
    if (version > SchemaVersion)
        return fail(QStringLiteral("The queue was written by a newer program (version %1)").arg(version));
    if (version < SchemaVersion) {
        db.transaction();
        for (const char *statement : kSchema)
            if (!q.exec(QString::fromLatin1(statement))) {
                const QString error = q.lastError().text();
                db.rollback();
                return fail(error);
            }
        if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(SchemaVersion)) || !db.commit()) {
            db.rollback();
            return fail(db.lastError().text());
        }
    }
    return reload();
}

QueueEntry ZOR_DispenseQueue::entry(int position) const
{
    if (position < 1 || position > m_entries.size())
        return {};
    return m_entries.at(position - 1);
}

int ZOR_DispenseQueue::currentPosition() const
{
    for (int i = 0; i < m_entries.size(); ++i)
        if (m_entries.at(i).number == m_currentNumber)
            return i + 1;
    return 0;
}

void ZOR_DispenseQueue::setCurrentPosition(int position)
{
    m_currentNumber = entry(position).number;
}

QByteArray ZOR_DispenseQueue::fileData(qint64 number) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT file_data FROM entries WHERE number = ?"));
    q.addBindValue(number);
    if (!q.exec() || !q.next())
        return {};
    return q.value(0).toByteArray();
}

bool ZOR_DispenseQueue::reload()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (!db.isOpen())
        return fail(QStringLiteral("The queue is not open"));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT number, kind, name, priority, cans, dosed_cans, comment, created, expiry,"
                               " formula_id, can_id, selections, file_name, id_value FROM entries")))
        return fail(q.lastError().text());
    QList<QueueEntry> entries;
    while (q.next()) {
        QueueEntry e;
        e.number = q.value(0).toLongLong();
        e.kind = q.value(1).toInt();
        e.name = q.value(2).toString();
        e.priority = q.value(3).toInt();
        e.cans = q.value(4).toInt();
        e.dosedCans = q.value(5).toInt();
        e.comment = q.value(6).toString();
        e.created = q.value(7).toDouble();
        e.expiry = q.value(8).toDouble();
        e.formulaId = q.value(9).toLongLong();
        e.canId = q.value(10).toInt();
        const QJsonArray selections = QJsonDocument::fromJson(q.value(11).toByteArray()).array();
        for (const QJsonValue &v : selections)
            e.selections.append({v.toObject().value(QStringLiteral("id")).toString(),
                                 v.toObject().value(QStringLiteral("name")).toString()});
        e.fileName = q.value(12).toString();
        e.idValue = q.value(13).toLongLong();
        entries.append(e);
    }
    m_entries = entries;
    sortEntries();
    m_error.clear();
    return true;
}

void ZOR_DispenseQueue::sortEntries()
{
    std::stable_sort(m_entries.begin(), m_entries.end(), [](const QueueEntry &a, const QueueEntry &b) {
        return a.priority != b.priority ? a.priority > b.priority : a.number < b.number;
    });
}

bool ZOR_DispenseQueue::compact()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    QSqlQuery q(db);
    // An empty queue starts numbering again; a queue with entries keeps their numbers.
    if (m_entries.isEmpty())
        q.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = 'entries'"));
    return q.exec(QStringLiteral("VACUUM")) || fail(q.lastError().text());
}

bool ZOR_DispenseQueue::remove(int position)
{
    if (position < 1 || position > m_entries.size())
        return fail(QStringLiteral("No queue entry at position %1").arg(position));
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("DELETE FROM entries WHERE number = ?"));
    q.addBindValue(m_entries.at(position - 1).number);
    if (!q.exec())
        return fail(q.lastError().text());
    m_entries.removeAt(position - 1);
    return true;
}

bool ZOR_DispenseQueue::insert(QueueEntry &e, const QByteArray &fileData)
{
    QJsonArray selections;
    for (const QueueEntry::Selection &s : e.selections)
        selections.append(QJsonObject {{QStringLiteral("id"), s.id}, {QStringLiteral("name"), s.name}});
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("INSERT INTO entries (kind, name, priority, cans, dosed_cans, comment, created, expiry,"
                             " formula_id, can_id, selections, file_name, file_data, id_value)"
                             " VALUES (?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    q.addBindValue(e.kind);
    q.addBindValue(notNull(e.name));
    q.addBindValue(e.priority);
    q.addBindValue(qMax(1, e.cans));
    q.addBindValue(notNull(e.comment));
    q.addBindValue(e.created);
    q.addBindValue(e.expiry);
    q.addBindValue(e.formulaId);
    q.addBindValue(e.canId);
    q.addBindValue(QString::fromUtf8(QJsonDocument(selections).toJson(QJsonDocument::Compact)));
    q.addBindValue(notNull(e.fileName));
    q.addBindValue(fileData);
    q.addBindValue(e.idValue);
    if (!q.exec())
        return fail(q.lastError().text());
    e.number = q.lastInsertId().toLongLong();
    e.cans = qMax(1, e.cans);
    m_entries.append(e);
    sortEntries();
    return true;
}

bool ZOR_DispenseQueue::add(const Formula &formula)
{
    QueueEntry e;
    e.name = formula.title();
    e.cans = qMax(1, formula.numberOfCans());
    e.created = now();
    e.idValue = formula.idValue();
    if (formula.id() == 0) {
        e.kind = QueueEntry::External;
        e.fileName = QStringLiteral("Formula.txt");
        return insert(e, ZOR_ExtFormula::standardText(formula));
    }
    e.kind = formula.isCustom() ? QueueEntry::Custom : QueueEntry::Standard;
    e.formulaId = formula.id();
    e.canId = formula.inCan().hasCan() ? formula.inCan().can().id : 0;
    if (e.kind == QueueEntry::Standard)
        for (const FormulaDb::SelectionEntry &s : formula.selections())
            e.selections.append({QString::number(s.id), s.text()});
    return insert(e, {});
}

bool ZOR_DispenseQueue::addExternal(const QString &fileName, const QString &folder, bool flag, const Formula &formula)
{
    QueueEntry e;
    e.kind = QueueEntry::External;
    e.fileName = QFileInfo(fileName).fileName();
    e.name = formula.title().isEmpty() ? e.fileName : formula.title();
    e.cans = qMax(1, formula.numberOfCans());
    e.created = now();
    QByteArray text;
    QFile file(QDir(folder).filePath(e.fileName));
    // flag: keep the other program's own text, which the window reads again when dispensing.
    if (flag && file.size() <= MaxFileSize && file.open(QIODevice::ReadOnly))
        text = file.readAll();
    if (text.isEmpty())
        text = ZOR_ExtFormula::standardText(formula);
    return insert(e, text);
}

QString ZOR_DispenseQueue::fileIdentity(const QString &fullName, const QByteArray &bytes)
{
    struct stat st {};
    if (::stat(QFile::encodeName(fullName).constData(), &st) != 0)
        return {};
    const qint64 modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return QStringLiteral("%1:%2:%3:%4")
        .arg(QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()))
        .arg(qint64(st.st_size))
        .arg(modifiedNs)
        .arg(qint64(st.st_ino));
}

bool ZOR_DispenseQueue::importFile(const QString &fullName)
{
    const Import result = importDropped(fullName);
    return result == Import::Added || result == Import::AlreadyTaken;
}

ZOR_DispenseQueue::Import ZOR_DispenseQueue::importDropped(const QString &fullName)
{
    const auto refused = [this](const QString &error) {
        fail(error);
        return Import::Refused;
    };
    const auto storeFailed = [this](const QSqlQuery &query) {
        fail(query.lastError().text());
        return Import::StoreFailed;
    };
    const QFileInfo info(fullName);
    if (!info.isFile() || info.isSymLink())
        return refused(QStringLiteral("Not a file: ") + fullName);
    if (info.size() > MaxFileSize)
        return refused(QStringLiteral("Too large for a formula: ") + fullName);
    QFile file(fullName);
    if (!file.open(QIODevice::ReadOnly))
        return refused(file.errorString());
    const QByteArray bytes = file.read(MaxFileSize + 1);
    const QString identity = fileIdentity(fullName, bytes);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("SELECT 1 FROM intake WHERE name = ? AND identity = ?"));
    q.addBindValue(info.fileName());
    q.addBindValue(identity);
    if (!q.exec())
        return storeFailed(q);
    if (q.next())
        return Import::AlreadyTaken;
    QueueEntry e;
    e.kind = QueueEntry::External;
    e.fileName = info.fileName();
    e.name = e.fileName;
    e.created = now();
    if (m_check) {
        QString name, error;
        int cans = 1;
        if (!m_check(bytes, &name, &cans, &error))
            return refused(error);
        if (!name.isEmpty())
            e.name = name;
        e.cans = cans;
    }
    if (!insert(e, bytes))
        return Import::StoreFailed;
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO intake (name, identity, taken) VALUES (?, ?, ?)"));
    q.addBindValue(info.fileName());
    q.addBindValue(identity);
    q.addBindValue(e.created);
    if (!q.exec())
        return storeFailed(q);
    q.prepare(QStringLiteral("DELETE FROM intake WHERE taken < ?"));
    q.addBindValue(e.created - IntakeMemoryDays);
    q.exec();
    return Import::Added;
}

bool ZOR_DispenseQueue::beginBatch()
{
    return QSqlDatabase::database(m_connection, false).transaction();
}

void ZOR_DispenseQueue::rollbackBatch()
{
    QSqlDatabase::database(m_connection, false).rollback();
    reload();
}

bool ZOR_DispenseQueue::endBatch()
{
    QSqlDatabase db = QSqlDatabase::database(m_connection, false);
    if (db.commit())
        return true;
    const QString error = db.lastError().text();
    db.rollback();
    // The entries added in memory were never stored: show what the store holds.
    reload();
    return fail(error.isEmpty() ? QStringLiteral("The queue could not be written") : error);
}

void ZOR_DispenseQueue::dispensed(int cans)
{
    const int position = currentPosition();
    if (position == 0 || cans <= 0)
        return;
    QueueEntry &e = m_entries[position - 1];
    e.dosedCans += cans;
    if (e.dosedCans >= e.cans) {
        remove(position);
        m_currentNumber = 0;
        return;
    }
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.prepare(QStringLiteral("UPDATE entries SET dosed_cans = ? WHERE number = ?"));
    q.addBindValue(e.dosedCans);
    q.addBindValue(e.number);
    if (!q.exec())
        fail(q.lastError().text());
}
