#pragma once

// Internal to the formula database component: opening the SQLite files and reading and
// writing the reference data and the settings.

#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbSchema.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

namespace FormulaDbStore {

QString nextConnectionName(const QString &prefix);

// A text to bind: a null QString would bind as NULL, which the NOT NULL text columns refuse.
inline QString text(const QString &value)
{
    return value.isNull() ? QStringLiteral("") : value;
}

// Opens (and for the custom files creates) a database file under the named connection and
// brings its schema up to date. On failure the connection is removed again and error says why
// in words an operator can pass on ("... is missing", "... is damaged: ...").
bool open(const QString &connectionName, const QString &path, FormulaDbSchema::File file, QString *error);
void close(const QString &connectionName);

// Reads levels, key fields, units, colorants, products, bases and cans of an opened Main.db.
bool loadContext(QSqlDatabase &db, FormulaDbContext &ctx, QString *error);
// Applies the shop's own prices of CustomPrices.db over those of Main.db.
void loadPriceOverrides(QSqlDatabase &prices, FormulaDbContext &ctx);
bool savePrice(QSqlDatabase &prices, int kind, qint32 itemId, const FormulaDbPrices &price, QString *error);

// Fills the settings: defaults from Main.db's info, then what the custom files hold.
void loadSettings(FormulaDbSettingsData &settings, QSqlDatabase *main, QSqlDatabase &customData,
                  QSqlDatabase &customPrices);
// The two halves: the price settings (Main.db's info, then the rows of CustomPrices.db's
// settings table) and the custom keys (the rows of CustomData.db's).
void loadPriceSettings(FormulaDbSettingsData &settings, QSqlDatabase *main, const QHash<QString, QString> &rows);
void loadKeySettings(FormulaDbSettingsData &settings, const QHash<QString, QString> &rows);
bool saveSettings(const FormulaDbSettingsData &settings, QString *error);

// The settings table of a custom store, a file or the shop's server (empty when it cannot be read).
QHash<QString, QString> readSettings(QSqlDatabase &db);
using SettingRows = QList<QPair<QString, QString>>;
SettingRows priceSettingRows(const FormulaDbSettingsData &settings);
SettingRows keySettingRows(const FormulaDbSettingsData &settings);
// Writes the rows into the store's settings table (in the caller's transaction, if any).
bool writeSettings(QSqlDatabase &db, const SettingRows &rows, QString *error);

QStringList defaultCustomKeyNames();

QString infoValue(QSqlDatabase &db, const QString &key, const QString &defaultValue = {});

// Packed colorant lines "<id>:<cc>;<id>:<cc>".
QString packLines(const QList<QPair<qint32, double>> &lines);
QList<QPair<qint32, double>> unpackLines(const QString &text);

// Texts joined by the unit separator, the form of the "extra" and "notes" columns.
QString joinTexts(const QStringList &texts);
QStringList splitTexts(const QString &text);

} // namespace FormulaDbStore
