/*
 * Turns the text of a dispense query into numbers: colorant lines from the part before the bar,
 * selection ids from the part after it. A piece that does not parse only clears the valid flag and
 * parsing goes on, so a caller has to look at valid before it uses the lines.
 */
#include "outside/rules/DispenseRules.h"

#include "outside/utilities/TextUtil.h"

namespace DispenseRules {

Query parseQuery(const QString &text, int levels)
{
    Query query;
    const int bar = text.indexOf(QLatin1Char('|'));
    const QString linesPart = bar < 0 ? text : text.left(bar);
    const QStringList tokens = linesPart.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (int i = 0; i + 1 < tokens.size(); i += 2) {
        QueryLine line;
        bool ok = false;
        line.colorantId = tokens.at(i).trimmed().toInt(&ok);
        const QStringList amounts = tokens.at(i + 1).split(QLatin1Char('@'));
        bool okCc = false, okG = amounts.size() == 2;
        line.cc = TextUtil::toDouble(amounts.value(0), &okCc);
        if (okG)
            line.grams = TextUtil::toDouble(amounts.value(1), &okG);
        if (!ok || !okCc || !okG)
            query.valid = false;
        query.lines << line;
    }
    if (tokens.size() % 2 != 0)
        query.valid = false;
    if (bar >= 0) {
        const QStringList ids = text.mid(bar + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (int i = 0; i < ids.size(); ++i) {
            bool ok = false;
            const qint64 id = ids.at(i).trimmed().toLongLong(&ok);
            if (!ok)
                query.valid = false;
            // With levels 3, "|7;9;4" gives the selection ids 7 and 9 and the extra number 4. Each
            // further id overwrites the extra number, so the last one stays.
            if (i < levels - 1)
                query.selectionIds << id;
            else
                query.extraNumber = id;
        }
    }
    return query;
}

} // namespace DispenseRules
