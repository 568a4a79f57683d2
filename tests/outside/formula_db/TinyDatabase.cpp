/*
 * Builds a small SQLite file with fixed content from scratch, and can restamp the schema version
 * of an existing one. write() removes any earlier file, lets FormulaDbSchema prepare the empty
 * file, then runs the statements of kRows in order and stops at the first failure. Both functions
 * open a connection under a fixed name, keep the objects that use it inside an inner block and
 * unregister the name after that block, so two calls of the same function must not overlap.
 */
#include "TinyDatabase.h"

#include "outside/formula_db/FormulaDbSchema.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// Each entry is one statement, because SQLite's exec() runs one at a time. Inserts without a
// column list depend on the column order of the schema. A formula's lines hold colorant id and
// quantity: '1:10;2:2' is 10 cc of BL and 2 cc of YE. Code OB-0917 occurs under parents 40 and 50,
// so a code alone does not identify a formula.
const char *const kRows[] = {
    "INSERT INTO info VALUES ('name', 'Tiny'), ('version1', '2'), ('version2', '5'), ('version3', '7'),"
    " ('stamp', 't1'), ('rules', '1'), ('adv_available', '1'), ('adv_export', '1'), ('price_sheet_kind', '0'),"
    " ('second_list_bases', '1'), ('second_list_colorants', '0'), ('price_list1', 'Retail'),"
    " ('price_list2', 'Trade'), ('vat', '20'), ('vat2', '10')",
    "INSERT INTO levels VALUES (1, 'Product'), (2, 'Collection'), (3, 'Colour')",
    "INSERT INTO key_fields VALUES (1, 'Colour code', 'code'), (2, 'Product', 'product'),"
    " (3, 'Collection', 'level:2'), (4, 'Colour name', 'description')",
    "INSERT INTO units (id, code, description, symbol, decimals, factor, is_weight) VALUES"
    " (1, 'CC', 'Cubic centimetres', 'cc', 2, 1, 0), (2, 'G', 'Grams', 'g', 2, 1, 1)",
    "INSERT INTO colorants (id, position, code, description, color, specific_weight, names, price1, price2, cost)"
    " VALUES (1, 1, 'BL', 'Blue', 9109504, 1.2, 'Blu', 100, 80, 50),"
    " (2, 2, 'YE', 'Yellow', 65535, 2.0, '', 50, 40, 20), (3, 3, 'KX', 'Black', 0, 1.0, '', 10, 10, 5)",
    "INSERT INTO products VALUES (1, 'IM', 'Interior Matt'), (2, 'FE', 'Floor Epoxy')",
    "INSERT INTO bases (id, product_id, code, description, color, specific_weight, price1, price2, cost,"
    " hardener_ratio, hardener_price1, hardener_price2, hardener_cost) VALUES"
    " (1, 1, 'IM-P', 'Interior Matt Pastel', 16777215, 1.5, 10, 8, 6, 0, 0, 0, 0),"
    " (2, 2, 'FE-D', 'Floor Epoxy Deep', 13421772, 1.3, 5, 4, 3, 0.25, 20, 16, 12)",
    "INSERT INTO cans (id, position, code, description, capacity_cc, base_quantity_cc, price1, price2, cost) VALUES"
    " (1, 1, '1L', '1 L', 1000, 950, 1, 0.8, 0.5), (2, 2, '5L', '5 L', 5000, 4750, 2, 1.6, 1),"
    " (3, 3, '10L', '10 L', 10000, 9500, 3, 2.4, 1.5)",
    "INSERT INTO base_cans VALUES (1, 1, 900, '111'), (1, 2, 4500, '222'), (2, 2, 4600, '333'), (2, 3, 9200, '444')",
    "INSERT INTO selections VALUES (12, 1, 0, 'IM', 'Interior Matt'), (13, 1, 0, 'FE', 'Floor Epoxy'),"
    " (40, 2, 12, 'OB', 'Ocean Blues'), (41, 2, 12, 'SR', 'Sunset Reds'), (50, 2, 13, 'OB', 'Ocean Blues')",
    "INSERT INTO formulas (id, parent_id, code, description, base_id, reference_cc, color, band, extra, notes,"
    " created, lines) VALUES"
    " (917, 40, 'OB-0917', 'Sky Blue Café', 1, 1000, 15123099, 'B', '', 'Two coats' || char(31) || 'Stir well',"
    "  45000.5, '1:10;2:2'),"
    " (918, 40, 'OB-0001', 'Deep Navy', 1, 1000, 5570560, 'C', '', '', 45001, '1:30;3:5'),"
    " (919, 40, 'OB-0500', 'Azure', 1, 1000, 13139050, 'A', '', '', 45002, '1:4'),"
    " (920, 40, 'AB-1', 'Arctic', 1, 1000, 16777215, 'A', '', '', 45003, '3:0.5'),"
    " (930, 41, 'SR-0001', 'Brick Red', 1, 1000, 3355545, 'B', '', '', 45004, '2:8;3:1'),"
    " (950, 50, 'OB-0917', 'Sky Blue Café', 2, 1000, 15123099, 'B', '', '', 45005, '1:20')",
    "INSERT INTO formula_prices VALUES (919, 1, 0, 25)",
    "INSERT INTO rules (id, category, query, severity, message) VALUES (1, 1, 'C3', 32, 'Black')",
};

} // namespace

bool TinyDatabase::write(const QString &mainDbPath, QString *error)
{
    // SQLite creates a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(mainDbPath).absolutePath());
    QFile::remove(mainDbPath);
    const QString name = QStringLiteral("tiny-db-writer");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(mainDbPath);
        // If open() fails, prepare() is skipped and *error keeps the caller's value.
        ok = db.open() && FormulaDbSchema::prepare(db, FormulaDbSchema::File::Main, true, error);
        QSqlQuery q(db);
        for (const char *row : kRows) {
            if (!ok)
                break;
            // The texts hold non-ASCII characters such as the é in Café, so they are read as
            // UTF-8.
            ok = q.exec(QString::fromUtf8(row));
            if (!ok && error)
                *error = q.lastError().text();
        }
        q.finish();
        db.close();
    }
    // The block above has destroyed q and db by now; Qt warns about a connection still in use if a
    // copy is left.
    QSqlDatabase::removeDatabase(name);
    return ok;
}

bool TinyDatabase::setUserVersion(const QString &path, int version)
{
    const QString name = QStringLiteral("tiny-db-version");
    bool ok = true;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        ok = db.open() && QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}
