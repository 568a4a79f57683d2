#pragma once

#include <QDate>
#include <QString>

// Machine parameters, kept in Settings/Parameters.ini. The simulation values say how
// long the simulated machine takes; tests set them to zero.
class DriverParameters
{
public:
    bool DemoMode = false; // simulation without a machine
    bool ShowCapMessageAfterPurges = false;
    bool BarCodeEnabled = false;
    QString EBoardVersion; // electronic board firmware, "2,15" style

    // Simulated time.
    double MsPerCC = 20.0;
    int MsPerCan = 1500;
    int MsPerAgitationSecond = 100; // agitation runs faster than real time
    int MsPerWeighing = 800;
    double SimulatedPailWeight = 180.0; // grams the scale reads for an empty can
    double SimulatedScaleNoise = 0.01;  // the scale's reading wanders by up to this many grams

    // Every line of a dose is weighed; a line whose weight is off by more than the tolerance
    // (percent of what was asked) is not dosed completely.
    bool ScaleCheck = false;
    double ScaleTolerance = 2.0;

    // Days between two cap cleanings before the machine asks for one; 0 = never.
    int CapCleaningDays = 7;
    QDate LastCapCleaning;
    QDate LastCapWetting;

    // Stores DemoMode only (the station's way to switch the machine to simulation).
    bool SaveMode(QString *error = nullptr) const;
    // Stores every parameter.
    bool saveData(QString *error = nullptr) const;
    bool LoadData(QString *error = nullptr);

    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }

private:
    QString m_fileName;
};
