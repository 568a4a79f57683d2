// A dispense record keeps its formula in stored form, and the report store, the dispense
// journal and a shop's server may hand back any bytes for it. Reading must never crash; the
// statistics' quick read of a formula's quantities must agree with the full read whenever the
// full read accepts the bytes; and the report list's triggers, which work the same quantity out
// in SQL in every writer's save (an older program's included), must never refuse a save and
// must agree with the quick read on whatever is JSON.
#include "FuzzSupport.h"
#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaInCan.h"
#include "outside/report_store/ReportStore.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>

#include <cmath>

namespace {

const QString kConnection = QStringLiteral("fuzz_writer");

bool same(double x, double y)
{
    return x == y || (std::isnan(x) && std::isnan(y));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    FuzzSupport::startApplication();
    // A store made by the program (its tables and triggers), then written as another program
    // writes it: a plain row of the dispense table.
    const QString folder = FuzzSupport::scratch().filePath(QStringLiteral("Report/"));
    {
        ReportStore store;
        if (!store.open(folder))
            FuzzSupport::fail("the report store does not open");
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), kConnection);
    db.setDatabaseName(folder + QStringLiteral("Report.db"));
    if (!db.open())
        FuzzSupport::fail("the report store does not open for writing");
    QSqlQuery(db).exec(QStringLiteral("PRAGMA synchronous=OFF"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = FuzzSupport::bytes(data, size);
    const Formula::CanQuantities quick = Formula::canQuantitiesFromBytes(bytes);
    bool ok = false;
    const Formula formula = Formula::fromBytes(bytes, &ok);
    if (ok) {
        const FormulaInCan &in = formula.inCan();
        if (!same(quick.baseQuantityCc, in.baseQuantityCc()) || !same(quick.colorantCc, in.totalCc()))
            FuzzSupport::fail("the quick read of a formula's quantities differs from the full read");
        // A customer's sample kept with the formula is whole or absent, and written out and read
        // back it is the same sample: a match again from it must not start from another colour.
        if (const std::optional<MatchTarget> kept = formula.matchTarget()) {
            if (kept->hasSpectrum)
                for (double r : kept->spectrum)
                    if (!(r >= 0.0))
                        FuzzSupport::fail("a kept sample's spectrum holds a value below 0");
            bool again = false;
            const std::optional<MatchTarget> back = Formula::fromBytes(formula.toBytes(), &again).matchTarget();
            if (!again || !back || back->hasSpectrum != kept->hasSpectrum || !same(back->lab.L, kept->lab.L)
                || !same(back->lab.a, kept->lab.a) || !same(back->lab.b, kept->lab.b)
                || (kept->hasSpectrum && back->spectrum != kept->spectrum))
                FuzzSupport::fail("a kept sample does not read back as it was written");
        }
    }

    QSqlQuery q(QSqlDatabase::database(kConnection, false));
    q.prepare(QStringLiteral("INSERT INTO dispenses (day, time, job_number, customer, operator, formula)"
                             " VALUES (45010, 0.5, 'F', '', '', ?)"));
    q.addBindValue(bytes);
    if (!q.exec()) {
        std::fprintf(stderr, "%s\n", qPrintable(q.lastError().text()));
        FuzzSupport::fail("a save with these formula bytes was refused");
    }
    const qint64 id = q.lastInsertId().toLongLong();
    q.prepare(QStringLiteral("SELECT can_cc FROM dispense_list WHERE id = ?"));
    q.addBindValue(id);
    if (!q.exec() || !q.next())
        FuzzSupport::fail("a saved dispense is not listed");
    const double listed = q.value(0).toDouble();
    // Qt's reader lets some text pass that is no JSON (".5" for 0.5); the program never writes
    // such text, and the list counts it as nothing. Text that is JSON must agree.
    q.prepare(QStringLiteral("SELECT json_valid(CAST(? AS TEXT))"));
    q.addBindValue(bytes);
    if (!q.exec() || !q.next())
        FuzzSupport::fail("the store cannot tell JSON");
    const double expected = q.value(0).toBool() ? quick.baseQuantityCc + quick.colorantCc : 0.0;
    if (!same(listed, expected)) {
        std::fprintf(stderr, "listed %.17g, read %.17g\n", listed, expected);
        FuzzSupport::fail("the list's cc of a can differs from the formula's");
    }
    q.prepare(QStringLiteral("DELETE FROM dispenses WHERE id = ?"));
    q.addBindValue(id);
    q.exec();
    return 0;
}
