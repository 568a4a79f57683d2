#pragma once

#include "outside/colour/ColourScience.h"

#include <QColor>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

// Plain records of the formula database. Colours are OLE colour values (red + green * 256 +
// blue * 65536), the form the dispenser driver and the settings files use.
namespace FormulaDb {

inline QColor toQColor(quint32 oleColor)
{
    return QColor(int(oleColor & 0xFF), int((oleColor >> 8) & 0xFF), int((oleColor >> 16) & 0xFF));
}
inline quint32 toOleColor(const QColor &color)
{
    return quint32(color.red()) | (quint32(color.green()) << 8) | (quint32(color.blue()) << 16);
}
constexpr quint32 OleWhite = 16777215;

// OLE Automation dates: days since 1899-12-30, the time of day as the fraction.
inline double toOleDate(const QDateTime &dateTime)
{
    static const QDate epoch(1899, 12, 30);
    const QTime t = dateTime.time();
    return double(epoch.daysTo(dateTime.date())) + double(t.msecsSinceStartOfDay()) / 86400000.0;
}
inline QDateTime fromOleDate(double oleDate)
{
    static const QDate epoch(1899, 12, 30);
    const qint64 days = qint64(oleDate);
    const double fraction = oleDate - double(days);
    return QDateTime(epoch.addDays(days), QTime(0, 0).addMSecs(int(fraction * 86400000.0 + 0.5)));
}

// Measurement unit. factor: cc (or grams, for a weight unit) per unit. A unit with a larger
// unit shows quantities as "<count> <larger symbol> <rest>", the larger unit being largerSize
// of this unit (for example 48ths of an ounce under ounces).
struct Unit
{
    qint32 id = 0;
    QString code;
    QString description;
    QString symbol;
    int decimals = 0;
    double factor = 1.0;
    bool isWeight = false;
    bool isFractional = false;
    int fractionNumber = 0;
    QString fractionSymbol;
    QString largerSymbol;
    double largerSize = 0.0;
    bool hasLargerUnit() const { return largerSize > 0.0; }
};

struct Colorant
{
    qint32 id = 0;
    QString code;
    QString description;
    quint32 color = 0;
    double specificWeight = 1.0; // g/cc
    QStringList names;           // the colorant's name in other languages or trade names
};

struct Product
{
    qint32 id = 0;
    QString code;
    QString description;
};

struct Base
{
    qint32 id = 0;
    qint32 productId = 0;
    QString code;
    QString secondCode; // a base dosed with a second colorant list carries a second code
    QString description;
    quint32 color = OleWhite;
    double specificWeight = 1.0;
    double hardenerRatio = 0.0; // litres of hardener per litre of base (two-pack products)
};

// A can size. In a formula's can list the base quantity and barcode are those of the
// formula's base in that can; in the database's can list they are the can's defaults.
struct Can
{
    qint32 id = 0;
    QString code;
    QString description;
    double capacityCc = 0.0;
    double baseQuantityCc = 0.0;
    QString barcode;
    qint32 unitId = 0; // the unit the can is sold in; 0: none of its own (cc)
};

struct ColorantLine
{
    qint32 colorantId = 0;
    QString code;
    double cc = 0.0;
    double grams = 0.0;
};

// One chosen entry of a selection level.
struct SelectionEntry
{
    int level = 0;
    qint64 id = 0;
    QString code;
    QString description;
    // The text shown for the entry: its description, or its code when it has none.
    QString text() const { return description.isEmpty() ? code : description; }
};

// A text colour and a background colour (OLE values) for one part of the formula view.
struct ColorPair
{
    quint32 foreColor = 0;         // black
    quint32 backColor = OleWhite;  // white
};

struct DatabaseInfo
{
    QString name;
    QString folder; // the sub-folder of the database folder, without separator
    int version[3] = {0, 0, 0};
    int levelCount = 0;      // N: the formula itself is level N
    QStringList levelNames;  // names of levels 1..N
    QStringList keyFieldNames; // captions of the standard formulas' descriptive fields
    bool rulesEnabled = false;
    bool advancedSearchAvailable = false;
    bool advancedSearchBuilt = false;
    bool advancedSearchExportable = false;
    QString versionText() const
    {
        return QStringLiteral("%1.%2.%3").arg(version[0]).arg(version[1]).arg(version[2]);
    }
};

// One row of a selection grid: an entry of a selection level, or a formula at level N.
struct LevelRow
{
    qint64 id = 0;
    QString code;
    QString description;
    quint32 color = 0; // formulas only
    bool hasColor = false;
};

// Where a price in use comes from: the database's own list, the shop's (or station's) own
// prices, or head office's prices of a chain shop.
enum class PriceOrigin { Database, Shop, Chain };

struct CustomRow
{
    qint64 id = 0;
    QStringList keys;
    QString baseCode;
    QString canDescription;
    quint32 color = 0;
    double created = 0.0; // OLE Automation date
    bool chain = false; // one of the chain's colours, published by head office (read-only here)
};

struct SearchHit
{
    bool custom = false; // a custom formula: formulaId is its custom id, key and selection empty
    QString key; // the advanced-search key: level ids, then the formula id, joined by ";"
    qint64 formulaId = 0;
    QString code;
    QString description;
    QString selection;
    quint32 color = 0;
};

// A formula found by its colour: standard (key as the advanced search gives it) or custom.
struct ColourHit
{
    bool custom = false;
    qint64 formulaId = 0;
    QString key; // standard formulas: level ids, then the formula id, joined by ";"
    qint32 productId = 0;
    QString product;
    QString code;
    QString description;
    quint32 color = 0;
    Colour::Lab lab;
    double deltaE = 0.0; // CIEDE2000 from the colour searched for
};

enum class SortBy { Code, Description };

// What a selection grid asks for: the sort column and an optional filter (a prefix of the sort
// column, or with contains a text anywhere in code or description).
struct RowQuery
{
    SortBy sort = SortBy::Code;
    QString filter;
    bool contains = false;
};

} // namespace FormulaDb
