#include "outside/formula_db/FormulaDbChain.h"

#include <QSqlQuery>
#include <QVariant>

namespace FormulaDbChain {

namespace {

QString literal(QString text)
{
    // The folder is a name from the station's settings: it goes in as a quoted string, never as
    // statement text.
    return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
}

} // namespace

bool present(QSqlDatabase &db)
{
    if (!db.isOpen())
        return false;
    QSqlQuery q(db);
    return q.exec(QStringLiteral("SELECT to_regclass('chain.prices') IS NOT NULL"
                                 " AND to_regclass('chain.price_settings') IS NOT NULL"
                                 " AND to_regclass('chain.colours') IS NOT NULL"))
           && q.next() && q.value(0).toBool();
}

QString customSource(const QString &folder)
{
    // The shop keeps its first key folded to lower case and compares keys without regard to
    // case; head office's rows are folded here the same way, whatever its tool wrote.
    return QStringLiteral(
               "(SELECT id, key1, keys, base_id, base_code, can_id, can_description, color, created, data,"
               " lab_l, lab_a, lab_b, version, 0 AS chain FROM custom_formulas"
               " UNION ALL SELECT c.id + %2, lower(c.key1), c.keys, c.base_id, c.base_code, c.can_id, c.can_description,"
               " c.color, c.created, c.data, c.lab_l, c.lab_a, c.lab_b, c.version, 1 FROM chain.colours c"
               " WHERE c.folder = %1 AND NOT EXISTS (SELECT 1 FROM custom_formulas s"
               " WHERE s.key1 = lower(c.key1) AND lower(s.keys) = lower(c.keys))) AS custom_formulas")
        .arg(literal(folder))
        .arg(ChainIdOffset);
}

namespace {

QHash<qint32, FormulaDbPrices> *priceTable(FormulaDbContext &ctx, int kind)
{
    return kind == 0 ? &ctx.colorantPrices : kind == 1 ? &ctx.basePrices : kind == 2 ? &ctx.canPrices : nullptr;
}

} // namespace

void loadPrices(QSqlDatabase &prices, const QString &folder, FormulaDbContext &ctx)
{
    // Head office's prices of the last reading give way to the database's again first: a price
    // head office withdrew is the database's once more.
    for (auto it = ctx.replacedByChain.constBegin(); it != ctx.replacedByChain.constEnd(); ++it) {
        const int kind = int(it.key() >> 32);
        const qint32 id = qint32(quint32(it.key()));
        if (QHash<qint32, FormulaDbPrices> *table = priceTable(ctx, kind))
            table->insert(id, it.value());
        if (ctx.priceOrigin.value(it.key()) == FormulaDb::PriceOrigin::Chain)
            ctx.priceOrigin.remove(it.key());
    }
    ctx.replacedByChain.clear();
    QSqlQuery q(prices);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT kind, item_id, price1, price2, cost FROM chain.prices WHERE folder = ?"));
    q.addBindValue(folder);
    if (!q.exec())
        return;
    while (q.next()) {
        const FormulaDbPrices p{q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()};
        const int kind = q.value(0).toInt();
        const qint32 id = q.value(1).toInt();
        QHash<qint32, FormulaDbPrices> *table = priceTable(ctx, kind);
        if (!table)
            continue;
        const quint64 key = FormulaDbContext::priceKey(kind, id);
        // A shop's own price read before stays over the database's when the chain's goes.
        if (ctx.priceOrigin.value(key) == FormulaDb::PriceOrigin::Database)
            ctx.replacedByChain.insert(key, table->value(id));
        table->insert(id, p);
        ctx.priceOrigin.insert(key, FormulaDb::PriceOrigin::Chain);
    }
}

void addSettings(QSqlDatabase &prices, const QString &folder, QHash<QString, QString> *rows)
{
    QSqlQuery q(prices);
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT key, value FROM chain.price_settings WHERE folder = ?"));
    q.addBindValue(folder);
    if (!q.exec())
        return;
    while (q.next())
        if (!rows->contains(q.value(0).toString()))
            rows->insert(q.value(0).toString(), q.value(1).toString());
}

} // namespace FormulaDbChain
