/*
 * Moves the machine parameters between the members and an INI file. Both save methods load the
 * existing file first and change entries in it, SaveMode a single one and saveData the whole set.
 * LoadData goes the other way and replaces negative numbers with the class defaults. The file name
 * is shared by all three, so setFileName has to be called before any of them.
 */
#include "outside/driver/DriverParameters.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

namespace {

// Saving and loading share these section names, but the key names are written out in each method;
// a key renamed in one place must be renamed in the others, or the stored value is no longer
// found.
const QString kParametersSection = QStringLiteral("Parameters");
const QString kMaintenance = QStringLiteral("Maintenance");

// A duration or weight: a negative one is as damaged as one that is no number.
double readNonNegative(const IniDocument &doc, const QString &key, double fallback)
{
    const double value = doc.doubleValue(kParametersSection, key, fallback);
    // NaN fails this comparison too and gives the fallback. Zero passes, which lets the simulated
    // times be switched off.
    return value >= 0 ? value : fallback;
}

// The type of the fallback picks between this version and the one for double, so the member's
// declared type decides how its text is read. A stored MsPerCan of -5 becomes 1500, while a
// CapCleaningDays of 0 stays 0 and keeps its meaning of never.
int readNonNegative(const IniDocument &doc, const QString &key, int fallback)
{
    const int value = doc.intValue(kParametersSection, key, fallback);
    return value >= 0 ? value : fallback;
}

} // namespace

bool DriverParameters::SaveMode(QString *error) const
{
    // The other entries come from the file, not from the members, so parameters changed in memory
    // but not yet saved are not stored along with the mode.
    IniDocument doc = IniDocument::load(m_fileName);
    doc.setBool(kParametersSection, QStringLiteral("DemoMode"), DemoMode);
    return doc.save(m_fileName, error);
}

bool DriverParameters::saveData(QString *error) const
{
    // Keeps lines of the file it does not know (a service engineer's notes).
    IniDocument doc = IniDocument::load(m_fileName);
    doc.setValue(QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("1"));
    doc.setBool(kParametersSection, QStringLiteral("DemoMode"), DemoMode);
    doc.setBool(kParametersSection, QStringLiteral("ShowCapMessageAfterPurges"), ShowCapMessageAfterPurges);
    doc.setBool(kParametersSection, QStringLiteral("BarCodeEnabled"), BarCodeEnabled);
    doc.setValue(kParametersSection, QStringLiteral("EBoardVersion"), EBoardVersion);
    doc.setDouble(kParametersSection, QStringLiteral("MsPerCC"), MsPerCC);
    doc.setValue(kParametersSection, QStringLiteral("MsPerCan"), QString::number(MsPerCan));
    doc.setValue(kParametersSection, QStringLiteral("MsPerAgitationSecond"), QString::number(MsPerAgitationSecond));
    doc.setValue(kParametersSection, QStringLiteral("MsPerWeighing"), QString::number(MsPerWeighing));
    doc.setDouble(kParametersSection, QStringLiteral("SimulatedPailWeight"), SimulatedPailWeight);
    doc.setDouble(kParametersSection, QStringLiteral("SimulatedScaleNoise"), SimulatedScaleNoise);
    doc.setBool(kParametersSection, QStringLiteral("ScaleCheck"), ScaleCheck);
    doc.setDouble(kParametersSection, QStringLiteral("ScaleTolerance"), ScaleTolerance);
    doc.setValue(kParametersSection, QStringLiteral("CapCleaningDays"), QString::number(CapCleaningDays));
    // An unset date gives an empty text here, and fromString in LoadData turns an empty text back
    // into an invalid date, so "not done yet" survives saving and loading.
    doc.setValue(kMaintenance, QStringLiteral("LastCapCleaning"), LastCapCleaning.toString(Qt::ISODate));
    doc.setValue(kMaintenance, QStringLiteral("LastCapWetting"), LastCapWetting.toString(Qt::ISODate));
    return doc.save(m_fileName, error);
}

// Overwrites the members one by one. A damaged number does not fail the load; it is replaced by
// its default and the answer is still true.
bool DriverParameters::LoadData(QString *)
{
    const IniDocument doc = IniDocument::load(m_fileName);
    // The fallbacks come from a fresh object rather than from the current members, so a number
    // changed earlier in memory cannot pass for a default on a second load.
    const DriverParameters defaults;
    DemoMode = doc.boolValue(kParametersSection, QStringLiteral("DemoMode"));
    ShowCapMessageAfterPurges = doc.boolValue(kParametersSection, QStringLiteral("ShowCapMessageAfterPurges"));
    BarCodeEnabled = doc.boolValue(kParametersSection, QStringLiteral("BarCodeEnabled"));
    // Here the fallback is the version already held, not the class default.
    EBoardVersion = doc.value(kParametersSection, QStringLiteral("EBoardVersion"), EBoardVersion);
    MsPerCC = readNonNegative(doc, QStringLiteral("MsPerCC"), defaults.MsPerCC);
    MsPerCan = readNonNegative(doc, QStringLiteral("MsPerCan"), defaults.MsPerCan);
    MsPerAgitationSecond = readNonNegative(doc, QStringLiteral("MsPerAgitationSecond"), defaults.MsPerAgitationSecond);
    MsPerWeighing = readNonNegative(doc, QStringLiteral("MsPerWeighing"), defaults.MsPerWeighing);
    SimulatedPailWeight = readNonNegative(doc, QStringLiteral("SimulatedPailWeight"), defaults.SimulatedPailWeight);
    SimulatedScaleNoise = readNonNegative(doc, QStringLiteral("SimulatedScaleNoise"), defaults.SimulatedScaleNoise);
    ScaleCheck = doc.boolValue(kParametersSection, QStringLiteral("ScaleCheck"));
    ScaleTolerance = readNonNegative(doc, QStringLiteral("ScaleTolerance"), defaults.ScaleTolerance);
    CapCleaningDays = readNonNegative(doc, QStringLiteral("CapCleaningDays"), defaults.CapCleaningDays);
    LastCapCleaning = QDate::fromString(doc.value(kMaintenance, QStringLiteral("LastCapCleaning")), Qt::ISODate);
    LastCapWetting = QDate::fromString(doc.value(kMaintenance, QStringLiteral("LastCapWetting")), Qt::ISODate);
    return true;
}
