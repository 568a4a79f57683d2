#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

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

// A rebuild done a slice at a time (each slice its own short transaction, so that the
// station's own connection reads and writes between them) notes how far it came under a key
// of its own in `info`, inside each slice's transaction: a build cut short by a crash or an
// exit goes on from there. The note names the stamp it was building for.
QString stampOf(QSqlDatabase &main);
// The fields of the note under progressKey when it was made for stamp; empty otherwise.
QStringList resumePoint(QSqlDatabase &main, const QString &progressKey, const QString &stamp);
bool notePoint(QSqlDatabase &main, const QString &progressKey, const QString &stamp, const QStringList &fields,
               QString *failure);
// Runs body as one slice, in a transaction of its own that takes the write lock at once (two
// builds of one file, two stations opening it, then take turns, each going on from the
// other's note): committed when body succeeds, rolled back otherwise. what: the sentence
// the failure goes into.
bool runSlice(QSqlDatabase &main, const QString &what, const std::function<bool(QString *failure)> &body,
              QString *error);
// The last step of the last slice: the table is marked current and the note goes.
bool markCurrent(QSqlDatabase &main, const QString &stampKey, const QString &progressKey, QString *failure);

// One table's rebuild in slices, on a connection the caller keeps open meanwhile.
class SlicedRebuild
{
public:
    virtual ~SlicedRebuild() = default;
    // One more slice in a transaction of its own (the first call picks up a note left by an
    // earlier build of the same stamp, or starts afresh). False with error when it failed; the
    // table then stays as the last committed slice left it, not marked current.
    virtual bool next(QString *error) = 0;
    virtual bool done() const = 0;
    // How far it came, 0..100.
    virtual int percent() const = 0;
};

} // namespace DerivedTable
