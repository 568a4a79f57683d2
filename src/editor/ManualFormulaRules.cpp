/*
 * Fills custom keys from descriptive fields, adds typed amounts to a kept formula and answers two
 * yes-or-no questions for the editor. mergeAdditions goes through keptInCan first, then runs
 * mergeSet on each of the two line sets. Nothing is stored here: the copied texts and the time of
 * the last key release belong to the caller.
 */
#include "editor/ManualFormulaRules.h"

namespace ManualFormulaRules {

namespace {
// Cc and grams are summed separately. With A at 5 cc kept and additions of a at -5 and B at 2, A
// falls to 0 and is dropped, leaving B at 2.
void mergeSet(QList<FormulaDb::ColorantLine> &kept, const QList<FormulaDb::ColorantLine> &additions)
{
    for (const FormulaDb::ColorantLine &add : additions) {
        bool found = false;
        for (FormulaDb::ColorantLine &line : kept)
            if (line.code.compare(add.code, Qt::CaseInsensitive) == 0) {
                line.cc += add.cc;
                line.grams += add.grams;
                found = true;
                break;
            }
        if (!found)
            kept << add;
    }
    // Walks from the end so that a removal does not shift the lines still to be checked. Only cc
    // decides, not grams.
    for (qsizetype i = kept.size() - 1; i >= 0; --i)
        if (!(kept.at(i).cc > 0.0))
            kept.removeAt(i);
}
} // namespace

QList<int> copyStandardKeys(Formula &formula, const QStringList &standardCaptions, const QStringList &customCaptions,
                            QHash<int, QString> *copied)
{
    QList<int> changed;
    for (int i = 1; i <= formula.textFieldCount() && i <= standardCaptions.size(); ++i) {
        const QString standard = standardCaptions.at(i - 1).trimmed();
        if (standard.isEmpty())
            continue;
        for (int j = 1; j <= customCaptions.size() && j <= formula.keyCount(); ++j) {
            if (customCaptions.at(j - 1).trimmed().compare(standard, Qt::CaseInsensitive) != 0)
                continue;
            const QString now = formula.key(j);
            // A key still holding "Red" from an earlier copy follows the field to "Blue"; one
            // retyped as "Green" stays. Without the copied map, any key that is not blank counts
            // as typed.
            const bool typed = !now.trimmed().isEmpty() && !(copied && copied->value(j) == now);
            const QString text = formula.textField(i);
            if (typed || text == now)
                continue;
            formula.setKey(j, text);
            if (copied)
                copied->insert(j, text);
            if (!changed.contains(j))
                changed << j;
        }
    }
    return changed;
}

Formula keptInCan(const Formula &kept, const Formula &additions, bool recalculate)
{
    Formula moved = kept;
    const FormulaInCan &target = additions.inCan();
    const int position = target.hasCan() ? moved.canPosition(target.can().id) : 0;
    if (position > 0 && position != moved.selectedCan()) {
        // Taken before selectCan, so that the amounts can be put back unchanged when recalculate
        // is off.
        const QList<FormulaDb::ColorantLine> asEntered = moved.inCan().lines();
        const QList<FormulaDb::ColorantLine> secondAsEntered = moved.inCan().secondLines();
        if (moved.selectCan(position) && !recalculate) {
            FormulaInCan &in = moved.editInCan();
            in.clearLines();
            for (const FormulaDb::ColorantLine &line : asEntered)
                in.addLine(line);
            in.setSecondLines(secondAsEntered);
        }
    }
    return moved;
}

void mergeAdditions(Formula &kept, const Formula &additions, bool recalculate)
{
    kept = keptInCan(kept, additions, recalculate);
    QList<FormulaDb::ColorantLine> lines = kept.inCan().lines();
    mergeSet(lines, additions.inCan().lines());
    QList<FormulaDb::ColorantLine> second = kept.inCan().secondLines();
    mergeSet(second, additions.inCan().secondLines());
    FormulaInCan &in = kept.editInCan();
    in.clearLines();
    for (const FormulaDb::ColorantLine &line : lines)
        in.addLine(line);
    in.setSecondLines(second);
}

bool saveAsks(bool alwaysAsk, bool allKeysEmpty, bool editorSkipsConfirmation)
{
    if (alwaysAsk || allKeysEmpty)
        return true;
    return !editorSkipsConfirmation;
}

bool keyReleaseCounts(qint64 nowMs, qint64 &lastMs)
{
    // A rejected release moves lastMs too. After one at 1000, those at 1150 and 1300 are both
    // dropped, and 1501 counts, being 201 ms after the last.
    const bool counts = nowMs - lastMs > KeyRepeatGapMs;
    lastMs = nowMs;
    return counts;
}

} // namespace ManualFormulaRules
