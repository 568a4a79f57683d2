/*
 * Keeps a factor and a date per circuit in an INI file and works out new factors from test pours.
 * Nothing is cached: each read loads the file, so a stored factor counts from the next call.
 */
#include "outside/driver/DriverCalibration.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/TextUtil.h"

#include <QDir>

#include <cmath>

namespace {
// Pads to two digits: circuit 7 gives "Circuit07".
QString circuitSection(int circuit)
{
    return QStringLiteral("Circuit%1").arg(circuit, 2, 10, QLatin1Char('0'));
}
} // namespace

QString DriverCalibration::fileName() const
{
    return QDir(m_folder).filePath(QStringLiteral("Calibration.ini"));
}

double DriverCalibration::factor(int circuit) const
{
    const double value = IniDocument::load(fileName()).doubleValue(circuitSection(circuit), QStringLiteral("Factor"), 1.0);
    // A zero or negative stored factor is treated like a missing one.
    return value > 0 ? value : 1.0;
}

QDate DriverCalibration::date(int circuit) const
{
    return QDate::fromString(IniFile::read(fileName(), circuitSection(circuit), QStringLiteral("Date")), Qt::ISODate);
}

// For example, 10 cc at 1.2 should weigh 12 g; 11.4 g measured gives 0.95. The result 0 means
// refused and should not be stored, as factor would read it back as 1.0.
double DriverCalibration::computeFactor(double pouredCC, double specificWeight, double measuredGrams)
{
    const double expected = pouredCC * (specificWeight > 0 ? specificWeight : 1.0);
    // The negated comparisons also catch NaN, which a plain "<= 0" would let through.
    if (!(expected > 0) || !(measuredGrams > 0) || !std::isfinite(measuredGrams))
        return 0.0;
    const double value = measuredGrams / expected;
    // Beyond a factor of two the scale or the operator is wrong, not the pump.
    return value >= 0.5 && value <= 2.0 ? value : 0.0;
}

bool DriverCalibration::store(int circuit, double factor, const QDate &when, QString *error) const
{
    QDir().mkpath(m_folder);
    // Loaded first so that the other circuits keep their entries.
    IniDocument doc = IniDocument::load(fileName());
    doc.setValue(circuitSection(circuit), QStringLiteral("Factor"), TextUtil::formatNormalized(factor));
    doc.setValue(circuitSection(circuit), QStringLiteral("Date"), when.toString(Qt::ISODate));
    return doc.save(fileName(), error);
}
