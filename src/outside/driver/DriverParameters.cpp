#include "outside/driver/DriverParameters.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

namespace {

const QString kSection = QStringLiteral("Parameters");
const QString kMaintenance = QStringLiteral("Maintenance");

QString boolText(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

double readNumber(const IniDocument &doc, const QString &key, double fallback)
{
    bool ok = false;
    const double value = TextUtil::toDouble(doc.value(kSection, key), &ok);
    return ok && value >= 0 ? value : fallback;
}

} // namespace

bool DriverParameters::SaveMode(QString *error) const
{
    IniDocument doc = IniDocument::load(m_fileName);
    doc.setValue(kSection, QStringLiteral("DemoMode"), boolText(DemoMode));
    return doc.save(m_fileName, error);
}

bool DriverParameters::saveData(QString *error) const
{
    // Keeps lines of the file it does not know (a service engineer's notes).
    IniDocument doc = IniDocument::load(m_fileName);
    doc.setValue(QStringLiteral("General"), QStringLiteral("Version"), QStringLiteral("1"));
    doc.setValue(kSection, QStringLiteral("DemoMode"), boolText(DemoMode));
    doc.setValue(kSection, QStringLiteral("ShowCapMessageAfterPurges"), boolText(ShowCapMessageAfterPurges));
    doc.setValue(kSection, QStringLiteral("BarCodeEnabled"), boolText(BarCodeEnabled));
    doc.setValue(kSection, QStringLiteral("EBoardVersion"), EBoardVersion);
    doc.setValue(kSection, QStringLiteral("MsPerCC"), TextUtil::formatNormalized(MsPerCC));
    doc.setValue(kSection, QStringLiteral("MsPerCan"), QString::number(MsPerCan));
    doc.setValue(kSection, QStringLiteral("MsPerAgitationSecond"), QString::number(MsPerAgitationSecond));
    doc.setValue(kSection, QStringLiteral("MsPerWeighing"), QString::number(MsPerWeighing));
    doc.setValue(kSection, QStringLiteral("SimulatedPailWeight"), TextUtil::formatNormalized(SimulatedPailWeight));
    doc.setValue(kSection, QStringLiteral("CapCleaningDays"), QString::number(CapCleaningDays));
    doc.setValue(kMaintenance, QStringLiteral("LastCapCleaning"), LastCapCleaning.toString(Qt::ISODate));
    doc.setValue(kMaintenance, QStringLiteral("LastCapWetting"), LastCapWetting.toString(Qt::ISODate));
    return doc.save(m_fileName, error);
}

bool DriverParameters::LoadData(QString *)
{
    const IniDocument doc = IniDocument::load(m_fileName);
    const DriverParameters defaults;
    DemoMode = doc.value(kSection, QStringLiteral("DemoMode")).toInt() != 0;
    ShowCapMessageAfterPurges = doc.value(kSection, QStringLiteral("ShowCapMessageAfterPurges")).toInt() != 0;
    BarCodeEnabled = doc.value(kSection, QStringLiteral("BarCodeEnabled")).toInt() != 0;
    EBoardVersion = doc.value(kSection, QStringLiteral("EBoardVersion"), EBoardVersion);
    MsPerCC = readNumber(doc, QStringLiteral("MsPerCC"), defaults.MsPerCC);
    MsPerCan = int(readNumber(doc, QStringLiteral("MsPerCan"), defaults.MsPerCan));
    MsPerAgitationSecond = int(readNumber(doc, QStringLiteral("MsPerAgitationSecond"), defaults.MsPerAgitationSecond));
    MsPerWeighing = int(readNumber(doc, QStringLiteral("MsPerWeighing"), defaults.MsPerWeighing));
    SimulatedPailWeight = readNumber(doc, QStringLiteral("SimulatedPailWeight"), defaults.SimulatedPailWeight);
    CapCleaningDays = int(readNumber(doc, QStringLiteral("CapCleaningDays"), defaults.CapCleaningDays));
    LastCapCleaning = QDate::fromString(doc.value(kMaintenance, QStringLiteral("LastCapCleaning")), Qt::ISODate);
    LastCapWetting = QDate::fromString(doc.value(kMaintenance, QStringLiteral("LastCapWetting")), Qt::ISODate);
    return true;
}
