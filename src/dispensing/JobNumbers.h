#pragma once

#include <QDate>
#include <QString>

// The job numbers of the station: "SSSS-NNNN-MMYY", counted per month in the
// "Information" section of Store.Ini so that label and shop programs see the last one.
// The counters are read once and then kept in memory, as other programs never write them.
class JobNumbers
{
public:
    // Gives the next number for that day and stores it with its counters.
    QString next(const QString &storeIniPath, const QString &storeNumber, const QDate &today);
    // Why the last store failed; empty when it succeeded.
    QString lastError() const { return m_error; }

    // The four store characters of a store number.
    static QString storePart(const QString &storeNumber);
    // The process-wide counter of the running program.
    static JobNumbers &instance();

private:
    QString m_current;
    int m_sequence = 0;
    int m_month = 0;
    int m_year = 0;
    QString m_error;
};
