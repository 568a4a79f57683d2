#include "settings/options/SettingsForm.h"

#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/AtomicFile.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace {

constexpr int MaxCustomKeys = 8;
// Far more than a screen shows; only a bound for a count that drives the editor's layout.
constexpr int MaxColumnsModify = 100;

// The database keeps prices with two decimals: a difference below that is no change.
bool differs(double a, double b)
{
    return std::fabs(a - b) >= 0.005;
}

qint64 rounded(double value)
{
    return qint64(std::llround(value));
}

std::optional<SettingsFormProblem> outOfRange(const QString &field, const QString &caption, double value,
                                              double minimum, double maximum, bool whole)
{
    const double checked = whole ? double(rounded(value)) : value;
    if (std::isfinite(value) && checked >= minimum && checked <= maximum)
        return std::nullopt;
    const QString text = Translate(26400, QStringLiteral("\"%1\" must be a number from %2 to %3."))
                             .arg(caption, QString::number(minimum), QString::number(maximum));
    return SettingsFormProblem{field, text};
}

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

SettingsFormValues SettingsForm::load() const
{
    const Class_Config &c = *m_s.config;
    SettingsFormValues v;
    v.language = c.Language;
    const int levels = int(formulaLevelEntries().size());
    v.formulaLevel = (c.FormulaSelectionLevel < 0 || c.FormulaSelectionLevel >= levels) ? 0 : c.FormulaSelectionLevel;
    v.gridSelectionMode = c.eGridSelectionMode == 0 ? 0 : 1;
    v.notAssociatedRule = (c.NotAssociatedCanisterRule >= 0 && c.NotAssociatedCanisterRule <= 2) ? c.NotAssociatedCanisterRule : 0;
    v.showDateInFormula = c.ShowDateInFormula;
    v.showRemoveCanMsg = c.ShowRemoveCanMsg;
    v.manageCustomer = c.ManageCustomer;
    v.alwaysAskCustomerConfirm = c.AlwaysAskCustomerConfirm;
    v.maxManagedCustomers = c.MaxManagedCustomers;
    v.showFinishedColor = c.ShowFinishedColor;
    v.showFormulaNoteMsg = c.ShowFormulaNoteMsg;
    v.showFormulaNoteView = c.ShowFormulaNoteView;
    v.gridAutoFilterIfNotFound = c.GridAutoFilterIfNotFound;
    v.gridFiltered = c.GridFiltered;
    v.allowFormulaAdjustment = c.AllowFormulaAdjustment;
    v.allowCustomAdjustment = c.AllowCustomAdjustment;
    v.showFormulaAdjustmentInMainPage = c.ShowFormulaAdjustmentInMainPage;
    v.showBaseQuantity = c.ShowBaseQuantity;
    v.numberOfCansVisible = c.NumberOfCansVisible;
    v.formulaColor = c.FormulaCustomColor;
    v.baseColor = c.BaseCustomColor;
    v.creationDateColor = c.CreationDateCustomColor;
    v.noteColor = c.NoteCustomColor;

    const QList<FormulaDb::Unit> dbUnits = units();
    const qint32 stored[5] = {c.UnitIDComponents, c.UnitIDBase, c.UnitIDLevel, c.UnitIDFill, c.UnitIDCapacity};
    for (size_t i = 0; i < 5; ++i)
        for (const FormulaDb::Unit &unit : dbUnits)
            if (unit.id == stored[i])
                v.unitIds[i] = unit.id;
    v.showMoreFraction = c.ShowMoreFraction;
    v.maxFractions = c.MaxFractions;

    v.customCurrency = c.IsCustomCurrency;
    v.currencySymbol = c.CurrencySymbol;
    v.currencyFactor = c.CurrencyFactor;
    v.currencyDecimalPlaces = c.CurrencyDecimalPlaces;
    v.numberOfDiscounts = c.NumberOfDiscounts;
    if (const FormulaDbSettings *db = m_s.database) {
        v.vat = db->vatPercent();
        v.gainBase = db->priceGainBase();
        v.gainComponents = db->priceGainColorants();
        v.priceListName1 = db->priceListName(1);
        v.priceListName2 = db->priceListName(2);
        v.vat2 = db->vatPercent2();
        v.gainBase2 = db->priceGainBase2();
        v.gainComponents2 = db->priceGainColorants2();
    }

    v.extUse = c.ExtEnable;
    v.extPath = c.ExtPath;
    v.extFileName = c.ExtFileName;
    v.extEntireFolder = c.ExtEntireFolder;
    v.extInQueue = c.ExtInQueue || c.ExtEntireFolder;
    v.extAdviseMessage = c.ExtAdviseMessage;
    v.extReduce = c.ExtReduce;
    v.extAlwaysAskSave = c.ExtAlwaysAskForSavingQueue;
    v.extFormat = c.ExtFormat;

    v.extCmdUse = c.ExtCmdEnable;
    v.extCmdPath = c.ExtCmdPath;
    v.extCmdInputFileName = c.ExtCmdInputFileName;
    v.extCmdOutputFileName = c.ExtCmdOutputFileName;
    v.extCmdProcessFileName = c.ExtCmdProcessFileName;
    v.extCmdInvisibleMain = c.ExtCmdInvisibleMain;

    if (logoPageOffered()) {
        v.formName = c.FormName;
        v.logoCustom = c.LogoCustom;
        v.logoStretch = c.LogoStretch;
        for (int n = 1; n <= 5; ++n)
            v.infoLines[size_t(n - 1)] = c.InfoLine(qint16(n));
        v.infoEMail = c.InfoEMail();
        v.infoWeb = c.InfoWeb();
    }
    v.mainImage = c.MainImage;

    if (advancedPageOffered()) {
        v.askStartPurge = c.AskStartPurge;
        v.allowIgnoreStartUpPurge = c.AllowIgnoreStartUpPurge;
        v.startWithLastSelection = c.StartWithLastSelection;
        v.scaleDetectEnable = c.ScaleDetectEnable;
        v.scaleDetectConfirm = c.ScaleDetectConfirm;
        v.scaleDetectAbsT = c.ScaleDetectAbsT;
        v.scaleDetectPercT = c.ScaleDetectPercT;
        v.machine = (c.eMachineType >= 0 && c.eMachineType <= 2) ? c.eMachineType : 0;
        v.customPerConfiguration = m_s.customPerConfiguration ? m_s.customPerConfiguration() : false;
        v.columnsModify = c.ColumnsModify;
        if (m_s.database) {
            v.customKeyCount = m_s.database->customKeyCount();
            for (int n = 1; n <= std::min(MaxCustomKeys, m_s.database->customKeyCount()); ++n)
                v.customKeyNames[size_t(n - 1)] = m_s.database->customKeyName(n);
        }
        v.forceSelections = c.ManualFormulaForceSelectionBeforeDispense;
        v.saveFormulaConfirmation = c.ManualFormulaSaveAlwaysAsksConfirmation;
        v.capMessageAfterPurges = c.ShowCapWindowAfterPurge;
        const QList<FormulaDb::Can> dbCans = cans();
        v.defaultCanPosition = 0;
        for (int i = 0; i < dbCans.size(); ++i)
            if (c.ManualFormulaDefaultCanID != 0 && dbCans.at(i).id == c.ManualFormulaDefaultCanID)
                v.defaultCanPosition = i + 1;
        v.operatorLogin = c.AlwaysLoginOperatorBeforeDispense;
        v.operatorLogout = c.AlwaysLogoutOperatorAfterDispensed;
        v.baseCanBarcodeCheck = c.BaseCanBarcodeCheck;
    }
    return v;
}

std::optional<SettingsFormProblem> SettingsForm::validate(const SettingsFormValues &v) const
{
    using Problem = std::optional<SettingsFormProblem>;
    Problem p = outOfRange(QStringLiteral("UT_MaxManagedCustomers"),
                           Translate(26403, QStringLiteral("Number of remembered customers")), v.maxManagedCustomers,
                           3, 1000, true);
    if (p)
        return p;
    // The field is shown only for a fractional unit; a hidden value is kept, not checked.
    if (v.showMoreFraction && unitIsFractional(v.unitIds[0])
        && (p = outOfRange(QStringLiteral("UT_MoreFractions"), Translate(540, QStringLiteral("Max fractions")),
                           v.maxFractions, 1, 10, true)))
        return p;
    if (v.customCurrency) {
        if ((p = outOfRange(QStringLiteral("UT_PriceFactor"), Translate(219, QStringLiteral("Factor")), v.currencyFactor,
                            0.00001, 1e9, false)))
            return p;
        if ((p = outOfRange(QStringLiteral("UT_DecimalPlaces"), Translate(222, QStringLiteral("Decimal places")),
                            v.currencyDecimalPlaces, 0, 6, true)))
            return p;
    }
    if ((p = outOfRange(QStringLiteral("UT_NumberOfDiscounts"),
                        Translate(572, QStringLiteral("Number of available discounts")), v.numberOfDiscounts, 0, 10, true)))
        return p;
    if (m_s.database) {
        const QString vat = Translate(195, QStringLiteral("VAT"));
        const QString gainBase = Translate(263, QStringLiteral("Price gain on base"));
        const QString gainComponents = Translate(264, QStringLiteral("Price gain on components"));
        if ((p = outOfRange(QStringLiteral("UT_IVA"), vat, v.vat, 0, 100, false))
            || (p = outOfRange(QStringLiteral("UT_PriceGainBase"), gainBase, v.gainBase, -100, 10000, false))
            || (p = outOfRange(QStringLiteral("UT_PriceGainComponents"), gainComponents, v.gainComponents, -100, 10000,
                               false)))
            return p;
        if (secondPriceListUsed()
            && ((p = outOfRange(QStringLiteral("UT_VAT2"), vat, v.vat2, 0, 100, false))
                || (p = outOfRange(QStringLiteral("UT_PriceGainBase2"), gainBase, v.gainBase2, -100, 10000, false))
                || (p = outOfRange(QStringLiteral("UT_PriceGainComponents2"), gainComponents, v.gainComponents2, -100,
                                   10000, false))))
            return p;
    }

    // A name with a folder in it would put the station's files elsewhere: refused. A folder
    // that is away or a name left empty is only said (warnings), as a share may be offline.
    if ((p = plainFileName(QStringLiteral("Text_Ext"), Translate(26404, QStringLiteral("External formula file name")),
                           v.extFileName)))
        return p;
    const std::pair<const char *, const QString *> commandFiles[] = {{"Text_ExtCmdInput", &v.extCmdInputFileName},
                                                                     {"Text_ExtCmdOutput", &v.extCmdOutputFileName},
                                                                     {"Text_ExtCmdProcess", &v.extCmdProcessFileName}};
    for (const auto &[field, name] : commandFiles)
        if ((p = plainFileName(QString::fromLatin1(field), *name, *name)))
            return p;

    if (advancedPageOffered()) {
        const QString threshold = Translate(256, QStringLiteral("Threshold"));
        if ((p = outOfRange(QStringLiteral("UT_ScaleDetectAbsT"), threshold, v.scaleDetectAbsT, 0, 100000, false))
            || (p = outOfRange(QStringLiteral("UT_ScaleDetectPercT"), threshold, v.scaleDetectPercT, 0, 100, false))
            || (p = outOfRange(QStringLiteral("UT_Columns"),
                               Translate(261, QStringLiteral("Columns in New\\Modify window")), v.columnsModify, 1,
                               MaxColumnsModify, true)))
            return p;
        if (m_s.database
            && (p = outOfRange(QStringLiteral("UT_NKeys"), Translate(199, QStringLiteral("Custom formula keys")),
                               v.customKeyCount, 1, MaxCustomKeys, true)))
            return p;
    }
    return std::nullopt;
}

QStringList SettingsForm::warnings(const SettingsFormValues &v) const
{
    QStringList out;
    if (v.extUse && !v.extPath.trimmed().isEmpty() && !QFileInfo(v.extPath.trimmed()).isDir())
        out << missingFolder(v.extPath.trimmed());
    if (v.extCmdUse && !v.extCmdPath.trimmed().isEmpty()) {
        // The command folder may be one level new: the settings object creates it.
        const QString folder = QDir::cleanPath(v.extCmdPath.trimmed());
        if (!QFileInfo(folder).isDir() && !QFileInfo(QFileInfo(folder).absolutePath()).isDir())
            out << missingFolder(v.extCmdPath.trimmed());
    }
    if (v.extCmdUse
        && (v.extCmdInputFileName.trimmed().isEmpty() || v.extCmdOutputFileName.trimmed().isEmpty()
            || v.extCmdProcessFileName.trimmed().isEmpty()))
        out << Translate(26405, QStringLiteral("The command file names cannot be empty."));
    return out;
}

void SettingsForm::step(const QString &name, const std::function<bool()> &write)
{
    bool ok = false;
    try {
        ok = write();
    } catch (...) {
        ok = false;
    }
    if (!ok)
        m_failed << name;
}

std::optional<SettingsFormProblem> SettingsForm::save(const SettingsFormValues &v)
{
    m_failed.clear();
    if (auto problem = validate(v))
        return problem;
    Class_Config &c = *m_s.config;
    step(Translate(26420, QStringLiteral("Language")), [&] {
        // An empty list (no dictionary) has no language to offer: keep the one in use.
        if (!v.language.trimmed().isEmpty())
            c.Language = v.language.trimmed();
        return true;
    });
    step(Translate(26421, QStringLiteral("Prices")), [&] { return savePrices(v); });
    step(Translate(26422, QStringLiteral("Currency")), [&] {
        // The factor and decimals are kept with the system currency too, for the day the
        // shop goes back to its own.
        c.CurrencySymbol = v.currencySymbol;
        c.CurrencyFactor = v.currencyFactor;
        c.CurrencyDecimalPlaces = double(rounded(v.currencyDecimalPlaces));
        c.IsCustomCurrency = v.customCurrency;
        c.NumberOfDiscounts = qint16(rounded(v.numberOfDiscounts));
        return true;
    });
    step(Translate(26423, QStringLiteral("Units")), [&] {
        qint32 *members[5] = {&c.UnitIDComponents, &c.UnitIDBase, &c.UnitIDLevel, &c.UnitIDFill, &c.UnitIDCapacity};
        for (size_t i = 0; i < 5; ++i)
            if (v.unitIds[i])
                *members[i] = *v.unitIds[i];
        return true;
    });
    step(Translate(26424, QStringLiteral("General")), [&] {
        c.FormulaSelectionLevel = qint16(v.formulaLevel);
        c.eGridSelectionMode = v.gridSelectionMode;
        c.NotAssociatedCanisterRule = v.notAssociatedRule;
        c.ShowDateInFormula = v.showDateInFormula;
        c.ShowRemoveCanMsg = v.showRemoveCanMsg;
        c.ManageCustomer = v.manageCustomer;
        c.AlwaysAskCustomerConfirm = v.alwaysAskCustomerConfirm;
        c.MaxManagedCustomers = qint32(rounded(v.maxManagedCustomers));
        c.ShowFinishedColor = v.showFinishedColor;
        c.ShowFormulaNoteMsg = v.showFormulaNoteMsg;
        c.ShowFormulaNoteView = v.showFormulaNoteView;
        c.GridAutoFilterIfNotFound = v.gridAutoFilterIfNotFound;
        c.GridFiltered = v.gridFiltered;
        c.AllowFormulaAdjustment = v.allowFormulaAdjustment;
        c.AllowCustomAdjustment = v.allowCustomAdjustment;
        c.ShowFormulaAdjustmentInMainPage = v.showFormulaAdjustmentInMainPage;
        c.ShowBaseQuantity = v.showBaseQuantity;
        c.NumberOfCansVisible = v.numberOfCansVisible;
        c.FormulaCustomColor = v.formulaColor;
        c.BaseCustomColor = v.baseColor;
        c.CreationDateCustomColor = v.creationDateColor;
        c.NoteCustomColor = v.noteColor;
        return true;
    });
    step(Translate(26425, QStringLiteral("External formula")), [&] {
        c.ExtInQueue = v.extInQueue || v.extEntireFolder;
        c.ExtEntireFolder = v.extEntireFolder;
        c.ExtAlwaysAskForSavingQueue = v.extAlwaysAskSave;
        c.ExtEnable = v.extUse && !v.extPath.isEmpty() && (!v.extFileName.isEmpty() || v.extEntireFolder);
        c.ExtReduce = v.extReduce;
        c.ExtAdviseMessage = v.extAdviseMessage;
        c.ExtFormat = v.extFormat;
        c.ExtPath = v.extPath;
        c.ExtFileName = v.extFileName;
        return true;
    });
    step(Translate(26426, QStringLiteral("External commands")), [&] {
        c.ExtCmdEnable = v.extCmdUse && !v.extCmdPath.isEmpty();
        c.ExtCmdPath = v.extCmdPath;
        c.ExtCmdInputFileName = v.extCmdInputFileName;
        c.ExtCmdOutputFileName = v.extCmdOutputFileName;
        c.ExtCmdProcessFileName = v.extCmdProcessFileName;
        c.ExtCmdInvisibleMain = v.extCmdInvisibleMain;
        return true;
    });
    step(Translate(540, QStringLiteral("Max fractions")), [&] {
        c.ShowMoreFraction = v.showMoreFraction;
        const qint64 fractions = rounded(v.maxFractions);
        if (fractions >= 1 && fractions <= 10)
            c.MaxFractions = qint16(fractions);
        return true;
    });
    if (logoPageOffered()) {
        step(Translate(26427, QStringLiteral("Logo and contacts")), [&] {
            c.FormName = v.formName;
            c.LogoCustom = v.logoCustom;
            c.LogoStretch = v.logoStretch;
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
    }
    if (advancedPageOffered())
        step(Translate(26428, QStringLiteral("Advanced")), [&] { return saveAdvanced(v); });
    step(Translate(26429, QStringLiteral("Pictures")), [&] { return savePictures(); });
    return std::nullopt;
}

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

bool SettingsForm::saveAdvanced(const SettingsFormValues &v)
{
    bool ok = true;
    Class_Config &c = *m_s.config;
    c.AskStartPurge = v.askStartPurge;
    c.AllowIgnoreStartUpPurge = v.allowIgnoreStartUpPurge;
    c.StartWithLastSelection = v.startWithLastSelection;
    c.ScaleDetectEnable = v.scaleDetectEnable;
    c.ScaleDetectConfirm = v.scaleDetectConfirm;
    c.ScaleDetectAbsT = float(v.scaleDetectAbsT);
    c.ScaleDetectPercT = float(v.scaleDetectPercT);
    if (m_s.setCustomPerConfiguration)
        m_s.setCustomPerConfiguration(v.customPerConfiguration);
    c.ColumnsModify = qint32(rounded(v.columnsModify));
    if (FormulaDbSettings *db = m_s.database) {
        db->setCustomKeyCount(int(rounded(v.customKeyCount)));
        for (int n = 1; n <= std::min(MaxCustomKeys, db->customKeyCount()); ++n)
            db->setCustomKeyName(n, v.customKeyNames[size_t(n - 1)]);
        ok = db->commit();
    }
    c.ShowCapWindowAfterPurge = v.capMessageAfterPurges;
    c.ManualFormulaForceSelectionBeforeDispense = v.forceSelections;
    c.ManualFormulaSaveAlwaysAsksConfirmation = v.saveFormulaConfirmation;
    const QList<FormulaDb::Can> dbCans = cans();
    c.ManualFormulaDefaultCanID = (v.defaultCanPosition < 1 || v.defaultCanPosition > dbCans.size())
                                      ? 0
                                      : dbCans.at(v.defaultCanPosition - 1).id;
    c.AlwaysLoginOperatorBeforeDispense = v.operatorLogin;
    c.AlwaysLogoutOperatorAfterDispensed = v.operatorLogout;
    c.BaseCanBarcodeCheck = v.baseCanBarcodeCheck;
    return ok;
}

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
        if (QFileInfo::exists(pendingBackgroundFile()))
            ok = copyReplacing(pendingBackgroundFile(), backgroundFile()) && ok;
    } else {
        QFile::remove(pendingBackgroundFile());
    }
    return ok;
}

void SettingsForm::undo()
{
    QFile::remove(pendingBackgroundFile());
}

void SettingsForm::chooseMainImage(int index)
{
    if (index >= 0 && index <= 2)
        m_s.config->MainImage = index;
}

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
    const QString standard = m_s.programPath + QStringLiteral("Image/ORVO_Logo.gif");
    return QFileInfo::exists(standard) ? standard : QString();
}
