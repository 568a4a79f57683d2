#pragma once

#include "outside/driver/DriverReport.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A small file beside the report store that holds a dose between the moment it is handed
// to the machine and the moment it is recorded. It is on the disk before the machine
// starts and follows every can, so that a dose that reached the machine is recorded even
// when the program dies on the way (power cut, kill): the next start finds it and records it.
class DispenseJournal
{
public:
    struct Entry
    {
        QString doseId;
        QString jobNumber;
        bool DatabaseFormula = true;
        QByteArray formulaBytes;
        double startedOle = 0.0; // when the dose was handed over (OLE date with time)
        int cans = 0;
        // The cans the station saw finished, as the machine reported them.
        DriverReport cansDone;
    };

    explicit DispenseJournal(const QString &reportFolder);

    QString fileName() const { return m_fileName; }
    // Written whole and flushed to the disk; false when it could not be.
    bool begin(const Entry &entry, QString *error = nullptr);
    // A can finished: the report as it stands now.
    bool noteCans(const DriverReport &report);
    // The dose is recorded (or nothing reached the machine): forget it.
    bool finish();
    // The dose a previous run left unrecorded, if any.
    std::optional<Entry> pending() const;

private:
    bool write(const Entry &entry, bool sync, QString *error);

    QString m_fileName;
    std::optional<Entry> m_entry;
};
