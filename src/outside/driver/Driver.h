#pragma once

#include "outside/driver/DriverComponents.h"
#include "outside/driver/DriverEnable.h"
#include "outside/driver/DriverFormula.h"
#include "outside/driver/DriverLanguage.h"
#include "outside/driver/DriverParameters.h"
#include "outside/driver/DriverPrintLabel.h"
#include "outside/driver/DriverStatus.h"
#include "outside/driver/DriverTanks.h"

#include <QList>
#include <QObject>
#include <QString>

class ShortcutTable;

enum class DriverFamily { Tessaro, Corvel };

// The dispenser driver as the station sees it: one object per program run, created by
// createDriver (DriverFactory.h), connected with StartConnection on its data folder
// (DataPath/Driver/<TESSA|Corvel_Uxa>/ with Settings/, CAL/, Local/ and Log/).
//
// Every call runs on the user-interface thread. Dosing, purging and agitating return
// only when the machine is done; window events run meanwhile, which is how StopDosage
// reaches a running dose.
class Driver : public QObject
{
    Q_OBJECT
public:
    ~Driver() override;

    // "ZOR_MLTessaro" or "ZOR_MLCorvel".
    virtual QString typeName() const = 0;
    virtual DriverFamily family() const = 0;

    // True when the machine (or its demonstration mode) is ready.
    virtual bool StartConnection(const QString &dataFolder) = 0;
    virtual void CloseConnection() = 0;
    virtual bool isConnected() const = 0;
    virtual QString dataFolder() const = 0;
    // Why the last connection or storage operation failed.
    virtual QString lastError() const = 0;

    // Appends one entry to the activity log; false when it could not be written.
    virtual bool AddLog(const QString &source, const QString &event, const QString &text,
                        const QString &detail = {}) = 0;

    virtual DriverFormula &cFormula() = 0;
    virtual DriverPrintLabel &cPrintLabel() = 0;
    virtual DriverTanks &cTanks() = 0;
    virtual DriverComponents &cComponents() = 0;
    virtual DriverParameters &cParameters() = 0;
    virtual DriverStatus &DrvStatus() = 0;
    DriverEnable &cEnable() { return m_enable; }
    DriverLanguage &cDrvLanguage() { return m_language; }
    const DriverLanguage &cDrvLanguage() const { return m_language; }
    const DriverEnable &cEnable() const { return m_enable; }

    // Purges every usable tank with a colorant (only those in purge alarm when asked);
    // mode 1 uses each tank's purge values as the station just set them, mode 0 the
    // stored ones. True when every purge poured its full quantity.
    virtual bool PurgeAll(bool onlyInAlarm, bool silent = false, int mode = 0) = 0;
    virtual bool PurgeOne(int circuit, int mode = 0) = 0;
    virtual bool AgitateForSeconds(int seconds) = 0;
    // Looks for due maintenance (purges, cap cleaning), proposes it through the windows
    // and carries out what the operator accepts. True when maintenance was found.
    virtual bool CheckMaintenance(bool onRequest, bool manualAllowed) = 0;
    // Weighs the can on the scale; grams, 0 when there is no reading.
    virtual double PailWeight(const QString &prompt) = 0;
    // "2,15" style firmware version of the electronic board.
    virtual QString EBoardVersion() const = 0;

    // The driver's windows (through DriverWindows); false when none are installed.
    bool ShowTanks();
    bool ShowManualCommands();
    bool ShowParameters();
    bool ShowMaintenance();
    bool ShowDiagnostic();
    bool ShowTest();
    bool WetCupperMaintenance();
    bool CleanCupperMaintenance();
    // The cap maintenance itself (the window asks, this does it).
    virtual bool performCapMaintenance(bool cleaning) = 0;

    // Silent dispenser. DoseFormula answers one of DoseOutcome.
    enum DoseOutcome {
        DoseDone = 0,
        DoseStopped = 1,      // StopDosage, or the can, cap or an alarm, during the dose
        DoseNotReady = 2,     // not connected, alarm, no can, cap closed, stand-by, busy
        DoseUnknownCircuit = 3,
        DoseIncomplete = 4,   // a tank ran dry
        DoseBadArguments = 5, // circuits and quantities do not pair up
    };
    virtual int DoseFormula(const QList<int> &circuits, const QList<double> &quantities) = 0;
    virtual bool GoDispense(bool agitate) = 0;
    virtual bool GoStandBy() = 0;
    // Asks a running dose or purge to stop after the current slice; true when accepted.
    virtual bool StopDosage() = 0;
    // 0 ready; otherwise the DriverStatus ready code, or 8 when in stand-by or not connected.
    virtual int IsReadyToDispense() = 0;
    virtual bool isBusy() const = 0;

    // What the machine remembers of a dose it was given with that DoseId: the per-can
    // report as far as it got, as the machine itself keeps it (it survives the station's
    // program). False when the machine knows no such dose.
    virtual bool recallDose(const QString &doseId, DriverReport &report) = 0;
    // The id of the last dose the machine remembers (empty when none): what a station that
    // lost its own notes of a dose can still ask the machine about.
    virtual QString lastDoseId() const = 0;
    // The machine's own barcode reader (when cParameters().BarCodeEnabled); empty when it
    // reads nothing.
    virtual QString ReadBarCode() = 0;

    // Settings the station pushes in.
    bool QBXManagementEnabled = false;
    QString QBXDispensedIniFile;
    bool ShowRemoveCanMessage = false;
    bool DrvAlwaysOnTop = false;
    bool AllowMultipleCan = true;
    bool IsTouchScreen() const { return m_touchScreen; }
    void setIsTouchScreen(bool on) { m_touchScreen = on; }
    ShortcutTable *Shortcut() const { return m_shortcut; }
    // Not owned; the settings object keeps it.
    void setShortcut(ShortcutTable *table) { m_shortcut = table; }

    // A text of the driver's own windows in cDrvLanguage's language.
    virtual QString text(qint32 id, const QString &defaultText) const = 0;

Q_SIGNALS:
    // Before each line of each can is poured (both 1-based).
    void lineStarting(int can, int line);
    // While a line pours: what it has received so far, in cc.
    void lineDosed(int can, int line, double dosedCC);
    // After the last line of a can.
    void canDosed(int can);
    // Levels, associations or alarms changed.
    void tanksChanged();

protected:
    Driver() = default;

private:
    DriverEnable m_enable;
    DriverLanguage m_language;
    bool m_touchScreen = false;
    ShortcutTable *m_shortcut = nullptr;
};
