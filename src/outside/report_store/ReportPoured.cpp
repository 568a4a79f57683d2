#include "outside/report_store/ReportStore.h"

#include "outside/formula_db/Formula.h"
#include "outside/shop_db/ShopCall.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <optional>

// What was poured, as opposed to what was ordered: a dose stopped half way filled fewer cans
// than its formula asks for, and only its line records say how many.

namespace {

constexpr double CcPerLitre = 1000.0;

} // namespace

int ReportStore::completeCans(const QList<ReportCan> &cans)
{
    int complete = 0;
    for (const ReportCan &can : cans) {
        bool undosed = false;
        for (const ReportLine &line : can.lines)
            undosed = undosed || line.leftUndosed;
        if (!undosed)
            ++complete;
    }
    return complete;
}

QHash<qint64, int> ReportStore::completeCans(const QList<qint64> &dispenseIds) const
{
    QHash<qint64, int> complete;
    if (dispenseIds.isEmpty())
        return complete;
    QStringList marks;
    for (int i = 0; i < dispenseIds.size(); ++i)
        marks << QStringLiteral("?");
    const ShopCall call(m_shop);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT dispense_id, can, MAX(left_undosed) FROM lines WHERE dispense_id IN (")
              + marks.join(QLatin1Char(',')) + QStringLiteral(") GROUP BY dispense_id, can"));
    for (qint64 id : dispenseIds)
        q.addBindValue(id);
    if (!q.exec()) {
        fail(call.failureText(q.lastError().text()));
        return complete;
    }
    while (q.next()) {
        int &count = complete[q.value(0).toLongLong()];
        if (q.value(2).toInt() == 0)
            ++count;
    }
    if (q.lastError().isValid() || call.cut())
        fail(call.failureText(q.lastError().text()));
    return complete;
}

bool ReportStore::visitPoured(qint32 firstDay, qint32 lastDay, const PouredVisitor &visit) const
{
    // One row per can of each dispense (one row with no can for a dispense without lines),
    // read as they come: flat memory over a year of a chain.
    const bool list = !m_shop && listComplete();
    const QString canColumn = list ? QStringLiteral("d.can_cc") : QStringLiteral("d.formula");
    // The statement is a call (its preparation is one already), and so is each run of rows
    // after it: a server that stops answering mid-walk ends the walk within a bound, while a
    // long walk of a server that keeps answering goes on.
    constexpr int RowsPerCall = 1000;
    std::optional<ShopCall> call;
    call.emplace(m_shop);
    QSqlQuery q(QSqlDatabase::database(m_connection, false));
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT d.id, d.day, d.cans, ") + canColumn
              + QStringLiteral(", l.can, MAX(l.left_undosed), SUM(l.dispensed_cc) FROM ")
              + (list ? QStringLiteral("dispense_list") : QStringLiteral("dispenses"))
              + QStringLiteral(" d LEFT JOIN lines l ON l.dispense_id = d.id WHERE d.day BETWEEN ? AND ?"
                               " GROUP BY d.day, d.time, d.id, d.cans, ")
              + canColumn + QStringLiteral(", l.can ORDER BY d.day, d.time, d.id, l.can"));
    q.addBindValue(firstDay);
    q.addBindValue(lastDay);
    if (!q.exec())
        return fail(call->failureText(q.lastError().text()));
    Poured current;
    qint64 currentId = 0;
    bool any = false;
    for (int rows = 1; q.next(); ++rows) {
        if (rows % RowsPerCall == 0) {
            call.reset();
            call.emplace(m_shop);
        }
        const qint64 id = q.value(0).toLongLong();
        if (!any || id != currentId) {
            if (any && !visit(current))
                return false;
            any = true;
            currentId = id;
            current = Poured();
            current.day = q.value(1).toInt();
            current.orderedCans = q.value(2).toInt();
        }
        const double canCc = list ? q.value(3).toDouble() : [&] {
            const Formula::CanQuantities in = Formula::canQuantitiesFromBytes(q.value(3).toByteArray());
            return in.baseQuantityCc + in.colorantCc;
        }();
        if (q.value(4).isNull()) {
            current.completeCans = current.orderedCans;
            current.litres = current.orderedCans * canCc / CcPerLitre;
            continue;
        }
        if (q.value(5).toInt() == 0) {
            ++current.completeCans;
            current.litres += canCc / CcPerLitre;
        } else {
            current.litres += q.value(6).toDouble() / CcPerLitre;
        }
    }
    if (q.lastError().isValid() || call->cut())
        return fail(call->failureText(q.lastError().text()));
    call.reset();
    return !any || visit(current);
}
