/*
 * Pins down the small decisions behind editing a formula by hand: merging added colorant lines,
 * asking before a save, ignoring key bounces and copying standard fields into custom keys. The
 * rules are called directly on values built in each test, so no window or station is needed. The
 * merge, the bounce check and the key copy change an argument passed to them, and the tests look
 * at that argument afterwards.
 */
#include "editor/ManualFormulaRules.h"

#include "outside/formula_db/Formula.h"

#include <gtest/gtest.h>

namespace {
Formula withLines(const QList<FormulaDb::ColorantLine> &lines)
{
    Formula f;
    for (const FormulaDb::ColorantLine &l : lines)
        f.editInCan().addLine(l);
    return f;
}
} // namespace

// "Fix the formula": additions are summed by colorant code, new colorants appended, and a
// line left at 0 disappears; the kept order stays.
TEST(ManualFormulaRules, MergeSumsAppendsAndDropsEmptyLines)
{
    Formula kept = withLines({{1, QStringLiteral("B1"), 10.0, 12.0}, {2, QStringLiteral("R2"), 0.0, 0.0},
                              {3, QStringLiteral("Y3"), 4.0, 5.0}});
    // The code is in lower case here and in upper case in the kept formula, so matching must
    // ignore case: 4.0 + 1.5 gives 5.5 cc and 5.0 + 2.0 gives 7.0 grams, under the kept spelling.
    const Formula additions = withLines({{3, QStringLiteral("y3"), 1.5, 2.0}, {9, QStringLiteral("K9"), 0.5, 0.6}});
    ManualFormulaRules::mergeAdditions(kept, additions);
    const QList<FormulaDb::ColorantLine> lines = kept.inCan().lines();
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[0].code, QStringLiteral("B1"));
    EXPECT_DOUBLE_EQ(lines[0].cc, 10.0);
    EXPECT_EQ(lines[1].code, QStringLiteral("Y3"));
    EXPECT_DOUBLE_EQ(lines[1].cc, 5.5);
    EXPECT_DOUBLE_EQ(lines[1].grams, 7.0);
    EXPECT_EQ(lines[2].code, QStringLiteral("K9"));
    EXPECT_DOUBLE_EQ(lines[2].cc, 0.5);
}

TEST(ManualFormulaRules, SaveAsksWhenSettingOrEmptyKeysSayElseAsTheEditorSays)
{
    struct Case { bool always, allEmpty, editorSkips, asks; };
    // With the first two flags off, the answer is the opposite of editorSkips; either flag makes
    // it ask although the editor would skip.
    const Case cases[] = {
        {true, false, true, true}, {false, true, true, true}, {false, false, true, false}, {false, false, false, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ManualFormulaRules::saveAsks(c.always, c.allEmpty, c.editorSkips), c.asks)
            << c.always << c.allEmpty << c.editorSkips;
}

// A release within 200 ms of the one before is ignored, but still moves the reference.
TEST(ManualFormulaRules, KeyReleasesCloserThan200MsAreBounces)
{
    qint64 last = 0;
    EXPECT_TRUE(ManualFormulaRules::keyReleaseCounts(1000, last));
    EXPECT_FALSE(ManualFormulaRules::keyReleaseCounts(1150, last));
    EXPECT_FALSE(ManualFormulaRules::keyReleaseCounts(1340, last)); // 190 ms after the ignored one
    EXPECT_EQ(last, 1340);
    EXPECT_TRUE(ManualFormulaRules::keyReleaseCounts(1541, last));
}

TEST(ManualFormulaRules, StandardFieldsFillCustomKeysOfTheSameCaption)
{
    Formula f;
    f.setTextField(1, QStringLiteral("RAL 1000"));
    f.setTextField(2, QStringLiteral("Facade"));
    f.addKey(QStringLiteral("old"));
    f.addKey();
    // Captions are listed from 0 while fields and keys count from 1: "Product" is the second
    // caption, so text field 2 replaces "old" in key 1. Blanks and case do not matter in the
    // match.
    const QList<int> changed = ManualFormulaRules::copyStandardKeys(
        f, {QStringLiteral("Colour code"), QStringLiteral("Product")}, {QStringLiteral(" product "), QStringLiteral("Note")});
    EXPECT_EQ(changed, QList<int>({1}));
    EXPECT_EQ(f.key(1), QStringLiteral("Facade"));
    EXPECT_EQ(f.key(2), QString());
}
