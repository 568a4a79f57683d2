#pragma once

#include "outside/driver/DriverTank.h"
#include "outside/driver/DriverUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class IniDocument;

class DriverComponents;

// The machine's canisters, one per circuit 1..Count, kept in Settings/Tanks.ini.
class DriverTanks
{
public:
    explicit DriverTanks(const DriverComponents *components) : m_components(components) {}

    int Count() const { return int(m_tanks.size()); }
    bool ExistKey(int circuit) const { return circuit >= 1 && circuit <= m_tanks.size(); }
    // Circuit 1..Count; outside that range a blank tank that is never stored.
    DriverTank &Item(int circuit);
    const DriverTank &Item(int circuit) const;

    // Usable tanks (not disabled) whose colorant has this code, in circuit order.
    QList<int> circuitsFor(const QString &code) const;
    // The colorants the machine can pour: the codes of its usable tanks' colorants, each once,
    // in circuit order. An empty tank counts (it is refilled before a dose).
    QStringList colorantCodes() const;

    bool SomeTankToPurge() const;
    // A small dose leaves a circuit unrefreshed; the station calls this after it has
    // recorded a dispense to accept such doses as a refresh. Answers how many circuits
    // were reset, and stores the change.
    int ResetAllPurgeAlertBecauseSmallDispensing();

    // Units the windows show levels, fill quantities and capacities in.
    DriverUnit cLevelUnit;
    DriverUnit cFillingUnit;
    DriverUnit cCapacityUnit;

    // Stores every tank, including the purge values as they stand now.
    bool saveData(QString *error = nullptr);
    // Reloads every tank from the file (a missing file leaves no tanks).
    bool LoadData(QString *error = nullptr);
    // Stores levels and times but keeps the stored purge values: used after doses and
    // purges, when the station may hold purge values meant for one operation only.
    bool saveState(QString *error = nullptr) const;

    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }

    // The machine's memory as it stands: the tanks file, or the newer of its two state
    // files that a dose writes after every line (see write()). baseSequence: the tanks
    // file's own number.
    static IniDocument loadNewest(const QString &fileName, qint64 *baseSequence = nullptr);

    // Further sections the machine keeps in the same file, so that they and the levels
    // always change together (a dose in progress and what it took from the tanks).
    void setExtraState(std::function<void(IniDocument &)> writer) { m_extraState = std::move(writer); }

    // Builds count empty circuits (used for a fresh machine).
    void reset(int count);
    // Keeps the associations right when a colorant is renamed or removed.
    void followCodeChange(const QString &oldCode, const QString &newCode);

private:
    bool write(bool commitPurge, QString *error) const;
    bool writeStateFile(const QByteArray &body, QString *error) const;

    // Every write is numbered; a state file counts only over the tanks file it was
    // written after (its base), so a tanks file put back by hand is not overridden.
    mutable qint64 m_sequence = 0;
    mutable qint64 m_base = 0;

    const DriverComponents *m_components;
    QList<DriverTank> m_tanks;
    QString m_fileName;
    DriverTank m_blank;
    std::function<void(IniDocument &)> m_extraState;
};
