#pragma once

#include <QSqlDatabase>
#include <QString>

// Head office's history of a chain as replication leaves it, written straight into the chain's
// tables for a figure or a test of head office's report: shops x dosesPerShop dispenses
// spread evenly over the days [firstDay, firstDay + days), shop names "Shop 01", "Shop 02", ...,
// three stations per shop ("Counter 1".."Counter 3"), linesPerDose lines each.
struct ChainHistoryFill {
    int shops = 10;
    int dosesPerShop = 1000000;
    int firstDay = 45000;
    int days = 365;
    int linesPerDose = 3;

    // Fills once: a second call with the same sizes finds the fill complete (a marker written
    // in the fill's own transaction, so that a cancelled fill is started again) and returns at
    // once. The chain's tables must be there (chain init-head-office). False with *error.
    bool run(const QSqlDatabase &headOffice, QString *error) const;
    // The marker's name for these sizes.
    QString name() const;
};
