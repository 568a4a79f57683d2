/*
 * Loads the texts of one language from a read-only SQLite file into a hash and answers lookups
 * from that hash. Opening the file and choosing the language may happen in either order, because
 * loading waits until both are there. Closing drops the texts but keeps the chosen language, so
 * the next successful open loads it again.
 */
#include "outside/dictionary/Dictionary.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Qt finds connections by name across the whole process, so each object, and each call of create,
// needs a name of its own.
QString nextConnectionName()
{
    static QAtomicInt counter;
    return QStringLiteral("dictionary-%1").arg(counter.fetchAndAddRelaxed(1));
}

// NOCASE makes "German" and "german" the same language, in the keys and in the lookups by name. IF
// NOT EXISTS lets the statements run on a file that already has the tables.
const char *const kSchema[] = {
    "CREATE TABLE IF NOT EXISTS languages (name TEXT PRIMARY KEY COLLATE NOCASE,"
    " font_name TEXT NOT NULL DEFAULT '', upper_captions INTEGER NOT NULL DEFAULT 0)",
    "CREATE TABLE IF NOT EXISTS texts (id INTEGER NOT NULL, language TEXT NOT NULL COLLATE NOCASE,"
    " text TEXT NOT NULL, PRIMARY KEY (id, language))",
    "PRAGMA user_version = 1",
};

} // namespace

Dictionary::Dictionary() : m_connection(nextConnectionName()) {}

Dictionary::~Dictionary()
{
    close();
}

bool Dictionary::open(const QString &path)
{
    close();
    m_path = path;
    if (!QFileInfo(path).isFile())
        return false;
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(path);
    db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    if (!db.open()) {
        // The handle has to let go of the connection before its name is removed; Qt otherwise
        // warns that the connection is still in use.
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    QSqlQuery probe(db);
    // SQLite may open a file without reading it, so a file that is no database, or has no texts
    // table, shows itself only at this first query.
    if (!probe.exec(QStringLiteral("SELECT count(*) FROM texts"))) {
        probe = QSqlQuery();
        db.close();
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_connection);
        return false;
    }
    m_open = true;
    reload();
    return true;
}

void Dictionary::close()
{
    m_texts.clear();
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
    m_open = false;
}

QStringList Dictionary::languages() const
{
    QStringList out;
    if (!m_open)
        return out;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (q.exec(QStringLiteral("SELECT name FROM languages ORDER BY name")))
        while (q.next())
            out << q.value(0).toString();
    return out;
}

void Dictionary::setLanguage(const QString &language)
{
    m_language = language;
    reload();
}

void Dictionary::reload()
{
    // Cleared before the early return, so a language without rows, or none at all, leaves no text
    // of the previous one behind.
    m_texts.clear();
    m_fontName.clear();
    m_upperCase = false;
    if (!m_open || m_language.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connection);
    QSqlQuery lang(db);
    lang.prepare(QStringLiteral("SELECT font_name, upper_captions FROM languages WHERE name = ?"));
    lang.addBindValue(m_language);
    if (lang.exec() && lang.next()) {
        m_fontName = lang.value(0).toString();
        m_upperCase = lang.value(1).toInt() != 0;
    }
    QSqlQuery q(db);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT id, text FROM texts WHERE language = ?"));
    q.addBindValue(m_language);
    if (q.exec())
        while (q.next())
            m_texts.insert(q.value(0).toInt(), q.value(1).toString());
}

QString Dictionary::translate(qint32 id, const QString &defaultText) const
{
    // The default stands in only for a missing id; a text stored as empty is returned empty.
    return m_texts.value(id, defaultText);
}

bool Dictionary::create(const QString &path, QString *error)
{
    const QString name = nextConnectionName();
    bool ok = true;
    {
        // The inner block ends the life of the handle and the query, so that the connection name
        // can be removed after it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open();
        if (ok) {
            QSqlQuery q(db);
            for (const char *statement : kSchema) {
                if (!q.exec(QString::fromLatin1(statement))) {
                    ok = false;
                    if (error)
                        *error = q.lastError().text();
                    break;
                }
            }
        } else if (error) {
            *error = db.lastError().text();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
