#include "outside/driver/SimulatedDriver.h"

#include "outside/driver/SimulatedDriverParts.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

// The can: the scale under it (weighing a can, checking a line by its weight) and the
// can-handling manager, told what was dispensed.

using namespace SimulatedDriverParts;

double SimulatedDriver::scaleReading()
{
    m_status.UpdateFromDevice();
    if (!m_status.PailOn)
        return 0.0;
    // What stands on it: the can the diagnostic window placed, or the machine's usual empty
    // can when only the sensor says a can is there; plus what was poured into it.
    const double placed = m_status.placedCanGrams();
    double grams = (placed > 0 ? placed : m_parameters.SimulatedPailWeight) + m_status.pouredGrams();
    const double noise = m_parameters.SimulatedScaleNoise;
    if (noise > 0)
        grams += (m_scaleNoise.generateDouble() * 2.0 - 1.0) * noise;
    return qMax(0.0, grams);
}

void SimulatedDriver::weighLine(DriverReportLine &entry, double requiredCC, double tare, int can, int line)
{
    // Without a can on the scale there is nothing to weigh: the pump's count stands.
    m_status.UpdateFromDevice();
    if (!m_status.PailOn)
        return;
    const double perCC = gramsPerCC(&entry.cComponent);
    const double grams = qMax(0.0, scaleReading() - tare);
    const double asked = requiredCC * perCC;
    entry.UseScale = true;
    entry.QuantityCC = grams / perCC;
    const double allowed = qMax(asked * m_parameters.ScaleTolerance / 100.0, ScaleResolutionGrams);
    if (qAbs(grams - asked) > allowed) {
        entry.TotalDosed = false;
        AddLog(logSource(), QStringLiteral("ScaleCheck"),
               QStringLiteral("Can %1; line %2; g asked: %3; g weighed: %4")
                   .arg(can)
                   .arg(line)
                   .arg(TextUtil::formatNormalized(asked), TextUtil::formatNormalized(grams)));
    }
}

double SimulatedDriver::PailWeight(const QString &prompt)
{
    if (!startOperation())
        return 0.0;
    const bool ok = runFor(m_parameters.MsPerWeighing);
    const double weight = ok ? scaleReading() : 0.0;
    endOperation();
    // The machine says what it was asked to weigh for, and what it read.
    AddLog(logSource(), QStringLiteral("PailWeight"), prompt + QStringLiteral(": ") + TextUtil::formatNormalized(weight));
    return weight;
}

void SimulatedDriver::writeQbxDispensed(int cans, int complete)
{
    if (!QBXManagementEnabled || QBXDispensedIniFile.isEmpty())
        return;
    IniDocument doc = IniDocument::load(QBXDispensedIniFile);
    const QString section = QStringLiteral("Dispensed");
    doc.setValue(section, QStringLiteral("Date"), Clock::instance().now().toString(Qt::ISODate));
    doc.setValue(section, QStringLiteral("Cans"), QString::number(cans));
    doc.setValue(section, QStringLiteral("Complete"), QString::number(complete));
    doc.setValue(section, QStringLiteral("Result"), complete == cans ? QStringLiteral("0") : QStringLiteral("1"));
    QString error;
    if (!doc.save(QBXDispensedIniFile, &error))
        AddLog(logSource(), QStringLiteral("QBXNotWritten"), error);
}
