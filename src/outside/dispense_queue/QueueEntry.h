#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One formula waiting in the dispense queue.
struct QueueEntry
{
    enum Kind { Standard = 0, Custom = 1, External = 2 };
    struct Selection
    {
        QString id; // decimal text
        QString name;
    };

    qint64 number = 0;
    int kind = Standard;
    QString name;
    int priority = 0;
    int cans = 1;
    int dosedCans = 0;
    QString comment;
    double created = 0.0; // OLE Automation date
    double expiry = 0.0;  // 0: none
    // Kinds 0 and 1: the formula and can by id, and for kind 0 the levels above the formula.
    qint64 formulaId = 0;
    qint32 canId = 0;
    QList<Selection> selections;
    // Kind 2: the file name as the other program gave it; its text is kept in the queue.
    QString fileName;
    // Handed to the formula unchanged.
    qint64 idValue = 0;
    // In the shop's queue: another station has taken it and is dispensing it.
    bool takenElsewhere = false;
};
