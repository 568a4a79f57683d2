/*
 * Moves optical data between the optics and product_surface tables, a Data held in memory and
 * tab-separated CGATS text. Both reads go through readWhere, which turns ids into codes by joins;
 * writeRows goes the other way and resolves the codes to ids before its first insert. In the table
 * a spectrum is one space-separated text, checked again by unpackSpectrum when it is read. An
 * entry with an empty colorant is colorant_id 0 in the table and * in CGATS, so each direction has
 * to translate it. fromCgats touches no database: its result is stored by passing it to write or
 * writeRows.
 */
#include "outside/formula_db/FormulaDbOptics.h"

#include "outside/colour_match/It8Handle.h"

#include <QHash>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>

#include <algorithm>
#include <cmath>

namespace
{

using Colour::Spectrum;
using Colour::SpectrumBands;
using Colour::SpectrumFirstNm;
using Colour::SpectrumStepNm;

// Keeps eight significant digits, so 0.123456789 is stored as 0.12345679 and a value read back can
// differ slightly from the one written.
QString packSpectrum(const Spectrum &s)
{
    QStringList parts;
    for (double v : s)
        parts.append(QString::number(v, 'g', 8));
    return parts.join(QLatin1Char(' '));
}

// Fills *s while it checks, so after false the spectrum may be half written and must be dropped.
bool unpackSpectrum(const QString &text, Spectrum *s)
{
    const QStringList parts = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    // The count is checked first because the loop below takes parts.at(i) for each band.
    if (parts.size() != SpectrumBands)
        return false;
    for (int i = 0; i < SpectrumBands; ++i) {
        bool ok = false;
        (*s)[i] = parts.at(i).toDouble(&ok);
        if (!ok || !std::isfinite((*s)[i]) || (*s)[i] < 0.0)
            return false;
    }
    return true;
}

QByteArray cgatsString(const QString &text)
{
    // CGATS strings cannot hold a double quote; codes never need one.
    QString clean = text;
    clean.remove(QLatin1Char('"'));
    return '"' + clean.toUtf8() + '"';
}

// The COLORANT of a base's own row: CGATS readers take an empty string for a missing field.
const QString baseItself = QStringLiteral("*");

// Both CGATS directions build their column names here, so what toCgats writes is what fromCgats
// looks up. With a first band of 400 nm and steps of 10, band 3 of K is K430.
QString bandName(char kind, int band)
{
    return QStringLiteral("%1%2").arg(QLatin1Char(kind)).arg(SpectrumFirstNm + band * SpectrumStepNm);
}

// Returns false so that a caller can fail in one statement. Call it before q runs anything else,
// which would replace the error.
bool sqlFailed(const QSqlQuery &q, QString *error)
{
    *error = q.lastError().text();
    return false;
}

} // namespace

namespace
{

// Reads the entries and surfaces; where (on the optics o and the bases b) narrows them.
bool readWhere(QSqlDatabase &main, const QString &where, const QVariantList &values, FormulaDbOptics::Data *data,
    QString *error)
{
    *data = {};
    QSqlQuery q(main);
    // Both statements below run through this with the same values, so each must hold the same
    // placeholders in the same order.
    auto run = [&](const QString &sql) {
        if (!q.prepare(sql))
            return false;
        for (const QVariant &v : values)
            q.addBindValue(v);
        return q.exec();
    };
    // The LEFT JOIN keeps a base's own row, whose colorant_id 0 a plain JOIN would drop, and
    // COALESCE turns its missing code into the empty one. In the ORDER BY the comparison with 0
    // gives 0 for that row and 1 for the others, so each base comes before its colorants.
    if (!run(QStringLiteral("SELECT p.code, b.code, COALESCE(c.code, ''), o.k, o.s FROM optics o"
                            " JOIN bases b ON b.id = o.base_id JOIN products p ON p.id = b.product_id"
                            " LEFT JOIN colorants c ON c.id = o.colorant_id%1"
                            " ORDER BY p.code, b.code, o.colorant_id != 0, c.position, c.code")
                .arg(where)))
        return sqlFailed(q, error);
    while (q.next()) {
        FormulaDbOptics::Entry e { q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), {} };
        // One damaged spectrum ends the whole read. Entries read before it stay in *data, so the
        // caller must go by the return value.
        if (!unpackSpectrum(q.value(3).toString(), &e.optics.k)
            || !unpackSpectrum(q.value(4).toString(), &e.optics.s)) {
            *error = QStringLiteral("The optical data of %1 in base %2 %3 are damaged.")
                         .arg(e.colorant.isEmpty() ? QStringLiteral("the base") : e.colorant, e.product, e.base);
            return false;
        }
        data->entries.append(e);
    }
    // The subquery names its table b again, so the same condition text fits here as long as it
    // refers to b alone.
    const QString products = where.isEmpty()
        ? QString()
        : QStringLiteral(" WHERE s.product_id IN (SELECT b.product_id FROM bases b%1)").arg(where);
    if (!run(QStringLiteral("SELECT p.code, s.k1, s.k2 FROM product_surface s JOIN products p ON p.id = s.product_id%1"
                            " ORDER BY p.code")
                .arg(products)))
        return sqlFailed(q, error);
    while (q.next())
        data->surfaces.append({ q.value(0).toString(), { q.value(1).toDouble(), q.value(2).toDouble() } });
    return true;
}

} // namespace

bool FormulaDbOptics::read(QSqlDatabase &main, Data *data, QString *error)
{
    return readWhere(main, QString(), {}, data, error);
}

bool FormulaDbOptics::readBases(QSqlDatabase &main, const QList<qint32> &baseIds, Data *data, QString *error)
{
    QList<qint32> ids = baseIds;
    std::sort(ids.begin(), ids.end());
    // unique drops equal neighbours only, hence the sort: 5, 3, 5 becomes 3, 5.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    // No bases is a success with empty data, and no statement is run.
    if (ids.isEmpty()) {
        *data = {};
        return true;
    }
    QStringList marks;
    QVariantList values;
    // One placeholder per id, in the order of the values: ids 3 and 5 give IN (?,?).
    for (qint32 id : ids) {
        marks.append(QStringLiteral("?"));
        values.append(id);
    }
    return readWhere(main, QStringLiteral(" WHERE b.id IN (%1)").arg(marks.join(QLatin1Char(','))), values, data, error);
}

// Checks every code first and inserts afterwards, so an unknown code leaves the tables untouched.
// An insert that fails later leaves the earlier rows in the open transaction, and the caller has
// to roll back.
bool FormulaDbOptics::writeRows(QSqlDatabase &main, const Data &data, QString *error)
{
    QHash<QString, qint64> products, bases, colorants;
    QSqlQuery q(main);
    if (!q.exec(QStringLiteral("SELECT id, code FROM products")))
        return sqlFailed(q, error);
    while (q.next())
        products.insert(q.value(1).toString(), q.value(0).toLongLong());
    // A base code is looked up together with its product. The separator keeps AB with C apart from
    // A with BC; the lookups below must build the key the same way.
    if (!q.exec(QStringLiteral(
            "SELECT b.id, p.code || '\x1f' || b.code FROM bases b JOIN products p ON p.id = b.product_id")))
        return sqlFailed(q, error);
    while (q.next())
        bases.insert(q.value(1).toString(), q.value(0).toLongLong());
    if (!q.exec(QStringLiteral("SELECT id, code FROM colorants")))
        return sqlFailed(q, error);
    while (q.next())
        colorants.insert(q.value(1).toString(), q.value(0).toLongLong());

    QStringList unknown;
    for (const Entry &e : data.entries) {
        // The colorant is checked only when the base is known, so an entry with both unknown
        // reports just the base.
        if (!bases.contains(e.product + QLatin1Char('\x1f') + e.base))
            unknown.append(QStringLiteral("base %1 %2").arg(e.product, e.base));
        else if (!e.colorant.isEmpty() && !colorants.contains(e.colorant))
            unknown.append(QStringLiteral("colorant %1").arg(e.colorant));
    }
    for (const Surface &s : data.surfaces) {
        if (!products.contains(s.product))
            unknown.append(QStringLiteral("product %1").arg(s.product));
    }
    if (!unknown.isEmpty()) {
        // A missing base turns up once for each of its entries but is named once.
        unknown.removeDuplicates();
        *error = QStringLiteral("The database has no %1; nothing was changed.").arg(unknown.join(QStringLiteral(", ")));
        return false;
    }
    // The primary key is (colorant_id, base_id), so a stored pair is overwritten, the last of two
    // equal entries wins, and pairs that are not in data stay as they are.
    bool ok
        = q.prepare(QStringLiteral("INSERT OR REPLACE INTO optics (colorant_id, base_id, k, s) VALUES (?, ?, ?, ?)"));
    for (int i = 0; ok && i < data.entries.size(); ++i) {
        const Entry &e = data.entries.at(i);
        q.addBindValue(e.colorant.isEmpty() ? 0 : colorants.value(e.colorant));
        q.addBindValue(bases.value(e.product + QLatin1Char('\x1f') + e.base));
        q.addBindValue(packSpectrum(e.optics.k));
        q.addBindValue(packSpectrum(e.optics.s));
        ok = q.exec();
    }
    // After a failed insert nothing more is prepared, so q still holds that error for sqlFailed at
    // the end.
    ok = ok
        && q.prepare(QStringLiteral("INSERT OR REPLACE INTO product_surface (product_id, k1, k2) VALUES (?, ?, ?)"));
    for (int i = 0; ok && i < data.surfaces.size(); ++i) {
        const Surface &s = data.surfaces.at(i);
        q.addBindValue(products.value(s.product));
        q.addBindValue(s.constants.k1);
        q.addBindValue(s.constants.k2);
        ok = q.exec();
    }
    return ok || sqlFailed(q, error);
}

// Opens its own transaction, which SQLite does not nest: a caller already inside one uses
// writeRows.
bool FormulaDbOptics::write(QSqlDatabase &main, const Data &data, QString *error)
{
    if (!main.transaction()) {
        *error = main.lastError().text();
        return false;
    }
    if (!writeRows(main, data, error)) {
        main.rollback();
        return false;
    }
    if (!main.commit()) {
        *error = main.lastError().text();
        // A failed commit can leave the transaction open, for instance when the file is locked.
        // The error is read first because the rollback may replace it.
        main.rollback();
        return false;
    }
    return true;
}

// Writes one row per entry and repeats the product's surface constants in each of its rows.
QByteArray FormulaDbOptics::toCgats(const Data &data)
{
    QHash<QString, Colour::SurfaceConstants> surfaces;
    for (const Surface &s : data.surfaces)
        surfaces.insert(s.product, s.constants);
    QByteArray fields = "SAMPLE_ID\tPRODUCT\tBASE\tCOLORANT\tSURFACE_K1\tSURFACE_K2";
    // All K columns come before all S columns; the loop that writes the row values must keep this
    // order.
    for (char kind : { 'K', 'S' }) {
        for (int band = 0; band < SpectrumBands; ++band)
            fields += '\t' + bandName(kind, band).toLatin1();
    }
    QByteArray out
        = "CGATS.17\nORIGINATOR\t\"Mixora\"\n"
          "DESCRIPTOR\t\"Absorption (K) and scattering (S) of colorants and bases, 400 to 700 nm every 10 nm;"
          " COLORANT * is the base itself\"\n";
    // Six fixed columns plus K and S per band, so 31 bands give 68. The 6 must follow any change
    // to the fixed fields.
    out += "NUMBER_OF_FIELDS\t" + QByteArray::number(6 + 2 * SpectrumBands) + "\nBEGIN_DATA_FORMAT\n" + fields
        + "\nEND_DATA_FORMAT\nNUMBER_OF_SETS\t" + QByteArray::number(data.entries.size()) + "\nBEGIN_DATA\n";
    int id = 0;
    for (const Entry &e : data.entries) {
        // A product without a surface gets default-constructed constants here.
        const Colour::SurfaceConstants surface = surfaces.value(e.product);
        QByteArray row = QByteArray::number(++id) + '\t' + cgatsString(e.product) + '\t' + cgatsString(e.base) + '\t'
            + cgatsString(e.colorant.isEmpty() ? baseItself : e.colorant) + '\t'
            + QByteArray::number(surface.k1, 'g', 6) + '\t' + QByteArray::number(surface.k2, 'g', 6);
        for (const Spectrum *s : { &e.optics.k, &e.optics.s }) {
            for (double v : *s)
                row += '\t' + QByteArray::number(v, 'g', 8);
        }
        out += row + '\n';
    }
    out += "END_DATA\n";
    return out;
}

// On failure *data may hold the rows read so far, so it counts only after true.
bool FormulaDbOptics::fromCgats(const QByteArray &text, Data *data, QString *error)
{
    *data = {};
    It8Handle it8 = loadIt8(text.constData(), text.size());
    if (!it8) {
        *error = QStringLiteral("The file is not CGATS text.");
        return false;
    }
    // Columns are found by name, so their order in the file is free. A negative index means the
    // column is absent.
    auto column = [&it8](const QString &name) { return cmsIT8FindDataFormat(it8.get(), name.toLatin1().constData()); };
    const int product = column(QStringLiteral("PRODUCT"));
    const int base = column(QStringLiteral("BASE"));
    const int colorant = column(QStringLiteral("COLORANT"));
    // The surface columns are optional: they are not reported as missing, and without both of them
    // surfaces stays empty.
    const int k1 = column(QStringLiteral("SURFACE_K1"));
    const int k2 = column(QStringLiteral("SURFACE_K2"));
    int k[SpectrumBands], s[SpectrumBands];
    QStringList missing;
    for (int band = 0; band < SpectrumBands; ++band) {
        k[band] = column(bandName('K', band));
        s[band] = column(bandName('S', band));
        if (k[band] < 0)
            missing.append(bandName('K', band));
        if (s[band] < 0)
            missing.append(bandName('S', band));
    }
    if (product < 0)
        missing.prepend(QStringLiteral("PRODUCT"));
    if (base < 0)
        missing.prepend(QStringLiteral("BASE"));
    if (colorant < 0)
        missing.prepend(QStringLiteral("COLORANT"));
    if (!missing.isEmpty()) {
        *error = QStringLiteral("The file lacks the fields %1.").arg(missing.join(QStringLiteral(", ")));
        return false;
    }
    auto textAt = [&it8](int row, int col) {
        const char *v = cmsIT8GetDataRowCol(it8.get(), row, col);
        return v ? QString::fromUtf8(v).trimmed() : QString();
    };
    QHash<QString, bool> surfaceSeen;
    const int rows = int(cmsIT8GetPropertyDbl(it8.get(), "NUMBER_OF_SETS"));
    for (int row = 0; row < rows; ++row) {
        Entry e { textAt(row, product), textAt(row, base), textAt(row, colorant), {} };
        if (e.colorant == baseItself)
            e.colorant.clear();
        // Rows are reported from 1, which matches the SAMPLE_ID that toCgats writes.
        if (e.product.isEmpty() || e.base.isEmpty()) {
            *error = QStringLiteral("Row %1 names no product or base.").arg(row + 1);
            return false;
        }
        for (int band = 0; band < SpectrumBands; ++band) {
            e.optics.k[band] = cmsIT8GetDataRowColDbl(it8.get(), row, k[band]);
            e.optics.s[band] = cmsIT8GetDataRowColDbl(it8.get(), row, s[band]);
            if (!std::isfinite(e.optics.k[band]) || !std::isfinite(e.optics.s[band]) || e.optics.k[band] < 0.0
                || e.optics.s[band] < 0.0) {
                *error = QStringLiteral("Row %1 has a value at %2 nm that is not a positive number.")
                             .arg(row + 1)
                             .arg(SpectrumFirstNm + band * SpectrumStepNm);
                return false;
            }
        }
        data->entries.append(e);
        // The first row of a product sets its surface constants; different ones in later rows are
        // neither checked nor used.
        if (k1 >= 0 && k2 >= 0 && !surfaceSeen.contains(e.product)) {
            const double v1 = cmsIT8GetDataRowColDbl(it8.get(), row, k1);
            const double v2 = cmsIT8GetDataRowColDbl(it8.get(), row, k2);
            // Written as a negated range so that NaN, for which every comparison is false, is
            // refused too. 0 is accepted, 1 is not.
            if (!(v1 >= 0.0 && v1 < 1.0 && v2 >= 0.0 && v2 < 1.0)) {
                *error = QStringLiteral("Row %1 has surface constants outside 0 to 1.").arg(row + 1);
                return false;
            }
            surfaceSeen.insert(e.product, true);
            data->surfaces.append({ e.product, { v1, v2 } });
        }
    }
    if (data->entries.isEmpty()) {
        *error = QStringLiteral("The file holds no optical data.");
        return false;
    }
    return true;
}

QList<FormulaDbOptics::Entry> FormulaDbOptics::curvesOf(const Data &data, const QString &colorantCode)
{
    QList<Entry> out;
    // An empty code would match the bases' own entries, which are not a colorant's curves.
    if (colorantCode.isEmpty())
        return out;
    for (const Entry &e : data.entries) {
        if (e.colorant == colorantCode)
            out.append(e);
    }
    return out;
}
