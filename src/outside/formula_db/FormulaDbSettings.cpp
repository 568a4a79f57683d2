/*
 * Keeps the settings of the formula database in one data object and hands it over for saving. The
 * setters change that object in memory, and commit passes it on to be stored. Units, cans and the
 * level count come from the database context instead, which is held weakly, so each call that
 * needs it must reckon with its being gone. A few setters bring their value into range; the others
 * keep what they are given.
 */
#include "outside/formula_db/FormulaDbSettings.h"

#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QtGlobal>

namespace {
// Upper limit applied by setCustomKeyCount; the default names set in the constructor do not pass
// through it.
constexpr int MaxCustomKeys = 8;
}

// The length of the name list is also the number of custom keys, so the default names decide both
// at the start.
FormulaDbSettings::FormulaDbSettings() : m_d(std::make_shared<FormulaDbSettingsData>())
{
    m_d->keyNames = FormulaDbStore::defaultCustomKeyNames();
}

FormulaDbSettings::~FormulaDbSettings() = default;

void FormulaDbSettings::setCustomFolder(const QString &folder) { m_d->customFolder = folder; }
QString FormulaDbSettings::customFolder() const { return m_d->customFolder; }

// lock keeps the context alive while the list is copied. Without a context the list is empty,
// which looks the same as a database without units.
QList<FormulaDb::Unit> FormulaDbSettings::units() const
{
    const auto ctx = m_d->context.lock();
    return ctx ? ctx->units : QList<FormulaDb::Unit>();
}

bool FormulaDbSettings::hasUnit(qint32 id) const
{
    for (const FormulaDb::Unit &u : units())
        if (u.id == id)
            return true;
    return false;
}

// An unknown id, or a missing context, gives plain cc with two decimals instead of an error. The
// fallback leaves its id and factor as the Unit type sets them, so a caller that must tell a real
// unit from the fallback asks hasUnit first.
FormulaDb::Unit FormulaDbSettings::unit(qint32 id) const
{
    for (const FormulaDb::Unit &u : units())
        if (u.id == id)
            return u;
    FormulaDb::Unit cc;
    cc.code = QStringLiteral("CC");
    cc.description = QStringLiteral("cc");
    cc.symbol = QStringLiteral("cc");
    cc.decimals = 2;
    return cc;
}

// Returned by value, so the caller's list stays usable after the context is gone.
QList<FormulaDb::Can> FormulaDbSettings::cans() const
{
    const auto ctx = m_d->context.lock();
    return ctx ? ctx->cans : QList<FormulaDb::Can>();
}

// By the schema's notes the last level is the formula itself, so a count of 1 leaves nothing to
// select above it. A missing context counts as 0 and gives false too.
bool FormulaDbSettings::usesSelectionLevels() const { return selectionLevelCount() > 1; }

int FormulaDbSettings::selectionLevelCount() const
{
    const auto ctx = m_d->context.lock();
    return ctx ? ctx->info.levelCount : 0;
}

int FormulaDbSettings::rulesNumber() const { return m_d->rulesNumber; }

double FormulaDbSettings::vatPercent() const { return m_d->vat; }
void FormulaDbSettings::setVatPercent(double percent) { m_d->vat = percent; }
double FormulaDbSettings::priceGainBase() const { return m_d->gainBase; }
double FormulaDbSettings::priceGainColorants() const { return m_d->gainColorants; }

void FormulaDbSettings::setPriceGains(double basePercent, double colorantsPercent)
{
    m_d->gainBase = basePercent;
    m_d->gainColorants = colorantsPercent;
}

double FormulaDbSettings::vatPercent2() const { return m_d->vat2; }
double FormulaDbSettings::priceGainBase2() const { return m_d->gainBase2; }
double FormulaDbSettings::priceGainColorants2() const { return m_d->gainColorants2; }

// Numbers here start at 1, while currentPriceList gives 0 or 1: the name of the current list is
// priceListName(currentPriceList() + 1). Any number other than 2 gives the first name.
QString FormulaDbSettings::priceListName(int number) const
{
    return number == 2 ? m_d->listName2 : m_d->listName1;
}

// Also renames the first list, but leaves its VAT and gains alone; those have setters of their
// own.
void FormulaDbSettings::setPriceList2(const QString &name1, const QString &name2, double vat2,
                                      double gainBase2, double gainColorants2)
{
    m_d->listName1 = name1;
    m_d->listName2 = name2;
    m_d->vat2 = vat2;
    m_d->gainBase2 = gainBase2;
    m_d->gainColorants2 = gainColorants2;
}

bool FormulaDbSettings::secondPriceListForBases() const { return m_d->secondListBases; }
bool FormulaDbSettings::secondPriceListForColorants() const { return m_d->secondListColorants; }
// The value is brought to 0 or 1 on reading as well as on setting, so any other number in the
// data, such as 2, reads as the first list.
int FormulaDbSettings::currentPriceList() const { return m_d->currentList == 1 ? 1 : 0; }
void FormulaDbSettings::setCurrentPriceList(int list) { m_d->currentList = list == 1 ? 1 : 0; }
int FormulaDbSettings::priceSheetKind() const { return m_d->priceSheetKind; }
void FormulaDbSettings::setPriceSheetKind(int kind) { m_d->priceSheetKind = kind; }

int FormulaDbSettings::customKeyCount() const { return int(m_d->keyNames.size()); }

// The count is first brought into 1 to 8: 0 becomes 1 and 20 becomes 8. Names are dropped from the
// end or added there, so going from 3 to 5 appends "Key 4" and "Key 5". A dropped name is lost:
// growing again brings the numbered name, not the old one.
void FormulaDbSettings::setCustomKeyCount(int count)
{
    count = qBound(1, count, MaxCustomKeys);
    while (m_d->keyNames.size() > count)
        m_d->keyNames.removeLast();
    while (m_d->keyNames.size() < count)
        m_d->keyNames.append(QStringLiteral("Key %1").arg(m_d->keyNames.size() + 1));
}

// Positions start at 1, so position 1 reads index 0. Outside the list the answer is an empty
// string.
QString FormulaDbSettings::customKeyName(int position) const
{
    return position >= 1 && position <= m_d->keyNames.size() ? m_d->keyNames.at(position - 1) : QString();
}

// A position outside the list is ignored without a sign to the caller; the list grows through
// setCustomKeyCount.
void FormulaDbSettings::setCustomKeyName(int position, const QString &name)
{
    if (position >= 1 && position <= m_d->keyNames.size())
        m_d->keyNames[position - 1] = name;
}

QStringList FormulaDbSettings::customKeyNames() const { return m_d->keyNames; }
bool FormulaDbSettings::matchStandardKeys() const { return m_d->matchStandardKeys; }
void FormulaDbSettings::setMatchStandardKeys(bool on) { m_d->matchStandardKeys = on; }

// When commitShared is set, it takes over the saving and its result is returned; the store is then
// not called from here. Otherwise the data goes straight to FormulaDbStore.
bool FormulaDbSettings::commit(QString *error)
{
    if (m_d->commitShared)
        return m_d->commitShared(*m_d, error);
    return FormulaDbStore::saveSettings(*m_d, error);
}

QString FormulaDbSettings::currencySymbol() const { return m_d->currencySymbol; }
void FormulaDbSettings::setCurrencySymbol(const QString &symbol) { m_d->currencySymbol = symbol; }
double FormulaDbSettings::currencyFactor() const { return m_d->currencyFactor; }
void FormulaDbSettings::setCurrencyFactor(double factor) { m_d->currencyFactor = factor; }
int FormulaDbSettings::currencyDecimalPlaces() const { return m_d->currencyDecimals; }
// Kept within 0 to 6: -1 becomes 0 and 9 becomes 6. The limit is applied on setting, while the
// getter returns the stored number as it is.
void FormulaDbSettings::setCurrencyDecimalPlaces(int places) { m_d->currencyDecimals = qBound(0, places, 6); }
bool FormulaDbSettings::isCustomCurrency() const { return m_d->customCurrency; }
void FormulaDbSettings::setCustomCurrency(bool on) { m_d->customCurrency = on; }

FormulaDb::ColorPair FormulaDbSettings::formulaColor() const { return m_d->formulaColor; }
void FormulaDbSettings::setFormulaColor(const FormulaDb::ColorPair &pair) { m_d->formulaColor = pair; }
FormulaDb::ColorPair FormulaDbSettings::baseColor() const { return m_d->baseColor; }
void FormulaDbSettings::setBaseColor(const FormulaDb::ColorPair &pair) { m_d->baseColor = pair; }
FormulaDb::ColorPair FormulaDbSettings::noteColor() const { return m_d->noteColor; }
void FormulaDbSettings::setNoteColor(const FormulaDb::ColorPair &pair) { m_d->noteColor = pair; }
FormulaDb::ColorPair FormulaDbSettings::creationDateColor() const { return m_d->creationDateColor; }
void FormulaDbSettings::setCreationDateColor(const FormulaDb::ColorPair &pair) { m_d->creationDateColor = pair; }

bool FormulaDbSettings::allowFormulaAdjustment() const { return m_d->allowFormulaAdjustment; }
void FormulaDbSettings::setAllowFormulaAdjustment(bool on) { m_d->allowFormulaAdjustment = on; }
bool FormulaDbSettings::allowCustomAdjustment() const { return m_d->allowCustomAdjustment; }
void FormulaDbSettings::setAllowCustomAdjustment(bool on) { m_d->allowCustomAdjustment = on; }
bool FormulaDbSettings::showFormulaAdjustmentInMainPage() const { return m_d->showAdjustmentInMainPage; }
void FormulaDbSettings::setShowFormulaAdjustmentInMainPage(bool on) { m_d->showAdjustmentInMainPage = on; }
QList<double> FormulaDbSettings::standardAdjustments() const { return m_d->standardAdjustments; }
// Replaces the whole list, and an empty one is accepted; neither order nor range is checked.
void FormulaDbSettings::setStandardAdjustments(const QList<double> &percentages) { m_d->standardAdjustments = percentages; }

bool FormulaDbSettings::gridAutoFilterIfNotFound() const { return m_d->gridAutoFilter; }
void FormulaDbSettings::setGridAutoFilterIfNotFound(bool on) { m_d->gridAutoFilter = on; }
int FormulaDbSettings::gridSelectionMode() const { return m_d->gridSelectionMode; }
void FormulaDbSettings::setGridSelectionMode(int mode) { m_d->gridSelectionMode = mode; }
double FormulaDbSettings::advancedFormulaRound() const { return m_d->advancedFormulaRound; }
// The step is kept as given, zero and negative numbers included, so the code that rounds with it
// has to handle them.
void FormulaDbSettings::setAdvancedFormulaRound(double step) { m_d->advancedFormulaRound = step; }
bool FormulaDbSettings::numberOfCansVisible() const { return m_d->numberOfCansVisible; }
void FormulaDbSettings::setNumberOfCansVisible(bool on) { m_d->numberOfCansVisible = on; }
bool FormulaDbSettings::gridFiltered() const { return m_d->gridFiltered; }
void FormulaDbSettings::setGridFiltered(bool on) { m_d->gridFiltered = on; }
