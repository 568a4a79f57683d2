#pragma once

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>

// The rules of the manual formula editor that need no window: key copying, the merge of
// "Fix the formula", the save question and the key-release gate.
namespace ManualFormulaRules {

// Custom key j takes the text of descriptive field i whenever the custom caption j equals
// the standard caption i (ignoring case and surrounding blanks), but only while the key holds
// nothing the operator typed: it is empty, or still the text an earlier copy put there
// (copied, by key position, kept up to date here). Answers the keys changed.
QList<int> copyStandardKeys(Formula &formula, const QStringList &standardCaptions,
                            const QStringList &customCaptions, QHash<int, QString> *copied = nullptr);

// "Fix the formula" switched off: the additions entered meanwhile are summed into the kept
// formula line by line (same colorant code), new colorants are appended, and lines left at
// 0 or less disappear. Each line set merges into the kept formula's set of the same kind.
// The additions were typed for the can they show: the kept formula first moves to that can
// (its amounts following the can when recalculate is on, as the can editor's do), so both
// are amounts of the same can when they are added.
void mergeAdditions(Formula &kept, const Formula &additions, bool recalculate = true);
// The kept formula as it stands in the can the additions are typed for: what is already in
// that can while "Fix the formula" is on.
Formula keptInCan(const Formula &kept, const Formula &additions, bool recalculate = true);

// Whether saving asks the operator first: always when the setting says so or no key was
// filled in; otherwise unless the can editor saves without asking.
bool saveAsks(bool alwaysAsk, bool allKeysEmpty, bool editorSkipsConfirmation);

// Key releases closer than this to the previous one are bounces, not keystrokes.
constexpr qint64 KeyRepeatGapMs = 200;
// Whether a key release at nowMs counts; lastMs always takes nowMs.
bool keyReleaseCounts(qint64 nowMs, qint64 &lastMs);

} // namespace ManualFormulaRules
