#pragma once

#include <QDate>
#include <QFont>
#include <QString>
#include <QStringList>

class Formula;
class QPainter;

// The price sheet on paper: a header that says what is priced (the formula's names, the can,
// the date), then the sheet's text with its tab-separated columns set as a table, labels on
// the left and amounts right-aligned beside them. Everything is measured on the device it is
// drawn on, so the page looks the same at any printer resolution, and the whole sheet is made
// smaller when it would not fit the page.
struct PriceSheetPage
{
    QStringList header; // the first line is the title, drawn bold
    QString sheet;
    QFont font;

    static QStringList headerFor(const Formula &formula, const QString &storeName, const QDate &date);
    // A file name for the sheet of that formula (no folder, ".pdf" included); never empty.
    static QString fileNameFor(const Formula &formula);

    // Draws within width x height device units from the painter's origin.
    void paint(QPainter &painter, double width, double height) const;
};
