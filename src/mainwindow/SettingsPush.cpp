/*
 * Carries configuration values over to the formula database's settings and to the dispenser
 * driver, and works out which picture files the main window can show. The driver's units are
 * looked up by id in the database's settings, so those must hold the units before toDriver runs.
 * The configuration is only read.
 */
#include "mainwindow/SettingsPush.h"

#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "settings/Class_Config.h"

#include <QDir>
#include <QFileInfo>

namespace SettingsPush {

namespace {
FormulaDb::ColorPair pair(const ColourPair &c)
{
    // Both keep the blue-green-red order of the station's files.
    return FormulaDb::ColorPair {c.ForeColor, c.BackColor};
}

// Turns the path of a missing file into an empty string, so callers have one test for "no
// picture".
QString existing(const QString &path)
{
    return QFileInfo::exists(path) ? path : QString();
}
} // namespace

DriverUnit toDriverUnit(const FormulaDb::Unit &unit)
{
    DriverUnit u;
    // The two sides state the same thing the opposite way round: a weight unit gives ByVolume
    // false.
    u.ByVolume = !unit.isWeight;
    u.Code = unit.code;
    u.Decimals = unit.decimals;
    u.Description = unit.description;
    u.Factor = unit.factor;
    u.FractionNumber = unit.fractionNumber;
    u.FractionSymbol = unit.fractionSymbol;
    u.IsFractional = unit.isFractional;
    return u;
}

void toDatabase(const Class_Config &c, FormulaDbSettings &s)
{
    s.setGridAutoFilterIfNotFound(c.GridAutoFilterIfNotFound);
    s.setGridSelectionMode(c.eGridSelectionMode);
    s.setAdvancedFormulaRound(c.AdvancedFormulaRound);
    s.setNumberOfCansVisible(c.NumberOfCansVisible);

    s.setAllowFormulaAdjustment(c.AllowFormulaAdjustment);
    s.setAllowCustomAdjustment(c.AllowCustomAdjustment);
    s.setShowFormulaAdjustmentInMainPage(c.ShowFormulaAdjustmentInMainPage);
    s.setStandardAdjustments(c.cStandardAdjustment);

    s.setGridFiltered(c.GridFiltered);

    s.setCurrencyFactor(c.CurrencyFactor);
    s.setCurrencySymbol(c.CurrencySymbol);
    s.setCustomCurrency(c.IsCustomCurrency);
    s.setCurrencyDecimalPlaces(int(c.CurrencyDecimalPlaces));

    s.setFormulaColor(pair(c.FormulaCustomColor));
    s.setBaseColor(pair(c.BaseCustomColor));
    s.setNoteColor(pair(c.NoteCustomColor));
    s.setCreationDateColor(pair(c.CreationDateCustomColor));
}

void toDriver(const Class_Config &c, const FormulaDbSettings &s, Driver &d)
{
    // The configuration stores unit ids; the settings object supplies the unit behind each one,
    // which is then converted to the driver's own type.
    d.cFormula().cComponentsUnit = toDriverUnit(s.unit(c.UnitIDComponents));
    d.cFormula().cBaseUnit = toDriverUnit(s.unit(c.UnitIDBase));
    d.cTanks().cLevelUnit = toDriverUnit(s.unit(c.UnitIDLevel));
    d.cTanks().cFillingUnit = toDriverUnit(s.unit(c.UnitIDFill));
    d.cTanks().cCapacityUnit = toDriverUnit(s.unit(c.UnitIDCapacity));

    d.QBXManagementEnabled = c.QBXManagementEnabled;
    d.QBXDispensedIniFile = c.QBXDispensedIniFile;
    d.ShowRemoveCanMessage = c.ShowRemoveCanMsg;
    // This flag follows ExtCmdEnable, so switching command files on or off changes it at the next
    // push.
    d.DrvAlwaysOnTop = c.ExtCmdEnable;

    // With another driver family these two members keep the values they had.
    if (d.family() == DriverFamily::Tessaro) {
        d.AllowMultipleCan = c.NumberOfCansVisible;
        d.cParameters().ShowCapMessageAfterPurges = c.ShowCapWindowAfterPurge;
    }
}

QString backgroundImage(const Class_Config &c, const QString &programPath, const QString &mainPath)
{
    // Picture 0 lies under the program's folder and picture 1 under the main path.
    switch (c.MainImage) {
    case 0:
        return existing(QDir(programPath).filePath(QStringLiteral("Image/DefaultOrvo.bmp")));
    case 1:
        return existing(QDir(mainPath).filePath(QStringLiteral("Image/Back.jpg")));
    default:
        return {};
    }
}

QString logoImage(const Class_Config &c, const QString &programPath, const QString &mainPath)
{
    // A missing custom logo gives an empty string; the standard logo does not step in.
    if (c.LogoCustom)
        return existing(QDir(mainPath).filePath(QStringLiteral("Image/Custom.nim")));
    return existing(QDir(programPath).filePath(QStringLiteral("Image/ORVO_Logo.gif")));
}

bool panelBarcodeFlag(Driver &d)
{
    // The driver's parameters are read only after the family test has passed.
    return d.family() == DriverFamily::Tessaro ? !d.cParameters().BarCodeEnabled : true;
}

} // namespace SettingsPush
