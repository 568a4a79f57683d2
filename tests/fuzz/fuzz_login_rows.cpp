// Login.db may be damaged or edited by hand: whatever its rows hold, the store must read it
// or refuse it, and a password check against a stored hash must answer, not crash or hang.
#include "FuzzSupport.h"
#include "outside/login/LoginStore.h"
#include "outside/login/PasswordHash.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>

namespace {

void bindField(QSqlQuery &q, const QByteArray &field)
{
    // A field that reads as a number is stored as one, so both kinds reach the reader.
    bool isNumber = false;
    const qlonglong n = field.toLongLong(&isNumber);
    if (isNumber)
        q.addBindValue(n);
    else
        q.addBindValue(QString::fromUtf8(field));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    PasswordHash::setCost(PasswordHash::Cost::Minimum);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = FuzzSupport::scratch().filePath(QStringLiteral("Login.db"));
    QFile::remove(path);
    {
        LoginStore fresh;
        fresh.open(path);
        fresh.close();
    }
    // Fields fill rows in turn: a level (4 fields), a right (3), an operator (3), a setting (2).
    const QList<QByteArray> f = FuzzSupport::fields(data, size, 48);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("rows"));
        db.setDatabaseName(path);
        db.open();
        QSqlQuery q(db);
        static const char *const inserts[] = {
            "INSERT OR REPLACE INTO levels (number, name, change_password, password_hash) VALUES (?, ?, ?, ?)",
            "INSERT OR REPLACE INTO level_rights (level, kind, number) VALUES (?, ?, ?)",
            "INSERT OR REPLACE INTO operators (name, level, password_hash) VALUES (?, ?, ?)",
            "INSERT OR REPLACE INTO settings (key, value) VALUES (?, ?)",
        };
        static const int widths[] = {4, 3, 3, 2};
        qsizetype at = 0;
        for (int row = 0; at < f.size(); row = (row + 1) % 4) {
            q.prepare(QString::fromLatin1(inserts[row]));
            for (int i = 0; i < widths[row]; ++i)
                bindField(q, f.value(at++));
            q.exec();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("rows"));

    LoginStore store;
    store.open(path);
    for (const LoginLevel &level : store.levels())
        (void)PasswordHash::verify(level.passwordHash, QStringLiteral("guess"));
    for (const LoginOperator &op : store.operators())
        (void)PasswordHash::verify(op.passwordHash, QStringLiteral("guess"));
    (void)store.level(store.startLevel());
    return 0;
}
