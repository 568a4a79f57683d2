/*
 * Creates and upgrades the SQLite files by running numbered lists of statements; user_version
 * records how many of those lists a file has been through. prepare compares that number with the
 * length of the file's list and runs the missing steps, together with the new number, in one
 * transaction. Because the length is the version, a schema is changed by appending a step: an edit
 * to an earlier one would not reach files that have already passed it. The lists are plain data,
 * and no database is touched until prepare executes them.
 */
#include "outside/formula_db/FormulaDbSchema.h"
#include "outside/utilities/ErrorText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

namespace {

// migrations[v] takes a file from version v to v + 1.
const QList<QStringList> &migrations(FormulaDbSchema::File file)
{
    using File = FormulaDbSchema::File;
    // Four steps, so a new file runs them all, while one at version 2 runs only those for
    // formula_lab and the optics tables. SQLite refuses to add a NOT NULL column without a
    // default, so unit_id needs its DEFAULT 0, which cans already stored then take. The indexes on
    // selections and formulas end in id, which gives rows with equal texts a fixed order. IF NOT
    // EXISTS lets the last step succeed on a file that already has those tables.
    static const QList<QStringList> main = {{
        QStringLiteral("CREATE TABLE info (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE levels (level INTEGER PRIMARY KEY, name TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE key_fields (position INTEGER PRIMARY KEY, name TEXT NOT NULL,"
                       " source TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE units (id INTEGER PRIMARY KEY, code TEXT NOT NULL, description TEXT NOT NULL,"
                       " symbol TEXT NOT NULL, decimals INTEGER NOT NULL, factor REAL NOT NULL,"
                       " is_weight INTEGER NOT NULL DEFAULT 0, is_fractional INTEGER NOT NULL DEFAULT 0,"
                       " fraction_number INTEGER NOT NULL DEFAULT 0, fraction_symbol TEXT NOT NULL DEFAULT '',"
                       " larger_symbol TEXT NOT NULL DEFAULT '', larger_size REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE colorants (id INTEGER PRIMARY KEY, position INTEGER NOT NULL,"
                       " code TEXT NOT NULL UNIQUE, description TEXT NOT NULL, color INTEGER NOT NULL,"
                       " specific_weight REAL NOT NULL, names TEXT NOT NULL DEFAULT '',"
                       " price1 REAL NOT NULL DEFAULT 0, price2 REAL NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE products (id INTEGER PRIMARY KEY, code TEXT NOT NULL, description TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE bases (id INTEGER PRIMARY KEY, product_id INTEGER NOT NULL, code TEXT NOT NULL,"
                       " second_code TEXT NOT NULL DEFAULT '', description TEXT NOT NULL, color INTEGER NOT NULL,"
                       " specific_weight REAL NOT NULL, price1 REAL NOT NULL DEFAULT 0, price2 REAL NOT NULL DEFAULT 0,"
                       " cost REAL NOT NULL DEFAULT 0, hardener_ratio REAL NOT NULL DEFAULT 0,"
                       " hardener_price1 REAL NOT NULL DEFAULT 0, hardener_price2 REAL NOT NULL DEFAULT 0,"
                       " hardener_cost REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE cans (id INTEGER PRIMARY KEY, position INTEGER NOT NULL, code TEXT NOT NULL,"
                       " description TEXT NOT NULL, capacity_cc REAL NOT NULL, base_quantity_cc REAL NOT NULL,"
                       " price1 REAL NOT NULL DEFAULT 0, price2 REAL NOT NULL DEFAULT 0, cost REAL NOT NULL DEFAULT 0)"),
        QStringLiteral("CREATE TABLE base_cans (base_id INTEGER NOT NULL, can_id INTEGER NOT NULL,"
                       " base_quantity_cc REAL NOT NULL, barcode TEXT NOT NULL DEFAULT '',"
                       " PRIMARY KEY (base_id, can_id)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE selections (id INTEGER PRIMARY KEY, level INTEGER NOT NULL,"
                       " parent_id INTEGER NOT NULL, code TEXT NOT NULL COLLATE NOCASE,"
                       " description TEXT NOT NULL COLLATE NOCASE)"),
        QStringLiteral("CREATE INDEX selections_by_code ON selections (level, parent_id, code, id)"),
        QStringLiteral("CREATE INDEX selections_by_description ON selections (level, parent_id, description, id)"),
        QStringLiteral("CREATE TABLE formulas (id INTEGER PRIMARY KEY, parent_id INTEGER NOT NULL,"
                       " code TEXT NOT NULL COLLATE NOCASE, description TEXT NOT NULL COLLATE NOCASE,"
                       " base_id INTEGER NOT NULL, reference_cc REAL NOT NULL, color INTEGER NOT NULL DEFAULT 0,"
                       " band TEXT NOT NULL DEFAULT '', extra TEXT NOT NULL DEFAULT '',"
                       " notes TEXT NOT NULL DEFAULT '', created REAL NOT NULL DEFAULT 0, lines TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX formulas_by_code ON formulas (parent_id, code, id)"),
        QStringLiteral("CREATE INDEX formulas_by_description ON formulas (parent_id, description, id)"),
        QStringLiteral("CREATE TABLE formula_prices (formula_id INTEGER NOT NULL, can_id INTEGER NOT NULL,"
                       " list INTEGER NOT NULL, price REAL NOT NULL, PRIMARY KEY (formula_id, can_id, list)) WITHOUT ROWID"),
        QStringLiteral("CREATE TABLE rules (id INTEGER PRIMARY KEY, category INTEGER NOT NULL,"
                       " query TEXT NOT NULL DEFAULT '', severity INTEGER NOT NULL DEFAULT 0,"
                       " message TEXT NOT NULL DEFAULT '', replaced_colorant_id INTEGER NOT NULL DEFAULT 0,"
                       " in_grams INTEGER NOT NULL DEFAULT 0, elements TEXT NOT NULL DEFAULT '',"
                       " group_text TEXT NOT NULL DEFAULT '')"),
    }, {
        // The unit a can's size is sold in (0: none of its own, the capacity in cc).
        QStringLiteral("ALTER TABLE cans ADD COLUMN unit_id INTEGER NOT NULL DEFAULT 0"),
    }, {
        // Each formula's colour as CIELAB (D50), with the stored colour it was computed from.
        // Filled by FormulaLab when the database is opened, so an older file gains it there.
        QStringLiteral("CREATE TABLE formula_lab (formula_id INTEGER PRIMARY KEY, color INTEGER NOT NULL,"
                       " l REAL NOT NULL, a REAL NOT NULL, b REAL NOT NULL)"),
    }, {
        // How each colorant absorbs (k) and scatters (s) light in each base, and the base itself
        // (colorant_id 0), as the paint maker calibrated them: 31 numbers from 400 to 700 nm.
        QStringLiteral("CREATE TABLE IF NOT EXISTS optics (colorant_id INTEGER NOT NULL, base_id INTEGER NOT NULL,"
                       " k TEXT NOT NULL, s TEXT NOT NULL, PRIMARY KEY (colorant_id, base_id)) WITHOUT ROWID"),
        // A product's surface reflection (Saunderson's k1 and k2); a matt finish differs from gloss.
        QStringLiteral("CREATE TABLE IF NOT EXISTS product_surface (product_id INTEGER PRIMARY KEY, k1 REAL NOT NULL,"
                       " k2 REAL NOT NULL)"),
    }};
    // AUTOINCREMENT keeps the id of a deleted custom formula from being given to a new one. The
    // lab columns have no default, so formulas stored before that step hold NULL there, the mark
    // for not yet converted. version starts at 1 for them, as for new rows.
    static const QList<QStringList> customData = {{
        QStringLiteral("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE custom_formulas (id INTEGER PRIMARY KEY AUTOINCREMENT,"
                       " key1 TEXT NOT NULL DEFAULT '' COLLATE NOCASE, keys TEXT NOT NULL DEFAULT '',"
                       " base_id INTEGER NOT NULL DEFAULT 0, base_code TEXT NOT NULL DEFAULT '',"
                       " can_id INTEGER NOT NULL DEFAULT 0, can_description TEXT NOT NULL DEFAULT '',"
                       " color INTEGER NOT NULL DEFAULT 0, created REAL NOT NULL DEFAULT 0,"
                       " data TEXT NOT NULL)"),
        QStringLiteral("CREATE INDEX custom_by_key1 ON custom_formulas (key1, id)"),
    }, {
        // The colour as CIELAB (D50); NULL for a formula without a colour or not yet converted.
        QStringLiteral("ALTER TABLE custom_formulas ADD COLUMN lab_l REAL"),
        QStringLiteral("ALTER TABLE custom_formulas ADD COLUMN lab_a REAL"),
        QStringLiteral("ALTER TABLE custom_formulas ADD COLUMN lab_b REAL"),
    }, {
        // Counts the saves of a formula, so that a save over a newer one is noticed.
        QStringLiteral("ALTER TABLE custom_formulas ADD COLUMN version INTEGER NOT NULL DEFAULT 1"),
    }};
    // Colorants, bases and cans are numbered separately, so an item_id is unique only within its
    // kind: colorant 7 and base 7 each have a row of their own.
    static const QList<QStringList> customPrices = {{
        QStringLiteral("CREATE TABLE settings (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE TABLE prices (kind INTEGER NOT NULL, item_id INTEGER NOT NULL,"
                       " price1 REAL NOT NULL, price2 REAL NOT NULL, cost REAL NOT NULL,"
                       " PRIMARY KEY (kind, item_id)) WITHOUT ROWID"),
    }};
    // UNINDEXED columns are stored with the row and returned, but a search does not look in them.
    // The tokenizer drops accents, so cafe finds Café, and prefix adds indexes for beginnings of
    // one to three characters. The primary key of adv_paths spans all its columns, so the formulas
    // under one entry can be read in code order without a sort. adv_custom has the same columns
    // and tokenizer as adv, so one search text means the same in both; change them together.
    static const QList<QStringList> advSearch = {{
        QStringLiteral("CREATE TABLE meta (key TEXT PRIMARY KEY, value TEXT NOT NULL)"),
        QStringLiteral("CREATE VIRTUAL TABLE adv USING fts5(code, name, selection, key UNINDEXED,"
                       " color UNINDEXED, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3')"),
        QStringLiteral("CREATE TABLE adv_paths (level INTEGER NOT NULL, entry_id INTEGER NOT NULL,"
                       " code TEXT NOT NULL COLLATE NOCASE, formula_id INTEGER NOT NULL,"
                       " PRIMARY KEY (level, entry_id, code, formula_id)) WITHOUT ROWID"),
    }, {
        // Every word of the standard formulas' index: a typed word becomes the few whole words
        // it starts, which the index reads lazily up to the answers wanted instead of gathering
        // every formula of the prefix first.
        QStringLiteral("CREATE TABLE adv_terms (term TEXT PRIMARY KEY) WITHOUT ROWID"),
        // The custom formulas beside them, small, so that one changes without a rebuild.
        QStringLiteral("CREATE VIRTUAL TABLE adv_custom USING fts5(code, name, selection, key UNINDEXED,"
                       " color UNINDEXED, tokenize = 'unicode61 remove_diacritics 2', prefix = '1 2 3')"),
    }};
    switch (file) {
    case File::Main:
        return main;
    case File::CustomData:
        return customData;
    case File::CustomPrices:
        return customPrices;
    case File::AdvSearch:
        return advSearch;
    }
    // Each File value returns above, so this is reached only by a number cast to File that names
    // none of them.
    return main;
}

} // namespace

// Counts the steps instead of keeping a separate number, so appending a step raises the version by
// itself. CustomPrices, with its single step, is at 1.
int FormulaDbSchema::currentVersion(File file)
{
    return int(migrations(file).size());
}

// Returns -1 when the version cannot be read, which must stay distinct from 0, the value SQLite
// reports for a file on which none was set.
int FormulaDbSchema::storedVersion(QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("PRAGMA user_version")) && q.next())
        return q.value(0).toInt();
    return -1;
}

// The checks run from refusal to work: unreadable, too new, already current, then empty. Each of
// them returns before the transaction starts, so the file is left unchanged in those cases.
// createWhenEmpty matters only for a stored version of 0.
bool FormulaDbSchema::prepare(QSqlDatabase &db, File file, bool createWhenEmpty, QString *error)
{
    const int stored = storedVersion(db);
    if (stored < 0)
        return failWith(error, db.lastError().text());
    const int current = currentVersion(file);
    // There are no steps backwards, so a CustomData file at version 4 is refused while three steps
    // are known.
    if (stored > current)
        return failWith(error, QStringLiteral("The file was written by a newer program (schema version %1, "
                                          "this program knows up to %2).").arg(stored).arg(current));
    // A current file gets no transaction, so opening it costs no write.
    if (stored == current)
        return true;
    // SQLite can create a missing file when it is opened, and that file also reports 0. Refusing
    // it here keeps a wrong path from becoming an empty formula database.
    if (stored == 0 && !createWhenEmpty)
        return failWith(error, QStringLiteral("The file holds no formula database."));
    // SQLite rolls back table changes and user_version like ordinary rows, so a failed upgrade
    // leaves the file at its old version with its old tables.
    if (!db.transaction())
        return failWith(error, db.lastError().text());
    QSqlQuery q(db);
    const QList<QStringList> &steps = migrations(file);
    // Step v leads from version v to v + 1, so the loop begins at the stored version: a CustomData
    // file at 1 runs steps 1 and 2, a new one 0, 1 and 2. The order matters, since later steps
    // alter tables that earlier ones create.
    for (int v = stored; v < current; ++v) {
        for (const QString &statement : steps.at(v)) {
            if (!q.exec(statement)) {
                // The text is copied before finish and rollback, which may clear or replace the
                // error.
                const QString text = q.lastError().text();
                // Releases the statement so that it cannot stand in the way of the rollback.
                q.finish();
                db.rollback();
                return failWith(error, text);
            }
        }
    }
    if (!q.exec(QStringLiteral("PRAGMA user_version = %1").arg(current)) || !db.commit()) {
        const QString text = q.lastError().isValid() ? q.lastError().text() : db.lastError().text();
        q.finish();
        db.rollback();
        return failWith(error, text);
    }
    return true;
}
