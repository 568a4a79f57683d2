#pragma once

// Internal to the formula database component: the state its public objects share.

#include "outside/formula_db/FormulaDbTypes.h"

#include <QHash>
#include <QList>
#include <QString>

#include <functional>
#include <memory>

struct FormulaDbContext;

struct FormulaDbSettingsData
{
    // The database the settings belong to; its units and cans are answered from there.
    std::weak_ptr<FormulaDbContext> context;
    QString customFolder;
    // Set by the connection: where commit() writes.
    QString customDataPath;
    QString customPricesPath;
    // Set by the connection while the custom stores are the shop's: commit() writes there.
    std::function<bool(const FormulaDbSettingsData &, QString *)> commitShared;

    double vat = 0.0;
    double gainBase = 0.0;
    double gainColorants = 0.0;
    double vat2 = 0.0;
    double gainBase2 = 0.0;
    double gainColorants2 = 0.0;
    QString listName1 = QStringLiteral("Price 1");
    QString listName2 = QStringLiteral("Price 2");
    bool secondListBases = false;
    bool secondListColorants = false;
    int currentList = 0;
    int priceSheetKind = 0;
    int rulesNumber = 0; // of the rule set the database carries

    QStringList keyNames; // custom key field names; its size is the key count
    bool matchStandardKeys = true;

    QString currencySymbol;
    double currencyFactor = 1.0;
    int currencyDecimals = 0;
    bool customCurrency = false;

    FormulaDb::ColorPair formulaColor;
    FormulaDb::ColorPair baseColor;
    FormulaDb::ColorPair noteColor;
    FormulaDb::ColorPair creationDateColor;

    bool allowFormulaAdjustment = true;
    bool allowCustomAdjustment = true;
    bool showAdjustmentInMainPage = false;
    QList<double> standardAdjustments;

    bool gridAutoFilter = true;
    int gridSelectionMode = 1;
    double advancedFormulaRound = -1.0;
    bool numberOfCansVisible = true;
    bool gridFiltered = false;
};

// Where a standard formula's descriptive field takes its text from.
struct FormulaDbFieldSource
{
    enum Kind { Code, Description, Product, Base, Level, Extra };
    Kind kind = Code;
    int number = 0; // the level for Level, the position in the formula's extra texts for Extra
};

struct FormulaDbPrices
{
    double price1 = 0.0;
    double price2 = 0.0;
    double cost = 0.0;
};

struct FormulaDbHardener
{
    double price1 = 0.0;
    double price2 = 0.0;
    double cost = 0.0;
};

// The reference data of one opened database. Formulas keep a shared pointer to the context
// they were loaded from, so a formula of a database that has since been replaced still prices
// and describes itself with its own data.
struct FormulaDbContext
{
    FormulaDb::DatabaseInfo info;
    QList<FormulaDbFieldSource> fieldSources;
    QList<FormulaDb::Unit> units;
    QList<FormulaDb::Colorant> colorants;
    QHash<qint32, int> colorantById;
    QHash<QString, int> colorantByCode;
    QList<FormulaDb::Product> products;
    QList<FormulaDb::Base> bases;
    QHash<qint32, int> baseById;
    QList<FormulaDb::Can> cans;
    QHash<qint32, int> canById;
    QHash<qint32, QList<FormulaDb::Can>> cansOfBase;
    QHash<qint32, FormulaDbPrices> colorantPrices;
    QHash<qint32, FormulaDbPrices> basePrices;
    QHash<qint32, FormulaDbPrices> canPrices;
    QHash<qint32, FormulaDbHardener> hardeners; // by base id
    // The prices that are not the database's own, by priceKey(kind, id): kind 0 colorant,
    // 1 base, 2 can, as in the price tables.
    QHash<quint64, FormulaDb::PriceOrigin> priceOrigin;
    // What a price of head office replaced (the database's own), restored when head office
    // takes its price back.
    QHash<quint64, FormulaDbPrices> replacedByChain;
    static quint64 priceKey(int kind, qint32 id) { return (quint64(quint32(kind)) << 32) | quint32(id); }
    FormulaDb::PriceOrigin originOf(int kind, qint32 id) const
    {
        return priceOrigin.value(priceKey(kind, id), FormulaDb::PriceOrigin::Database);
    }
    std::shared_ptr<FormulaDbSettingsData> settings;

    const FormulaDb::Colorant *colorant(qint32 id) const
    {
        const auto it = colorantById.constFind(id);
        return it == colorantById.constEnd() ? nullptr : &colorants.at(*it);
    }
    const FormulaDb::Colorant *colorantByCodeText(const QString &code) const
    {
        const auto it = colorantByCode.constFind(code);
        return it == colorantByCode.constEnd() ? nullptr : &colorants.at(*it);
    }
    const FormulaDb::Base *base(qint32 id) const
    {
        const auto it = baseById.constFind(id);
        return it == baseById.constEnd() ? nullptr : &bases.at(*it);
    }
    const FormulaDb::Can *can(qint32 id) const
    {
        const auto it = canById.constFind(id);
        return it == canById.constEnd() ? nullptr : &cans.at(*it);
    }
    const FormulaDb::Product *product(qint32 id) const
    {
        for (const FormulaDb::Product &p : products)
            if (p.id == id)
                return &p;
        return nullptr;
    }
    void reindex();
};
