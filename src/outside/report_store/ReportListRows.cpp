/*
 * Runs a listing query on the sqlite3 connection that Qt's driver already holds and appends one
 * ReportRecord per row to the caller's list. Values are bound by their type, rows are stepped in
 * order, and six column caches let neighbouring rows share equal strings. Rows read before a
 * failure stay in the list, so the returned flag decides whether the list is whole.
 */
#include "outside/report_store/ReportListRows.h"

#include <QSqlDriver>

#include <sqlite3.h>

#include <array>
#include <cstring>

namespace {

// A text field that repeats the row before (operator, level, station, often customer and
// title) shares that row's string instead of building its own.
class TextColumn
{
public:
    // Compares the raw UTF-8 bytes with the row before, so a repeated value costs no conversion.
    // The reference is to the cached string, which the next differing row replaces; callers copy
    // it.
    const QString &read(sqlite3_stmt *statement, int column)
    {
        // The text is fetched before its byte count, so that the count is that of the UTF-8 form.
        const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(statement, column));
        const int size = sqlite3_column_bytes(statement, column);
        if (!m_filled || size != m_bytes.size() || (size > 0 && std::memcmp(text, m_bytes.constData(), size) != 0)) {
            m_bytes.resize(size); // keeps its room: no allocation row after row
            if (size > 0)
                std::memcpy(m_bytes.data(), text, size);
            m_text = size == 0 ? QStringLiteral("") : QString::fromUtf8(text, size);
            m_filled = true;
        }
        return m_text;
    }

private:
    QByteArray m_bytes;
    QString m_text;
    bool m_filled = false;
};

// Finalizing a null handle does nothing, so early returns need no care.
struct Statement
{
    sqlite3_stmt *handle = nullptr;
    ~Statement() { sqlite3_finalize(handle); }
};

bool bind(sqlite3_stmt *statement, int index, const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return sqlite3_bind_int64(statement, index, value.toLongLong()) == SQLITE_OK;
    case QMetaType::Double:
        return sqlite3_bind_double(statement, index, value.toDouble()) == SQLITE_OK;
    default: {
        const QByteArray text = value.toString().toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the bytes, since the array ends with this block.
        return sqlite3_bind_text(statement, index, text.constData(), int(text.size()), SQLITE_TRANSIENT) == SQLITE_OK;
    }
    }
}

} // namespace

bool ReportListRows::read(const QSqlDatabase &db, const QString &sql, const QVariantList &values,
                          QList<ReportRecord> *out, QString *error)
{
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The type name is checked because another driver's handle must not be cast to sqlite3*.
    sqlite3 *connection = handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0
                              ? *static_cast<sqlite3 *const *>(handle.data())
                              : nullptr;
    if (!connection) {
        *error = QStringLiteral("The report store is not open");
        return false;
    }
    Statement statement;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection, text.constData(), int(text.size()), &statement.handle, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(connection));
        return false;
    }
    for (int i = 0; i < values.size(); ++i)
        if (!bind(statement.handle, i + 1, values.at(i))) {
            *error = QString::fromUtf8(sqlite3_errmsg(connection));
            return false;
        }
    std::array<TextColumn, 6> texts; // title, job, customer, operator, level, station
    int step;
    while ((step = sqlite3_step(statement.handle)) == SQLITE_ROW) {
        sqlite3_stmt *s = statement.handle;
        ReportRecord &r = out->emplace_back();
        r.id = sqlite3_column_int64(s, 0);
        r.title = texts[0].read(s, 1);
        r.jobNumber = texts[1].read(s, 2);
        r.customer = texts[2].read(s, 3);
        r.operatorName = texts[3].read(s, 4);
        r.levelName = texts[4].read(s, 5);
        r.date = sqlite3_column_int(s, 6);
        r.time = sqlite3_column_double(s, 7);
        r.isCustom = sqlite3_column_int(s, 8) != 0;
        r.manualFormula = sqlite3_column_int(s, 9) != 0;
        r.numberOfCans = sqlite3_column_int(s, 10);
        r.station = texts[5].read(s, 11);
    }
    // Anything but a row ends the loop; SQLITE_DONE alone means the result was read to its end.
    if (step != SQLITE_DONE) {
        *error = QString::fromUtf8(sqlite3_errmsg(connection));
        return false;
    }
    return true;
}
