// FormulaDbConnection: finding formulas by colour. Every standard formula's Lab comes from
// Main.db (formula_lab, built in the background for a file that lacks it: a formula it does
// not hold yet is converted from its colour here, so the answers are the same) into a grid index
// in memory, one over all products and, when first asked for, one per product; the custom
// formulas are few and change, so they are read again after each save or delete and scanned.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/colour/LabIndex.h"
#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbStore.h"
#include "outside/formula_db/FormulaLab.h"
#include "outside/shop_db/ShopCall.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

#include <algorithm>

// Standard formulas carry their id as ref, custom formulas the negated id.
struct FormulaDbConnection::StandardColours
{
    // Kept beside the index because colourSearchByScan goes through these entries itself;
    // byProduct also feeds the product grids that indexOf builds later.
    QList<LabIndex::Entry> all;
    QHash<qint32, QList<LabIndex::Entry>> byProduct;
    LabIndex index;
    // Filled from the const indexOf, hence mutable. Each grid is held by pointer, so a reference
    // handed out earlier stays good when the hash grows for another product.
    mutable QHash<qint32, std::shared_ptr<LabIndex>> productIndex;

    const LabIndex &indexOf(qint32 productId) const
    {
        // Product 0 means all products here, although byProduct also has a key 0 for formulas
        // without a known base; those are found by the search over everything.
        if (productId == 0)
            return index;
        // The operator inserts a null pointer for a product asked for the first time, and the
        // reference lets the new grid land in that same slot. A product without formulas gets an
        // empty grid, kept like the others.
        std::shared_ptr<LabIndex> &slot = productIndex[productId];
        if (!slot)
            slot = std::make_shared<LabIndex>(byProduct.value(productId));
        return *slot;
    }
};

struct FormulaDbConnection::CustomColours
{
    QList<LabIndex::Entry> all;
    QHash<qint32, QList<LabIndex::Entry>> byProduct;
};

namespace {

// Equal differences are settled by ref so that the order is the same on every run. With 1.5 for
// both ref 12 and ref -3, the custom formula -3 comes first because its ref is negative.
bool before(const LabIndex::Hit &x, const LabIndex::Hit &y)
{
    return x.deltaE < y.deltaE || (x.deltaE == y.deltaE && x.ref < y.ref);
}

// Right as long as each list holds the nearest count of its own side: the nearest of both together
// must then be among them. For count 3, differences 0.4, 1.1, 2.0 and 0.9, 3.0 give 0.4, 0.9, 1.1.
QList<LabIndex::Hit> merged(QList<LabIndex::Hit> a, const QList<LabIndex::Hit> &b, int count)
{
    a += b;
    std::sort(a.begin(), a.end(), before);
    if (a.size() > count)
        a.resize(qMax(0, count));
    return a;
}

} // namespace

// Loads on first use and then answers from memory until closeAll or rebuildColourTable resets the
// member. The reference points into the shared object, so it must not be held across such a reset.
const FormulaDbConnection::StandardColours &FormulaDbConnection::standardColours() const
{
    if (m_standardColours)
        return *m_standardColours;
    auto colours = std::make_shared<StandardColours>();
    if (isConnected()) {
        // The false keeps Qt from opening the connection as a side effect of looking it up.
        QSqlQuery q(QSqlDatabase::database(m_mainConnection, false));
        // Has to be set before exec; the rows are read once from front to back, so Qt need not
        // cache them.
        q.setForwardOnly(true);
        // A row whose stored Lab is missing or belongs to another colour is converted here.
        if (q.exec(QStringLiteral("SELECT f.id, coalesce(b.product_id, 0), f.color, l.l, l.a, l.b FROM formulas f"
                                  " LEFT JOIN bases b ON b.id = f.base_id"
                                  " LEFT JOIN formula_lab l ON l.formula_id = f.id AND l.color = f.color"))) {
            while (q.next()) {
                LabIndex::Entry e;
                e.ref = q.value(0).toLongLong();
                // The join also compares the colour, so a Lab stored for an earlier colour arrives
                // as null, just like a missing one, and testing the first of the three columns is
                // enough.
                e.lab = q.value(3).isNull() ? Colour::labFromOle(quint32(q.value(2).toLongLong()))
                                            : Colour::Lab {q.value(3).toDouble(), q.value(4).toDouble(),
                                                           q.value(5).toDouble()};
                colours->all.append(e);
                colours->byProduct[q.value(1).toInt()].append(e);
            }
        } else {
            noteError(q.lastError().text());
        }
        colours->index = LabIndex(colours->all);
    }
    // An empty set is stored as well, so without a connection or after a failed query later
    // searches do not run the query again until the member is reset.
    m_standardColours = colours;
    return *colours;
}

const FormulaDbConnection::CustomColours &FormulaDbConnection::customColours() const
{
    if (m_customColours)
        return *m_customColours;
    auto colours = std::make_shared<CustomColours>();
    // The shop's formulas come from its server: a server that went away and came back is
    // connected again here, and one that does not answer leaves them out of this search only.
    const ShopCall call(m_shop.enabled);
    if (m_shop.enabled)
        customStoreReady();
    bool read = m_customConnection.isEmpty() && !m_shop.enabled;
    if (!m_customConnection.isEmpty()) {
        QSqlQuery q(QSqlDatabase::database(m_customConnection, false));
        q.setForwardOnly(true);
        if (q.exec(QStringLiteral("SELECT id, base_id, lab_l, lab_a, lab_b FROM ") + customSource()
                   + QStringLiteral(" WHERE lab_l IS NOT NULL"))) {
            while (q.next()) {
                const LabIndex::Entry e {{q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()},
                                         -q.value(0).toLongLong()};
                const FormulaDb::Base *base = m_ctx ? m_ctx->base(q.value(1).toInt()) : nullptr;
                colours->all.append(e);
                colours->byProduct[base ? base->productId : 0].append(e);
            }
        }
        read = !q.lastError().isValid() && !call.cut();
        if (!read) {
            noteError(call.failureText(q.lastError().text()));
            colours = std::make_shared<CustomColours>();
        }
    }
    // Kept until the next save or delete; what could not be read is asked for again.
    if (read)
        m_customColours = colours;
    else
        m_customColoursUnread = colours;
    return *colours;
}

// Called for what the two methods leave in the members. The grids of single products are still
// built when first asked for.
void FormulaDbConnection::prepareColourSearch() const
{
    standardColours();
    customColours();
}

bool FormulaDbConnection::rebuildColourTable()
{
    if (!isConnected())
        return setError(QStringLiteral("No formula database is connected."));
    QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
    QString error;
    if (!FormulaLab::rebuild(db, true, &error))
        return setError(error);
    // The Labs in memory were read before the rebuild; dropping them makes the next search load
    // the new ones. After a failed rebuild the loaded set stays in use.
    m_standardColours.reset();
    return true;
}

QList<FormulaDb::ColourHit> FormulaDbConnection::colourSearch(const Colour::Lab &target, int count,
                                                               qint32 productId) const
{
    if (count <= 0)
        return {};
    const StandardColours &standard = standardColours();
    const CustomColours &custom = customColours();
    // Both sides are asked for the full count, since all of the nearest formulas may come from one
    // of them; merged then cuts the result back to count.
    const QList<LabIndex::Hit> hits =
        merged(standard.indexOf(productId).nearest(target, count),
               LabIndex::nearestByScan(productId == 0 ? custom.all : custom.byProduct.value(productId), target, count),
               count);
    QList<std::pair<qint64, double>> found;
    for (const LabIndex::Hit &h : hits)
        found.append({h.ref, h.deltaE});
    return colourHits(found);
}

QList<FormulaDb::ColourHit> FormulaDbConnection::colourSearchByScan(const Colour::Lab &target, int count,
                                                                     qint32 productId) const
{
    const StandardColours &standard = standardColours();
    const CustomColours &custom = customColours();
    // A copy that the custom entries can be appended to without changing the loaded set. A single
    // scan over the joined list needs no merging.
    QList<LabIndex::Entry> entries = productId == 0 ? standard.all : standard.byProduct.value(productId);
    entries += productId == 0 ? custom.all : custom.byProduct.value(productId);
    QList<std::pair<qint64, double>> found;
    for (const LabIndex::Hit &h : LabIndex::nearestByScan(entries, target, count))
        found.append({h.ref, h.deltaE});
    return colourHits(found);
}

// What the grid shows of each found formula, read for the few found only.
QList<FormulaDb::ColourHit> FormulaDbConnection::colourHits(const QList<std::pair<qint64, double>> &found) const
{
    QList<FormulaDb::ColourHit> hits;
    const int levels = m_ctx ? m_ctx->info.levelCount : 0;
    QSqlQuery standard(QSqlDatabase::database(m_mainConnection, false));
    QSqlQuery parent(QSqlDatabase::database(m_mainConnection, false));
    // The custom rows are few, and one bounded call for all of them.
    const ShopCall call(m_shop.enabled && !m_customConnection.isEmpty());
    QSqlQuery custom(QSqlDatabase::database(m_customConnection, false));
    if (isConnected()) {
        standard.prepare(QStringLiteral("SELECT f.code, f.description, f.color, f.parent_id, coalesce(b.product_id, 0),"
                                        " l.l, l.a, l.b FROM formulas f LEFT JOIN bases b ON b.id = f.base_id"
                                        " LEFT JOIN formula_lab l ON l.formula_id = f.id AND l.color = f.color"
                                        " WHERE f.id = ?"));
        parent.prepare(QStringLiteral("SELECT parent_id FROM selections WHERE id = ?"));
    }
    if (!m_customConnection.isEmpty())
        custom.prepare(QStringLiteral("SELECT key1, keys, color, base_id, lab_l, lab_a, lab_b FROM ") + customSource()
                       + QStringLiteral(" WHERE id = ?"));
    for (const auto &[ref, deltaE] : found) {
        FormulaDb::ColourHit hit;
        hit.deltaE = deltaE;
        hit.custom = ref < 0;
        hit.formulaId = hit.custom ? -ref : ref;
        QSqlQuery &q = hit.custom ? custom : standard;
        q.addBindValue(hit.formulaId);
        if (!q.exec() || !q.next())
            continue; // gone since the index was built
        if (hit.custom) {
            hit.code = q.value(0).toString();
            hit.description = FormulaDbStore::splitTexts(q.value(1).toString()).join(QStringLiteral(" - "));
            hit.color = quint32(q.value(2).toLongLong());
            const FormulaDb::Base *base = m_ctx ? m_ctx->base(q.value(3).toInt()) : nullptr;
            hit.productId = base ? base->productId : 0;
            hit.lab = {q.value(4).toDouble(), q.value(5).toDouble(), q.value(6).toDouble()};
        } else {
            hit.code = q.value(0).toString();
            hit.description = q.value(1).toString();
            hit.color = quint32(q.value(2).toLongLong());
            hit.productId = q.value(4).toInt();
            hit.lab = q.value(5).isNull() ? Colour::labFromOle(hit.color)
                                          : Colour::Lab {q.value(5).toDouble(), q.value(6).toDouble(), q.value(7).toDouble()};
            QStringList key {QString::number(hit.formulaId)};
            qint64 entry = q.value(3).toLongLong();
            for (int level = levels - 1; level >= 1; --level) {
                key.prepend(QString::number(entry));
                parent.addBindValue(entry);
                entry = parent.exec() && parent.next() ? parent.value(0).toLongLong() : 0;
            }
            hit.key = key.join(QLatin1Char(';'));
        }
        q.finish();
        if (const FormulaDb::Product *product = m_ctx ? m_ctx->product(hit.productId) : nullptr)
            hit.product = product->description.isEmpty() ? product->code : product->description;
        hits << hit;
    }
    if (call.cut())
        noteError(call.failureText(QString()));
    return hits;
}
