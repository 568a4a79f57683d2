#pragma once

#include "outside/driver/DriverReport.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A small file beside the report store that holds a dose between the moment it is handed
// to the machine and the moment it is recorded. It is on the disk before the machine
// starts and follows every can and every step of the record, so that a dose that reached
// the machine is recorded, once and with its own facts, even when the program dies on the
// way (power cut, kill): the next start finds it and finishes it.
//
// One file per dose ("Journal/<dose id>.ini" in the report folder): a dose the store
// refused stays journalled while the next doses of the run go on, and each file carries
// a digest of its content, so that a damaged one is told from a whole one.
class DispenseJournal
{
public:
    // How far the record of the dose got.
    // How far the record of the dose got past the report store (whether the store holds the
    // dose is the store's own word: its record carries the dose id).
    enum class Stage {
        Dosing = 0,       // handed to the machine, nothing written for it yet
        FilesWritten = 1, // LastDispense.txt and the per-can log lines are written
        SaleSent = 2,     // the sale document is out
    };

    struct Entry
    {
        QString doseId;
        QString jobNumber;
        bool DatabaseFormula = true;
        QByteArray formulaBytes;
        double startedOle = 0.0; // when the dose was handed over (OLE date with time)
        int cans = 0;
        // Who and for whom, as they were when the dose began.
        QString customer;
        QString operatorName;
        QString levelName;
        Stage stage = Stage::Dosing;
        // A dose of the silent dispenser (a command of another program): the machine keeps no
        // report of it, so the journal says when the whole formula was poured.
        bool silent = false;
        bool pouredWhole = false;
        // The cans the station saw finished, as the machine reported them.
        DriverReport cansDone;
        // 1 for a journal of an older station (no digest, no dose facts).
        int version = 2;
    };

    // A journal file left behind: its entry when it reads whole, else what could be made
    // out of it (the dose id, when legible) for asking the machine.
    struct Found
    {
        QString fileName;
        std::optional<Entry> entry;
        QString legibleDoseId;
    };

    explicit DispenseJournal(const QString &reportFolder);

    static QString folderFor(const QString &reportFolder);
    // The file of the dose this journal follows (empty before begin or resume).
    QString fileName() const { return m_fileName; }
    // Written whole and flushed to the disk; false when it could not be.
    bool begin(const Entry &entry, QString *error = nullptr);
    // The job number the dose was given after its journal began, with the formula that
    // carries it; written and flushed like begin().
    bool noteJobNumber(const QString &jobNumber, const QByteArray &formulaBytes, QString *error = nullptr);
    // A can finished: the report as it stands now.
    bool noteCans(const DriverReport &report);
    bool noteStage(Stage stage);
    // A silent dose poured the whole formula.
    bool notePouredWhole();
    // The dose is recorded (or nothing reached the machine): forget it.
    bool finish();
    // Every journal left unfinished, oldest first.
    QList<Found> pending() const;
    // Follows a journal found by pending(), so that noteStage and finish act on it.
    void resume(const Found &found);
    // Moves an unreadable journal out of the way, into "Journal/Damaged/"; answers its new
    // path (empty when it could not be moved: then it is left where it was).
    QString setAside(const QString &fileName) const;

private:
    bool write(const Entry &entry, bool sync, QString *error);

    QString m_reportFolder;
    QString m_fileName;
    std::optional<Entry> m_entry;
};
