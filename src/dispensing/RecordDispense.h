#pragma once

#include "outside/report_store/ReportRecords.h"

#include <QString>

class Application;
class DriverFormula;
class Formula;
class ReportStore;

// Records a dispense: the report store, the last-dispense file other programs read,
// one log entry per can and the end of the formula, the sale document when the advanced
// report exporter is on, and the small-dispense purge alerts of the Tessaro driver.
// driverFormula is null when nothing was handed to a driver (no machine, silent command).
// Answers whether the report store saved the dispense.
bool RecordDispense(Application &app, const Formula &formula, const DriverFormula *driverFormula,
                    bool DatabaseFormula, int &cansDispensed);

namespace DispenseRecord {

// The header with its can and line records, as RecordDispense stores it; counts the cans
// dispensed completely.
ReportHeader buildHeader(Application &app, const Formula &formula, const DriverFormula *driverFormula,
                         bool DatabaseFormula, int *cansDispensed);
// The content of LastDispense.txt (CR LF line ends).
QByteArray lastDispenseText(const ReportHeader &header, const QHash<qint32, QString> &codes);
// The "Dispensed" log text of one can.
QString dispensedLogText(const ReportCan &can, int canCount, const QHash<qint32, QString> &codes);
// Writes the last-dispense file through "<file>.tmp", logging each can and the end.
bool WriteLastDispenseFile(Application &app, const ReportHeader &header, const QHash<qint32, QString> &codes);
void SendSaleDocument(Application &app, const ReportStore &store, const ReportHeader &header,
                      const QHash<qint32, QString> &codes);

} // namespace DispenseRecord
