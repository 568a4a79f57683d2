/*
 * Carries the options between the settings, the formula database and the values an options dialog
 * edits, and keeps picked pictures in pending files until the save. load() fills the values,
 * warnings() and validate() judge them, and save() validates before it writes anything, then goes
 * through the pages as separate steps so that a failing one does not stop the rest. Pages that are
 * not offered are skipped in both load() and save(). The form owns neither settings nor database;
 * the settings must exist, while the database may be null, which leaves its lists empty and its
 * prices untouched.
 */
#include "settings/options/SettingsForm.h"

#include "settings/options/SettingsFormTable.h"

#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/messages/Translate.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/Class_Config.h"
#include "settings/MachineFamily.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

namespace {

using SettingsFormTable::MaxCustomKeys;

// The database keeps prices with two decimals: a difference below that is no change.
bool differs(double a, double b)
{
    // 19.004 against a stored 19.00 is no change, 19.01 is one. This keeps savePrices() from
    // writing a value back for a difference the database would not keep.
    return std::fabs(a - b) >= 0.005;
}

qint64 rounded(double value)
{
    return qint64(std::llround(value));
}

std::optional<SettingsFormProblem> outOfRange(const QString &field, const QString &caption, double value,
                                              double minimum, double maximum, bool whole)
{
    // A whole number is judged after rounding: against a maximum of 10, 10.4 passes as 10 and 10.5
    // fails as 11. NaN and infinity fail on isfinite() whatever the rounding gave.
    const double checked = whole ? double(rounded(value)) : value;
    if (std::isfinite(value) && checked >= minimum && checked <= maximum)
        return std::nullopt;
    const QString text = Translate(26400, QStringLiteral("\"%1\" must be a number from %2 to %3."))
                             .arg(caption, QString::number(minimum), QString::number(maximum));
    return SettingsFormProblem{field, text};
}

// Both separators are refused on each platform, and so are the two names that stand for a folder.
// An empty name passes here; for the command files warnings() speaks about it.
std::optional<SettingsFormProblem> plainFileName(const QString &field, const QString &caption, const QString &name)
{
    if (!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char('\\')) && name.trimmed() != QLatin1String("..")
        && name.trimmed() != QLatin1String("."))
        return std::nullopt;
    return SettingsFormProblem{
        field, Translate(26401, QStringLiteral("\"%1\" must be a file name without a folder.")).arg(caption)};
}

QString missingFolder(const QString &folder)
{
    return Translate(26402, QStringLiteral("The folder \"%1\" does not exist.")).arg(folder);
}

// The picture the main window shows is replaced in one step: a copy that fails halfway
// leaves the old one, never none.
bool copyReplacing(const QString &from, const QString &to)
{
    return AtomicFile::copy(from, to);
}

} // namespace

// Keeps pointers, not copies: the settings and the database must outlive the form, and the
// settings pointer must not be null because it is used without a check.
SettingsForm::SettingsForm(SettingsFormSources sources)
    : m_s(std::move(sources))
{
}

bool SettingsForm::logoPageOffered() const
{
    return m_s.config->AllowCustomizeLogo;
}

bool SettingsForm::advancedPageOffered() const
{
    return m_s.config->AllowAdvancedOptions;
}

QString SettingsForm::imageFolder() const
{
    return m_s.mainPath + QStringLiteral("/Image/");
}
QString SettingsForm::pendingLogoFile() const
{
    return imageFolder() + QStringLiteral("Temp.tmp");
}
QString SettingsForm::customLogoFile() const
{
    return imageFolder() + QStringLiteral("Custom.nim");
}
QString SettingsForm::pendingBackgroundFile() const
{
    return imageFolder() + QStringLiteral("Back.tmp");
}
QString SettingsForm::backgroundFile() const
{
    return imageFolder() + QStringLiteral("Back.jpg");
}

// The position in this list is the level: 0 is the default, and with a level count of 4 the
// entries 1 to 3 follow. Without a database, or with one that uses no levels, only the default is
// left, and load() then shows a stored level of 2 as 0.
QStringList SettingsForm::formulaLevelEntries() const
{
    QStringList entries{Translate(559, QStringLiteral("Default"))};
    if (m_s.database && m_s.database->usesSelectionLevels())
        for (int n = 1; n < m_s.database->selectionLevelCount(); ++n)
            entries << QString::number(n) + QLatin1Char(' ') + Translate(560, QStringLiteral("On level"));
    return entries;
}

QList<FormulaDb::Unit> SettingsForm::units() const
{
    return m_s.database ? m_s.database->units() : QList<FormulaDb::Unit>();
}

QList<FormulaDb::Can> SettingsForm::cans() const
{
    return m_s.database ? m_s.database->cans() : QList<FormulaDb::Can>();
}

bool SettingsForm::secondPriceListUsed() const
{
    return m_s.database && m_s.database->hasSecondPriceList();
}

bool SettingsForm::unitIsFractional(std::optional<qint32> unitId) const
{
    if (!unitId)
        return false;
    for (const FormulaDb::Unit &unit : units())
        if (unit.id == *unitId)
            return unit.isFractional;
    return false;
}

// load() uses this to leave the fields of a hidden page at their initial values. save() skips the
// same pages, so those initial values do not overwrite real settings.
bool SettingsForm::stepOffered(SettingsFormTable::Step step) const
{
    if (step == SettingsFormTable::Step::Logo)
        return logoPageOffered();
    if (step == SettingsFormTable::Step::Advanced)
        return advancedPageOffered();
    if (step == SettingsFormTable::Step::ShopDatabase)
        return shopDatabasePageOffered();
    return true;
}

SettingsFormValues SettingsForm::load() const
{
    const Class_Config &c = *m_s.config;
    SettingsFormValues v;
    for (const SettingsFormTable::Field &field : SettingsFormTable::fields())
        if (stepOffered(field.step))
            SettingsFormTable::load(field, c, v);
    // A stored position outside its list shows the list's first entry.
    const int levels = int(formulaLevelEntries().size());
    if (v.formulaLevel < 0 || v.formulaLevel >= levels)
        v.formulaLevel = 0;
    v.gridSelectionMode = v.gridSelectionMode == 0 ? 0 : 1;
    if (v.notAssociatedRule < 0 || v.notAssociatedRule > 2)
        v.notAssociatedRule = 0;
    // Taking an entire folder implies the queue; save() applies the same rule.
    v.extInQueue = c.ExtInQueue || c.ExtEntireFolder;
    loadUnits(v);
    loadPrices(v);
    if (logoPageOffered()) {
        for (int n = 1; n <= 5; ++n)
            v.infoLines[size_t(n - 1)] = c.InfoLine(qint16(n));
        v.infoEMail = c.InfoEMail();
        v.infoWeb = c.InfoWeb();
    }
    if (advancedPageOffered())
        loadAdvanced(v);
    return v;
}

// An id the database does not list leaves its slot unset, and save() writes set slots only, so the
// stored id survives. The five slots have the same order here and in save(), and checked() relies
// on slot 0 being the components unit.
void SettingsForm::loadUnits(SettingsFormValues &v) const
{
    const Class_Config &c = *m_s.config;
    const QList<FormulaDb::Unit> dbUnits = units();
    const qint32 stored[5] = {c.UnitIDComponents, c.UnitIDBase, c.UnitIDLevel, c.UnitIDFill, c.UnitIDCapacity};
    for (size_t i = 0; i < 5; ++i)
        for (const FormulaDb::Unit &unit : dbUnits)
            if (unit.id == stored[i])
                v.unitIds[i] = unit.id;
}

void SettingsForm::loadPrices(SettingsFormValues &v) const
{
    const FormulaDbSettings *db = m_s.database;
    if (!db)
        return;
    v.vat = db->vatPercent();
    v.gainBase = db->priceGainBase();
    v.gainComponents = db->priceGainColorants();
    v.priceListName1 = db->priceListName(1);
    v.priceListName2 = db->priceListName(2);
    v.vat2 = db->vatPercent2();
    v.gainBase2 = db->priceGainBase2();
    v.gainComponents2 = db->priceGainColorants2();
}

void SettingsForm::loadAdvanced(SettingsFormValues &v) const
{
    const Class_Config &c = *m_s.config;
    v.machine = (c.eMachineType >= MachineFamily::Tessaro && c.eMachineType <= MachineFamily::Corvel)
                    ? c.eMachineType
                    : MachineFamily::Tessaro;
    v.customPerConfiguration = m_s.customPerConfiguration ? m_s.customPerConfiguration() : false;
    if (m_s.database) {
        v.customKeyCount = m_s.database->customKeyCount();
        for (int n = 1; n <= std::min(MaxCustomKeys, m_s.database->customKeyCount()); ++n)
            v.customKeyNames[size_t(n - 1)] = m_s.database->customKeyName(n);
    }
    const QList<FormulaDb::Can> dbCans = cans();
    // Position 0 means no default can and position n the can at index n - 1, so the third can
    // shows as 3. A stored id of 0 means none. saveAdvanced() turns the position back into an id,
    // which relies on cans() keeping its order in between.
    v.defaultCanPosition = 0;
    for (int i = 0; i < dbCans.size(); ++i)
        if (c.ManualFormulaDefaultCanID != 0 && dbCans.at(i).id == c.ManualFormulaDefaultCanID)
            v.defaultCanPosition = i + 1;
}

// Tells whether a check applies to the present values and pages, so that an operator is not
// stopped by a field that is not in use.
bool SettingsForm::checked(SettingsFormTable::When when, const SettingsFormValues &v) const
{
    using W = SettingsFormTable::When;
    switch (when) {
    case W::Always:
        return true;
    case W::FractionsShown:
        // The field is shown only for a fractional unit; a hidden value is kept, not checked.
        return v.showMoreFraction && unitIsFractional(v.unitIds[0]);
    case W::CustomCurrency:
        return v.customCurrency;
    case W::Database:
        return m_s.database != nullptr;
    case W::SecondPriceList:
        return m_s.database && secondPriceListUsed();
    case W::Advanced:
        return advancedPageOffered();
    case W::AdvancedDatabase:
        return advancedPageOffered() && m_s.database;
    case W::ShopDatabase:
        return shopDatabasePageOffered();
    }
    return true;
}

// Stops at the first problem, so the order of the checks decides which field is reported. A file
// name check without a caption id names the offending text itself in the message.
std::optional<SettingsFormProblem> SettingsForm::validate(const SettingsFormValues &v) const
{
    for (const SettingsFormTable::Check &check : SettingsFormTable::checks()) {
        if (!checked(check.when, v))
            continue;
        const QString field = QString::fromLatin1(check.field);
        std::optional<SettingsFormProblem> problem;
        if (check.fileName) {
            const QString &name = v.*check.fileName;
            const QString caption =
                check.captionId ? Translate(check.captionId, QString::fromLatin1(check.caption)) : name;
            problem = plainFileName(field, caption, name);
        } else {
            problem = outOfRange(field, Translate(check.captionId, QString::fromLatin1(check.caption)),
                                 v.*check.number, check.minimum, check.maximum, check.whole);
        }
        if (problem)
            return problem;
    }
    return std::nullopt;
}

// These do not block: save() never asks for them, so showing them is up to the caller.
QStringList SettingsForm::warnings(const SettingsFormValues &v) const
{
    QStringList out;
    if (v.extUse && !v.extPath.trimmed().isEmpty() && !QFileInfo(v.extPath.trimmed()).isDir())
        out << missingFolder(v.extPath.trimmed());
    if (v.extCmdUse && !v.extCmdPath.trimmed().isEmpty()) {
        // The command folder may be one level new: the settings object creates it.
        const QString folder = QDir::cleanPath(v.extCmdPath.trimmed());
        // cleanPath() has dropped a trailing separator; with it, absolutePath() would give the
        // folder itself and not its parent. For "D:/Data/Cmd/" it is enough that D:/Data exists.
        if (!QFileInfo(folder).isDir() && !QFileInfo(QFileInfo(folder).absolutePath()).isDir())
            out << missingFolder(v.extCmdPath.trimmed());
    }
    if (v.extCmdUse
        && (v.extCmdInputFileName.trimmed().isEmpty() || v.extCmdOutputFileName.trimmed().isEmpty()
            || v.extCmdProcessFileName.trimmed().isEmpty()))
        out << Translate(26405, QStringLiteral("The command file names cannot be empty."));
    return out;
}

QString SettingsForm::stepName(SettingsFormTable::Step step)
{
    using S = SettingsFormTable::Step;
    switch (step) {
    case S::Language:
        return Translate(26420, QStringLiteral("Language"));
    case S::Prices:
        return Translate(26421, QStringLiteral("Prices"));
    case S::Currency:
        return Translate(26422, QStringLiteral("Currency"));
    case S::Units:
        return Translate(26423, QStringLiteral("Units"));
    case S::General:
        return Translate(26424, QStringLiteral("General"));
    case S::ExternalFormula:
        return Translate(26425, QStringLiteral("External formula"));
    case S::ExternalCommands:
        return Translate(26426, QStringLiteral("External commands"));
    case S::Fractions:
        return Translate(540, QStringLiteral("Max fractions"));
    case S::Logo:
        return Translate(26427, QStringLiteral("Logo and contacts"));
    case S::Advanced:
        return Translate(26428, QStringLiteral("Advanced"));
    case S::ShopDatabase:
        return Translate(29000, QStringLiteral("Shop database"));
    case S::Pictures:
        return Translate(26429, QStringLiteral("Pictures"));
    }
    return QString();
}

// The table rows go first, so that more() finds them in the settings and may adjust them. An
// exception or a false marks only this page as failed; what was already written stays, and save()
// goes on with the next page.
void SettingsForm::step(SettingsFormTable::Step which, const SettingsFormValues &v, const std::function<bool()> &more)
{
    bool ok = false;
    try {
        for (const SettingsFormTable::Field &field : SettingsFormTable::fields())
            if (field.step == which)
                SettingsFormTable::save(field, v, *m_s.config);
        ok = more ? more() : true;
    } catch (...) {
        ok = false;
    }
    if (!ok)
        m_failed << stepName(which);
}

// Nothing is changed while validate() reports a problem. After that the result is empty even when
// pages failed: their names are in m_failed, which is cleared at the start of each save.
std::optional<SettingsFormProblem> SettingsForm::save(const SettingsFormValues &v)
{
    using S = SettingsFormTable::Step;
    m_failed.clear();
    if (auto problem = validate(v))
        return problem;
    Class_Config &c = *m_s.config;
    step(S::Language, v, [&] {
        // An empty list (no dictionary) has no language to offer: keep the one in use.
        if (!v.language.trimmed().isEmpty())
            c.Language = v.language.trimmed();
        return true;
    });
    step(S::Prices, v, [&] { return savePrices(v); });
    // The factor and decimals are kept with the system currency too, for the day the shop
    // goes back to its own.
    step(S::Currency, v);
    step(S::Units, v, [&] {
        qint32 *members[5] = {&c.UnitIDComponents, &c.UnitIDBase, &c.UnitIDLevel, &c.UnitIDFill, &c.UnitIDCapacity};
        for (size_t i = 0; i < 5; ++i)
            if (v.unitIds[i])
                *members[i] = *v.unitIds[i];
        return true;
    });
    step(S::General, v);
    step(S::ExternalFormula, v, [&] {
        c.ExtInQueue = v.extInQueue || v.extEntireFolder;
        // The external formula needs a place to read from: a folder, plus either a file name or
        // the choice of the entire folder. Without them the option is stored as off even if it was
        // ticked.
        c.ExtEnable = v.extUse && !v.extPath.isEmpty() && (!v.extFileName.isEmpty() || v.extEntireFolder);
        return true;
    });
    step(S::ExternalCommands, v, [&] {
        c.ExtCmdEnable = v.extCmdUse && !v.extCmdPath.isEmpty();
        return true;
    });
    step(S::Fractions, v, [&] {
        const qint64 fractions = rounded(v.maxFractions);
        // validate() may pass over this number while its field is hidden, so it can be out of
        // range here; then the old maximum stays.
        if (fractions >= 1 && fractions <= 10)
            c.MaxFractions = qint16(fractions);
        return true;
    });
    if (logoPageOffered())
        step(S::Logo, v, [&] {
            // Written through to the file on assignment: only what changed, so that untouched
            // lines keep following the defaults.
            for (int n = 1; n <= 5; ++n)
                if (c.InfoLine(qint16(n)) != v.infoLines[size_t(n - 1)])
                    c.setInfoLine(qint16(n), v.infoLines[size_t(n - 1)]);
            if (c.InfoEMail() != v.infoEMail)
                c.setInfoEMail(v.infoEMail);
            if (c.InfoWeb() != v.infoWeb)
                c.setInfoWeb(v.infoWeb);
            return true;
        });
    if (advancedPageOffered())
        step(S::Advanced, v, [&] { return saveAdvanced(v); });
    if (shopDatabasePageOffered())
        step(S::ShopDatabase, v, [&] {
            // A blank typed around a host or a name would make a different connection.
            for (QString *text : {&c.ShopDatabaseService, &c.ShopDatabaseHost, &c.ShopDatabaseDbName,
                                  &c.ShopDatabaseUser, &c.ShopDatabaseStation})
                *text = text->trimmed();
            return true;
        });
    // Comes last because savePictures() goes by LogoCustom and MainImage in the settings, as the
    // steps before have left them.
    step(S::Pictures, v, [&] { return savePictures(); });
    return std::nullopt;
}

// Sends each group of values only when one of them differs. The second list goes out in a single
// call with both names, so a change to either name sends the rates as well. Having no database
// counts as success.
bool SettingsForm::savePrices(const SettingsFormValues &v)
{
    FormulaDbSettings *db = m_s.database;
    if (!db)
        return true;
    if (differs(v.vat, db->vatPercent()))
        db->setVatPercent(v.vat);
    if (differs(v.gainBase, db->priceGainBase()) || differs(v.gainComponents, db->priceGainColorants()))
        db->setPriceGains(v.gainBase, v.gainComponents);
    if (db->hasSecondPriceList()) {
        const QString name1 = v.priceListName1.trimmed();
        const QString name2 = v.priceListName2.trimmed();
        if (differs(v.vat2, db->vatPercent2()) || differs(v.gainBase2, db->priceGainBase2())
            || differs(v.gainComponents2, db->priceGainColorants2()) || name1 != db->priceListName(1)
            || name2 != db->priceListName(2))
            db->setPriceList2(name1, name2, v.vat2, v.gainBase2, v.gainComponents2);
    }
    // Written at once: prices must not wait for the advanced page's own commit, which may fail.
    return db->commit();
}

// What the advanced page writes beyond its rows: the named configurations' option, the
// database's custom keys and the default can, from its list position.
bool SettingsForm::saveAdvanced(const SettingsFormValues &v)
{
    bool ok = true;
    Class_Config &c = *m_s.config;
    if (m_s.setCustomPerConfiguration)
        m_s.setCustomPerConfiguration(v.customPerConfiguration);
    if (FormulaDbSettings *db = m_s.database) {
        db->setCustomKeyCount(int(rounded(v.customKeyCount)));
        for (int n = 1; n <= std::min(MaxCustomKeys, db->customKeyCount()); ++n)
            db->setCustomKeyName(n, v.customKeyNames[size_t(n - 1)]);
        ok = db->commit();
    }
    const QList<FormulaDb::Can> dbCans = cans();
    // The default can is stored even when the commit failed; only the result tells of the failure.
    // Position 0 and positions outside the list give id 0.
    c.ManualFormulaDefaultCanID = (v.defaultCanPosition < 1 || v.defaultCanPosition > dbCans.size())
                                      ? 0
                                      : dbCans.at(v.defaultCanPosition - 1).id;
    return ok;
}

// A pending logo is used only when customising is allowed and the custom logo is switched on;
// otherwise it is thrown away. After a successful copy it is deleted as well, so a later save does
// not copy it again.
bool SettingsForm::savePictures()
{
    const Class_Config &c = *m_s.config;
    bool ok = true;
    if (QFileInfo::exists(pendingLogoFile())) {
        if (c.AllowCustomizeLogo && c.LogoCustom) {
            // The picked logo stays picked when it cannot take the old one's place.
            if (copyReplacing(pendingLogoFile(), customLogoFile()))
                QFile::remove(pendingLogoFile());
            else
                ok = false;
        } else {
            QFile::remove(pendingLogoFile());
        }
    }
    if (c.MainImage == 1) {
        // The copy stands before "&& ok" so that it runs even after a failed logo.
        if (QFileInfo::exists(pendingBackgroundFile()))
            ok = copyReplacing(pendingBackgroundFile(), backgroundFile()) && ok;
    } else {
        QFile::remove(pendingBackgroundFile());
    }
    return ok;
}

// Tests what is typed, without storing it. The port is clamped before the narrowing to int: 70000
// becomes 65535 and a negative number 0.
bool SettingsForm::testConnection(const SettingsFormValues &v, QString *answer)
{
    ShopDbSettings shop;
    shop.enabled = true;
    shop.service = v.shopService.trimmed();
    shop.host = v.shopHost.trimmed();
    shop.port = int(std::clamp<qint64>(rounded(v.shopPort), 0, 65535));
    shop.dbName = v.shopDbName.trimmed();
    shop.user = v.shopUser.trimmed();
    shop.station = v.shopStation.trimmed();
    return ShopDatabase::testConnection(shop, answer);
}

void SettingsForm::undo()
{
    QFile::remove(pendingBackgroundFile());
}

// Goes straight into the settings, where savePictures() reads it, and not through the form's
// values. Index 1 is the one that uses the picked background.
void SettingsForm::chooseMainImage(int index)
{
    if (index >= 0 && index <= 2)
        m_s.config->MainImage = index;
}

// Copies the picked file at once, so the source may disappear before the save. The result is the
// path of that copy, or empty when the file is missing or the copy failed.
QString SettingsForm::pickLogo(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return {};
    QDir().mkpath(imageFolder());
    if (!copyReplacing(file, pendingLogoFile()))
        return {};
    return pendingLogoFile();
}

void SettingsForm::dropPickedLogo()
{
    QFile::remove(pendingLogoFile());
}

// Works like pickLogo() but reports only success; the copy waits for a save with image 1, and
// undo() or a save with another image removes it.
bool SettingsForm::pickBackground(const QString &file)
{
    if (file.isEmpty() || !QFileInfo(file).isFile())
        return false;
    QDir().mkpath(imageFolder());
    return copyReplacing(file, pendingBackgroundFile());
}

QString SettingsForm::logoPreviewFile() const
{
    if (m_s.config->LogoCustom)
        return customLogoFile();
    // programPath must bring its own separator here, unlike mainPath in imageFolder(). An empty
    // result means there is no standard logo to show.
    const QString standard = m_s.programPath + QStringLiteral("Image/ORVO_Logo.gif");
    return QFileInfo::exists(standard) ? standard : QString();
}
