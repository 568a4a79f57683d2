#include "outside/driver/SimulatedDriver.h"

#include "outside/utilities/IniFile.h"

// The dose memory: the last dose as far as it got, kept beside the tank levels in one file
// write, so that the station can ask after a stop or a crash what was really poured.

namespace {
const QString DoseSection = QStringLiteral("LastDose");
} // namespace

void SimulatedDriver::keepDoseState(const DriverReport &done, const DriverReportCan &current, const DriverFormula &formula)
{
    // Lines of this can not reached yet are kept as still to dose, so that a dose cut
    // short here reads as a partial can, not as a complete one.
    DriverReportCan can = current;
    for (int line = current.Count() + 1; line <= formula.Count(); ++line) {
        const DriverFormulaItem &item = formula.Item(line);
        DriverReportLine entry;
        entry.RequiredCC = item.QuantityCC;
        const DriverComponent *known = m_components.find(item.cComponent.Code);
        entry.cComponent = known ? *known : item.cComponent;
        entry.IsToDose = item.QuantityCC > 0 && !m_tanks.circuitsFor(item.cComponent.Code).isEmpty();
        can.append(entry);
    }
    m_lastDose = done;
    m_lastDose.append(can);
    // A machine's levels are physical: they must not jump back after the program stops.
    m_tanks.saveState();
}

void SimulatedDriver::writeDoseState(IniDocument &doc) const
{
    if (m_lastDoseId.isEmpty())
        return;
    doc.setValue(DoseSection, QStringLiteral("Id"), m_lastDoseId);
    doc.setValue(DoseSection, QStringLiteral("Cans"), QString::number(m_lastDose.Count()));
    for (int c = 1; c <= m_lastDose.Count(); ++c) {
        const DriverReportCan &can = m_lastDose.Item(c);
        doc.setValue(DoseSection, QStringLiteral("Can%1Lines").arg(c), QString::number(can.Count()));
        for (int l = 1; l <= can.Count(); ++l)
            doc.setValue(DoseSection, QStringLiteral("Can%1Line%2").arg(c).arg(l), reportLineText(can.Item(l)));
    }
}

void SimulatedDriver::readDoseState()
{
    m_lastDoseId.clear();
    m_lastDose.clear();
    const IniDocument doc = DriverTanks::loadNewest(m_tanks.fileName());
    const QString id = doc.value(DoseSection, QStringLiteral("Id"));
    if (id.isEmpty())
        return;
    DriverReport report;
    const int cans = doc.intValue(DoseSection, QStringLiteral("Cans"), 0, 0, 999);
    for (int c = 1; c <= cans; ++c) {
        DriverReportCan can;
        const int lines = doc.intValue(DoseSection, QStringLiteral("Can%1Lines").arg(c), 0, 0, 999);
        for (int l = 1; l <= lines; ++l) {
            DriverReportLine line;
            // A damaged memory is no memory: better no answer than a wrong one.
            if (!reportLineFromText(doc.value(DoseSection, QStringLiteral("Can%1Line%2").arg(c).arg(l)), &line))
                return;
            can.append(line);
        }
        report.append(can);
    }
    m_lastDoseId = id;
    m_lastDose = report;
}

bool SimulatedDriver::recallDose(const QString &doseId, DriverReport &report)
{
    if (doseId.isEmpty() || doseId != m_lastDoseId)
        return false;
    report = m_lastDose;
    return true;
}
