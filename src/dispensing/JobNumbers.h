#pragma once

#include "outside/shop_db/ShopDbSettings.h"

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
    // In a shop: the next number from the shop database, unique among its stations. While the
    // server is away the dose is not held up: the number is this station's own, marked by
    // "-L-" and the station's name (*local true), so that it can never equal a shop number
    // nor another station's. Either way Store.Ini names it as the last job number.
    QString nextInShop(const ShopDbSettings &shop, const QString &storeIniPath, const QString &storeNumber,
                       const QDate &today, bool *local, QString *whyLocal);
    // Why the last store failed; empty when it succeeded.
    QString lastError() const { return m_error; }

    // The four store characters of a store number.
    static QString storePart(const QString &storeNumber);
    // "SSSS-NNNN-MMYY".
    static QString format(const QString &storePart, int sequence, int month, int year);
    // The process-wide counter of the running program.
    static JobNumbers &instance();

private:
    QString m_current;
    int m_sequence = 0;
    int m_month = 0;
    int m_year = 0;
    QString m_error;
};
