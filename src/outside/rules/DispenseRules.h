#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the dispense rules engine answers for one query.
namespace DispenseRules {

// Categories of the rules table.
enum Category {
    Notice = 0,        // judged last
    Warning = 1,       // judged first
    TankMark = 2,      // marks the tanks of the named lines
    SensitiveGroup = 3, // label text of the sensitive colorant group
    Limit = 4,         // judged second
    Substitution = 5,
};
constexpr int CategoryCount = 6;

struct Element
{
    QString colorantId; // as text, as the rules carry it
    double amount = 0.0; // cc, or grams for a grams rule, per can
};

struct SubstitutionRule
{
    qint32 replacedId = 0;
    bool inGrams = false;
    QList<Element> elements;
};

struct RuleList
{
    bool hasRules = false;
    int severity = 0;            // the highest of the matching rules (16, 32 or 48)
    QString message;             // the matching rules' messages, one per line
    QList<SubstitutionRule> substitutions; // Substitution
    QList<int> linePositions;    // TankMark: 1-based positions in the query's lines
    QStringList groups;          // SensitiveGroup
};

struct Answer
{
    bool rulesApply = false;
    RuleList lists[CategoryCount];
    const RuleList &list(int category) const { return lists[category]; }
};

// One colorant line of a query.
struct QueryLine
{
    qint32 colorantId = 0;
    double cc = 0.0;
    double grams = 0.0;
};

// A parsed query text: "<id>;<cc>@<g>;..." then optionally "|<id>;<id>...[;<extra>]".
struct Query
{
    QList<QueryLine> lines;
    QList<qint64> selectionIds;
    qint64 extraNumber = 0;
    bool valid = true;
};

// Splits a query text; levels is the database's number of selection levels (the ids
// after the first levels - 1 are the extra number).
Query parseQuery(const QString &text, int levels);

} // namespace DispenseRules
