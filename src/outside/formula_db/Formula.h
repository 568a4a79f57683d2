#pragma once

#include "outside/colour/ColourScience.h"
#include "outside/colour_match/Spectrum.h"
#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/formula_db/FormulaInCan.h"
#include "outside/formula_db/FormulaPrice.h"

#include <QByteArray>
#include <QJsonObject>
#include <QSharedDataPointer>
#include <QString>
#include <QStringList>

#include <optional>

class FormulaDbConnection;
class SelectionPath;
struct FormulaData;

// The customer's sample a formula was matched to: its colour under D65 with the 10-degree
// observer, and its reflectance when it was measured.
struct MatchTarget
{
    Colour::Lab lab;
    bool hasSpectrum = false;
    Colour::Spectrum spectrum {};
};

// A colour formula as a value: copying is cheap and a copy never changes the original.
//
// Positions called "position" are 1-based (text fields, keys, notes, cans, selections);
// lists handed out as QList are 0-based.
class Formula
{
public:
    Formula();
    Formula(const Formula &other);
    Formula &operator=(const Formula &other);
    ~Formula();

    // 0 for a formula that is neither loaded nor saved.
    qint64 id() const;
    bool isCustom() const;
    void setCustom(bool custom);
    QString code() const;
    QString description() const;
    void setCode(const QString &code);
    void setDescription(const QString &description);
    // The formula's colour (swatch), when known.
    bool hasColor() const;
    quint32 color() const;
    void setColor(quint32 oleColor);
    // The sample the formula was matched to; kept with a custom formula so that the sample can
    // be matched again later.
    std::optional<MatchTarget> matchTarget() const;
    void setMatchTarget(const std::optional<MatchTarget> &target);

    // Descriptive text fields (field 2 is the product).
    int textFieldCount() const;
    QString textField(int position) const;
    void setTextField(int position, const QString &text);
    QStringList textFields() const;

    // The formula's names: the texts of its selection entries, then its code and description;
    // for a custom formula its non-empty keys instead, when it has any.
    QStringList names() const;
    void setNames(const QStringList &names);
    // Back to the names derived from selections, code, description and keys.
    void resetNames();
    // The non-empty names joined with " - ", a name equal to the one before it left out.
    QString title() const;

    // The entries of levels 1..N-1 under which the formula sits.
    int selectionCount() const;
    FormulaDb::SelectionEntry selection(int position) const;
    QList<FormulaDb::SelectionEntry> selections() const;
    void setSelections(const QList<FormulaDb::SelectionEntry> &entries);

    int noteCount() const;
    QString noteAt(int position) const;
    QStringList notes() const;
    void setNotes(const QStringList &notes);
    // The non-empty notes joined by line breaks (CR LF).
    QString note() const;

    // The barcode of the base in the selected can.
    QString barcode() const;
    QString jobNumber() const;
    void setJobNumber(const QString &jobNumber);
    QString colorantBand() const;
    void setColorantBand(const QString &band);

    // Custom key fields.
    int keyCount() const;
    QString key(int position) const;
    void setKey(int position, const QString &text);
    void addKey(const QString &text = QString());
    QStringList keys() const;

    // The product (and its cans) the formula belongs to; 0 when none.
    qint32 productId() const;
    QString productName() const;

    // Cans the formula can be made in, with the selected one (1-based, 0 = none).
    QList<FormulaDb::Can> cans() const;
    int canCount() const;
    FormulaDb::Can can(int position) const;
    int selectedCan() const;
    // Selects the can at that position; quantities follow its base quantity. False for a
    // position out of range or a can without base quantity.
    bool selectCan(int position);
    // No can chosen any more; the can list stays.
    void clearSelectedCan();
    // Position of the first can with that id; 0 when none.
    int canPosition(qint32 canId) const;
    int numberOfCans() const;
    void setNumberOfCans(int cans);

    const FormulaInCan &inCan() const;
    // For adding, changing and removing colorant lines.
    FormulaInCan &editInCan();
    // Adds a line of the colorant with that id; false when the database does not know it.
    bool addColorant(qint32 colorantId, double cc);

    // Percentage by which the colorant quantities are raised (or lowered when negative).
    double adjustment() const;
    // False for -100 or less.
    bool setAdjustment(double percent);

    // OLE Automation date (days since 1899-12-30, time as the fraction).
    double creationDate() const;
    void setCreationDate(double oleDate);
    // A value handed in by other components (the dispense queue) and kept unchanged.
    qint64 idValue() const;
    void setIdValue(qint64 value);

    // Loads the standard formula with that id under the path; false (formula unchanged) when
    // there is none or it does not sit under the path.
    bool loadStandard(const FormulaDbConnection &connection, const SelectionPath &path, qint64 formulaId);
    bool loadCustom(const FormulaDbConnection &connection, qint64 customId);
    // The standard formula an advanced-search or colour-search key names (the ids of its levels,
    // then its own, joined by ";"); none when the key is damaged or names nothing.
    static std::optional<Formula> loadFromAdvancedKey(const FormulaDbConnection &connection, const QString &key,
                                                      int levelCount);
    // Saves as custom formula. With ask, the operator is asked first (a new formula: save or
    // not; a custom formula already saved: overwrite, save as a new one, or cancel). saved
    // tells whether it was written. False when writing failed or was refused (the connection's
    // lastError says why): another custom formula has the same keys (ignoring case and
    // surrounding blanks; formulas without any key are not compared).
    bool saveAsCustom(FormulaDbConnection &connection, bool ask, bool *saved = nullptr);
    // Removes the custom formula from the custom database; the object keeps its content.
    bool deleteCustom(FormulaDbConnection &connection);

    // Prepares an empty formula for manual entry: no base, the database's cans, the first
    // can selected, the custom key fields of the settings.
    void prepareManual(const FormulaDbConnection &connection);
    // Gives the formula another base: its product, its cans (the can of the same id kept when
    // the base is sold in it, else the first) and the base quantity of that can.
    bool setBase(const FormulaDbConnection &connection, qint32 baseId);
    // Re-attaches a formula (for example one read back from a report) to the connected
    // database's reference data, so that it prices and describes itself with it.
    void attach(const FormulaDbConnection &connection);

    // Price object: kind 0 price list 1, kind 1 price list 2, kind 2 the current price list.
    FormulaPrice price(int kind = 2) const;

    // A self-contained copy for other stores (report store, dispense queue).
    QByteArray toBytes() const;
    static Formula fromBytes(const QByteArray &bytes, bool *ok = nullptr);
    // What fromBytes(bytes).inCan() would tell of the paint in one can (its base quantity and
    // the cc of its colorant lines), without building the formula: the statistics read it of
    // every dispense of a year. Both are 0 for bytes that are not a formula.
    struct CanQuantities
    {
        double baseQuantityCc = 0.0;
        double colorantCc = 0.0;
    };
    static CanQuantities canQuantitiesFromBytes(const QByteArray &bytes);
    QJsonObject toJson() const;
    static Formula fromJson(const QJsonObject &json, bool *ok = nullptr);

private:
    friend class FormulaPrice;
    friend class FormulaDbConnection;
    void applyCans(const QList<FormulaDb::Can> &cans, qint32 preferredCanId);
    void rebuildStandardFields();

    QSharedDataPointer<FormulaData> d;
};
