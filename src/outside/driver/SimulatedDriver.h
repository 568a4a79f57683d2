#pragma once

#include "outside/driver/ActivityLog.h"
#include "outside/driver/Driver.h"

#include <QHash>
#include <QRandomGenerator>

#include <memory>

class Dictionary;
class IniDocument;

// A dispenser of either family without hardware behind it: it keeps its colorants,
// tanks, parameters and log in its data folder, lowers the levels as it pours, runs
// out, raises purge alarms and takes simulated time (cParameters' Ms* values) while
// letting window events run. Demo mode behaves the same; it only tells the station
// that no machine is attached.
//
// The class is split by concern: SimulatedDriver.cpp (connection, modes, one operation at a
// time), SimulatedDriverDosing.cpp (formula and silent doses, the pump),
// SimulatedDriverDoseMemory.cpp (the last dose kept with the levels), SimulatedDriverPurges.cpp
// (purges, agitation, maintenance), SimulatedDriverCans.cpp (scale, can-handling manager).
class SimulatedDriver : public Driver
{
    Q_OBJECT
public:
    explicit SimulatedDriver(DriverFamily family);
    ~SimulatedDriver() override;

    QString typeName() const override;
    DriverFamily family() const override { return m_family; }

    bool StartConnection(const QString &dataFolder) override;
    void CloseConnection() override;
    bool isConnected() const override { return m_connected; }
    QString dataFolder() const override { return m_folder; }
    QString lastError() const override { return m_error; }

    bool AddLog(const QString &source, const QString &event, const QString &text,
                const QString &detail = {}) override;

    DriverFormula &cFormula() override { return m_formula; }
    DriverPrintLabel &cPrintLabel() override { return m_printLabel; }
    DriverTanks &cTanks() override { return m_tanks; }
    DriverComponents &cComponents() override { return m_components; }
    DriverParameters &cParameters() override { return m_parameters; }
    DriverStatus &DrvStatus() override { return m_status; }

    bool PurgeAll(bool onlyInAlarm, bool silent = false, int mode = 0) override;
    bool PurgeOne(int circuit, int mode = 0) override;
    bool AgitateForSeconds(int seconds) override;
    bool CheckMaintenance(bool onRequest, bool manualAllowed) override;
    double PailWeight(const QString &prompt) override;
    QString EBoardVersion() const override;
    bool performCapMaintenance(bool cleaning) override;

    int DoseFormula(const QList<int> &circuits, const QList<double> &quantities) override;
    bool GoDispense(bool agitate) override;
    bool GoStandBy() override;
    bool StopDosage() override;
    int IsReadyToDispense() override;
    bool isBusy() const override { return m_busy; }
    bool recallDose(const QString &doseId, DriverReport &report) override;
    QString lastDoseId() const override { return m_lastDoseId; }
    QString ReadBarCode() override;

    QString text(qint32 id, const QString &defaultText) const override;

    // "TESSA" or "Corvel_Uxa": the driver's folder under DataPath/Driver/.
    static QString folderNameFor(DriverFamily family);
    // Writes the machine a fresh data folder gets: 16 circuits, 14 colorants, full tanks.
    void buildDefaultMachine();

private:
    struct Pour
    {
        double poured = 0.0;    // what really left the tank
        double commanded = 0.0; // how much of the quantity asked was done
        bool stopped = false;
        QString reason; // why it stopped
    };
    // A formula dose as it goes: what each circuit poured, and whether (and why) it stopped.
    struct DoseRun
    {
        QHash<int, double> pouredByCircuit;
        bool stopped = false;
        QString stopReason;
        void stop(const QString &reason)
        {
            stopped = true;
            stopReason = reason;
        }
    };
    bool doseFormula(DriverFormula &formula);
    // Takes the machine for the dose, or says why it cannot.
    bool beginDose(const DriverFormula &formula);
    // One can: its label, its place under the nozzle, its lines, the change to the next can.
    void doseCan(DriverFormula &formula, int can, int cans, DoseRun &run);
    // One line of a can, from as many tanks as hold its colorant, into the can's report.
    void doseLine(DriverFormula &formula, int can, int line, DriverReportCan &canReport, DoseRun &run);
    // Counts the complete cans, logs a stop or a shortfall and gives the machine back.
    bool finishDose(const DriverFormula &formula, int cans, const DoseRun &run);
    // Pours from one tank, in slices of simulated time; stops when asked, and, when
    // watching the sensors, as soon as they no longer allow pouring.
    Pour pourFromTank(int circuit, double cc, bool watchSensors = false);
    // Grams really poured per gram asked, by circuit (CAL/Calibration.ini).
    double calibrationFactor(int circuit);
    // Why the machine would refuse a dose now; empty when it is ready.
    QString notReadyReason();
    // Why the sensors (alarm, can, cap) forbid pouring now, as last read; empty when they allow it.
    QString sensorFault();
    // Grams on the scale now; 0 without a can.
    double scaleReading();
    // Takes the scale's word for a line just poured (tare: the reading before it).
    void weighLine(DriverReportLine &entry, double requiredCC, double tare, int can, int line);
    // Remembers the dose as far as it got, with the levels, in one file write.
    void keepDoseState(const DriverReport &done, const DriverReportCan &current, const DriverFormula &formula);
    void writeDoseState(IniDocument &doc) const;
    void readDoseState();
    // Lets simulated time pass; false when a stop was requested meanwhile.
    bool runFor(double milliseconds);
    bool purgeTank(int circuit, int mode);
    void noteDispensed(const QHash<int, double> &pouredByCircuit);
    void writeQbxDispensed(int cans, int complete);
    QStringList dueMaintenance() const;
    bool startOperation();
    void endOperation();
    bool fail(const QString &message);

    DriverFamily m_family;
    DriverComponents m_components;
    DriverTanks m_tanks{&m_components};
    DriverFormula m_formula;
    DriverPrintLabel m_printLabel;
    DriverParameters m_parameters;
    DriverStatus m_status;
    ActivityLog m_log;
    std::unique_ptr<Dictionary> m_dictionary;
    QString m_folder;
    QString m_error;
    bool m_connected = false;
    bool m_busy = false;
    bool m_stopRequested = false;
    bool m_standBy = false;
    // The last dose as the machine remembers it (recallDose).
    QString m_lastDoseId;
    DriverReport m_lastDose;
    QHash<int, double> m_factors;
    // Seeded: the same dose wanders the same way on every run.
    QRandomGenerator m_scaleNoise{20240614u};
    // While a formula dose runs: the can and line being poured, and what that line had
    // received before the current circuit, for the lineDosed signal.
    int m_pouringCan = 0;
    int m_pouringLine = 0;
    double m_pouringBase = 0.0;
};
