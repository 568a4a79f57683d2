#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>
#include <QString>

#include <memory>

struct FormulaDbSettingsData;

// The database settings object: the shop's price settings (VAT, gains, price lists, price-sheet
// kind), the custom formulas' key fields and custom folder, and what the program pushes in from
// its own settings (currency, colour pairs, formula adjustments, grid behaviour). It also answers
// the units and cans of the connected database.
//
// Price settings live in the custom folder's "CustomPrices.db" and the key fields in its
// "CustomData.db"; commit() writes them. With the custom formulas on the shop database they
// live there beside them, for every station of the shop. The values the program pushes are kept in memory only:
// the program pushes them again each time it applies its settings.
class FormulaDbSettings
{
public:
    FormulaDbSettings();
    ~FormulaDbSettings();
    FormulaDbSettings(const FormulaDbSettings &) = delete;
    FormulaDbSettings &operator=(const FormulaDbSettings &) = delete;

    // Folder of the custom formula databases ("<MainPath>/Custom", or a named configuration's).
    void setCustomFolder(const QString &folder);
    QString customFolder() const;

    // Units and cans of the connected database (empty when none is connected).
    QList<FormulaDb::Unit> units() const;
    bool hasUnit(qint32 id) const;
    // The unit with that id; a plain cc unit when the database has none.
    FormulaDb::Unit unit(qint32 id) const;
    QList<FormulaDb::Can> cans() const;
    bool usesSelectionLevels() const;
    int selectionLevelCount() const;

    // Price list 1.
    double vatPercent() const;
    void setVatPercent(double percent);
    double priceGainBase() const;
    double priceGainColorants() const;
    void setPriceGains(double basePercent, double colorantsPercent);
    // Price list 2 and the names of both lists (number 1 or 2).
    double vatPercent2() const;
    double priceGainBase2() const;
    double priceGainColorants2() const;
    QString priceListName(int number) const;
    void setPriceList2(const QString &name1, const QString &name2, double vat2, double gainBase2,
                       double gainColorants2);
    bool secondPriceListForBases() const;
    bool secondPriceListForColorants() const;
    bool hasSecondPriceList() const { return secondPriceListForBases() || secondPriceListForColorants(); }
    // 0 = list 1, 1 = list 2; anything else counts as 0.
    int currentPriceList() const;
    void setCurrentPriceList(int list);
    // 0 = ordinary sheet, 1 = GST sheet.
    int priceSheetKind() const;
    void setPriceSheetKind(int kind);

    // The number of the rule set the database carries; dispense records keep it while the
    // database's rules are on.
    int rulesNumber() const;

    // Custom formula key fields (1 to 8).
    int customKeyCount() const;
    void setCustomKeyCount(int count);
    QString customKeyName(int position) const; // 1-based
    void setCustomKeyName(int position, const QString &name);
    QStringList customKeyNames() const;
    // When on, custom key fields take the text of the standard descriptive field of the same caption.
    bool matchStandardKeys() const;
    void setMatchStandardKeys(bool on);

    // Writes the price settings and the key fields; false (with the reason) when a file refused.
    bool commit(QString *error = nullptr);

    // Currency, written by the program.
    QString currencySymbol() const;
    void setCurrencySymbol(const QString &symbol);
    double currencyFactor() const;
    void setCurrencyFactor(double factor);
    int currencyDecimalPlaces() const;
    void setCurrencyDecimalPlaces(int places);
    bool isCustomCurrency() const;
    void setCustomCurrency(bool on);

    // Colour pairs of the formula view.
    FormulaDb::ColorPair formulaColor() const;
    void setFormulaColor(const FormulaDb::ColorPair &pair);
    FormulaDb::ColorPair baseColor() const;
    void setBaseColor(const FormulaDb::ColorPair &pair);
    FormulaDb::ColorPair noteColor() const;
    void setNoteColor(const FormulaDb::ColorPair &pair);
    FormulaDb::ColorPair creationDateColor() const;
    void setCreationDateColor(const FormulaDb::ColorPair &pair);

    // Formula adjustment.
    bool allowFormulaAdjustment() const;
    void setAllowFormulaAdjustment(bool on);
    bool allowCustomAdjustment() const;
    void setAllowCustomAdjustment(bool on);
    bool showFormulaAdjustmentInMainPage() const;
    void setShowFormulaAdjustmentInMainPage(bool on);
    QList<double> standardAdjustments() const;
    void setStandardAdjustments(const QList<double> &percentages);

    // Grid behaviour.
    bool gridAutoFilterIfNotFound() const;
    void setGridAutoFilterIfNotFound(bool on);
    int gridSelectionMode() const; // 0 single click, 1 double click
    void setGridSelectionMode(int mode);
    double advancedFormulaRound() const;
    void setAdvancedFormulaRound(double step);
    bool numberOfCansVisible() const;
    void setNumberOfCansVisible(bool on);
    bool gridFiltered() const;
    void setGridFiltered(bool on);

    // Shared with the connection and the formulas it hands out.
    const std::shared_ptr<FormulaDbSettingsData> &data() const { return m_d; }

private:
    std::shared_ptr<FormulaDbSettingsData> m_d;
};
