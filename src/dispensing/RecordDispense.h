#pragma once

#include "dispensing/DispenseJournal.h"
#include "outside/report_store/ReportRecords.h"

#include <QString>

#include <functional>

class Application;
class DriverFormula;
class Formula;
class ReportStore;

// Records a dispense: the report store, the last-dispense file other programs read,
// one log entry per can and the end of the formula, the sale document when the advanced
// report exporter is on, and the small-dispense purge alerts of the Tessaro driver.
// driverFormula is null when nothing was handed to a driver (no machine, silent command).
// Answers whether the report store saved the dispense (or already held it).
struct RecordOptions
{
    // The dose's id: the report store's key for its record, so that no attempt, retry or
    // recovery ever stores the dose twice. Empty: the store gives one.
    QString uid;
    // The dose's own facts, for a record made later than the dose (recovery); without them
    // the record takes the time of recording and the station's current customer and operator.
    bool factsKnown = false;
    double whenOle = 0.0;
    QString customer;
    QString operatorName;
    QString levelName;
    // Recovery: the store already holds the record; and the steps after it a first attempt
    // finished. Neither is done again.
    bool alreadyStored = false;
    DispenseJournal::Stage alreadyDone = DispenseJournal::Stage::Dosing;
    // Told after each step, for the dose's journal.
    std::function<void(DispenseJournal::Stage)> stageDone;
    // Told whether the record, refused by the store, waits as its pending copy (the next open
    // of the store delivers it): the dose is as safe as a stored one then.
    bool *keptPending = nullptr;
    // Names the kill points of the steps ("<prefix>-stored", "-files", "-sale").
    QString killPrefix = QStringLiteral("record");
};
bool RecordDispense(Application &app, const Formula &formula, const DriverFormula *driverFormula,
                    bool DatabaseFormula, int &cansDispensed, const RecordOptions &options = {});

namespace DispenseRecord {

// The header with its can and line records, as RecordDispense stores it; counts the cans
// dispensed completely.
ReportHeader buildHeader(Application &app, const Formula &formula, const DriverFormula *driverFormula,
                         bool DatabaseFormula, int *cansDispensed, const RecordOptions &options = {});
// The content of LastDispense.txt (CR LF line ends).
QByteArray lastDispenseText(const ReportHeader &header, const QHash<qint32, QString> &codes);
// The "Dispensed" log text of one can.
QString dispensedLogText(const ReportCan &can, int canCount, const QHash<qint32, QString> &codes);
// Writes the last-dispense file through "<file>.tmp", logging each can and the end.
bool WriteLastDispenseFile(Application &app, const ReportHeader &header, const QHash<qint32, QString> &codes);
void SendSaleDocument(Application &app, const ReportStore &store, const ReportHeader &header,
                      const QHash<qint32, QString> &codes);

} // namespace DispenseRecord
