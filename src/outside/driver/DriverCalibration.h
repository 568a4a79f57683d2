#pragma once

#include <QDate>
#include <QString>

// Calibration factors per circuit, kept in the driver's CAL/Calibration.ini. A factor
// says how many grams the circuit really pours per gram it was asked for.
class DriverCalibration
{
public:
    explicit DriverCalibration(const QString &calFolder) : m_folder(calFolder) {}

    QString fileName() const;
    // 1.0 for a circuit never calibrated.
    double factor(int circuit) const;
    QDate date(int circuit) const;

    // Factor of a test pour: measured grams over the grams expected from cc and the
    // colorant's specific weight. 0 when the inputs give no sensible factor.
    static double computeFactor(double pouredCC, double specificWeight, double measuredGrams);
    bool store(int circuit, double factor, const QDate &when, QString *error = nullptr) const;

private:
    QString m_folder;
};
