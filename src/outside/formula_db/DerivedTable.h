#pragma once

#include <QSqlDatabase>
#include <QString>

// Tables of Main.db that are worked out from its formulas (their Lab, their places in the
// lists) and marked with the database's stamp under a key of their own in `info`: a file whose
// mark is missing or stale gets them anew when it is opened.
namespace DerivedTable {

// Whether the table marked under stampKey belongs to the database's present stamp.
bool isCurrent(QSqlDatabase &main, const QString &stampKey);
// The statement that marks the table with the present stamp, as the last step of a rebuild.
QString markCurrentSql(const QString &stampKey);
// Ends a rebuild: commits its own transaction (or rolls it back on failure) and says what
// could not be stored.
bool finishRebuild(QSqlDatabase &main, bool ownTransaction, bool ok, QString failure, const QString &what,
                   QString *error);

} // namespace DerivedTable
