#pragma once

#include "outside/formula_db/Formula.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The records of the report store: one header per dispense, one can record per can that
// received colorant, one line record per colorant line of such a can.

struct ReportLine
{
    int can = 0;  // 1-based
    int line = 0; // 1-based
    qint32 colorantId = 0;
    double requiredCc = 0.0;
    double requiredGrams = 0.0;
    double dispensedCc = 0.0;
    double dispensedGrams = 0.0;
    double difference = 0.0;        // dispensed cc - required cc
    double differencePercent = 0.0;
    bool byScale = false;
    bool toDose = false;
    bool leftUndosed = false;
    double extra[4] = {0.0, 0.0, 0.0, 0.0};
};

struct ReportCan
{
    int number = 0; // 1-based
    QList<ReportLine> lines;
};

struct ReportHeader
{
    qint64 id = 0; // given by the store when saved
    // Names this dispense everywhere it is kept (store, pending copy): a copy stored twice is
    // recognised and ignored. Given by save() when empty.
    QString uid;
    Formula formula;
    qint32 rulesNumber = 0;
    QString jobNumber;
    QString customer;
    double time = 0.0; // fraction of a day
    qint32 date = 0;   // OLE whole days
    bool manualFormula = false;
    QString operatorName;
    QString levelName;
    double extra = 0.0;
    // The station that made the dispense (the shop database holds the dispenses of many).
    QString station;
    QList<ReportCan> cans;
};

// One dispense as the report queries list it. The formula and the cans are read only when
// asked for, so that a query over a month of a busy shop stays quick.
struct ReportRecord
{
    qint64 id = 0;
    QString title;
    QString jobNumber;
    QString customer;
    QString operatorName;
    QString levelName;
    qint32 date = 0;
    double time = 0.0;
    bool isCustom = false;
    bool manualFormula = false;
    int numberOfCans = 0;
    QString station;
    QByteArray formulaBytes;

    Formula formula() const { return Formula::fromBytes(formulaBytes); }
    // The operator column: the name, with the level in brackets when both are known.
    QString operatorText() const;
};
// Its members move by their bytes: a month's list grows without copying each record.
Q_DECLARE_TYPEINFO(ReportRecord, Q_RELOCATABLE_TYPE);
