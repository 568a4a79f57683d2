/*
 * Checks which export boxes can be ticked, what the presets tick and when a package may be built,
 * all from a plain set of facts about the station. Each test starts from the same facts, changes
 * one where needed, then makes its choices and reads the resulting state back. Where a standard
 * database exists, box 0 has to be ticked before box 1 and the advanced search become available.
 */
#include "export/ExportChoices.h"

#include <gtest/gtest.h>

namespace {

ExportFacts standardStation()
{
    ExportFacts f;
    f.hasStandardDatabase = true;
    f.customDataExists = true;
    // Without this file box 2 stays disabled, which is also why the complete presets below leave
    // it unticked.
    f.customPricesExists = false;
    f.advancedSearchExportable = true;
    f.machineSettingsHasContent = true;
    f.reportHasContent = true;
    f.localDataHasContent = true;
    return f;
}

} // namespace

TEST(ExportChoicesTest, CustomFilesFollowTheStandardDatabase)
{
    ExportChoices c(standardStation());
    EXPECT_TRUE(c.enabled(0));
    EXPECT_FALSE(c.enabled(1));
    EXPECT_FALSE(c.advancedSearchEnabled());

    c.setChecked(0, true);
    EXPECT_TRUE(c.enabled(1));
    EXPECT_FALSE(c.enabled(2)) << "no custom prices file";
    EXPECT_TRUE(c.advancedSearchEnabled());
    c.setChecked(1, true);
    c.setAdvancedSearchIncluded(true);

    // Box 1 was ticked above, so this shows that its tick is taken away and not just hidden behind
    // a disabled box.
    c.setChecked(0, false);
    EXPECT_FALSE(c.checked(1)) << "cleared with box 0";
    EXPECT_FALSE(c.enabled(1));
    EXPECT_FALSE(c.advancedSearchEnabled());
}

TEST(ExportChoicesTest, WithoutAStandardDatabaseTheCustomFilesStandAlone)
{
    ExportFacts f = standardStation();
    // Box 0 is disabled here, so box 1 must not wait for it or it could never be ticked.
    f.hasStandardDatabase = false;
    ExportChoices c(f);
    EXPECT_FALSE(c.enabled(0));
    EXPECT_TRUE(c.enabled(1));
    EXPECT_TRUE(c.advancedSearchEnabled());
    c.setChecked(1, true);
    EXPECT_TRUE(c.checked(1));
}

TEST(ExportChoicesTest, Presets)
{
    const struct
    {
        int preset;
        // Indexed by box number. The two complete presets differ in boxes 7 and 8, which the
        // backup alone includes.
        std::array<bool, 10> checked;
        bool advancedSearch;
    } cases[] = {
        {ExportChoices::Custom, {}, false},
        {ExportChoices::CompleteForOtherDispensers, {true, true, false, true, true, true, false, false, false, false}, true},
        {ExportChoices::CompleteBackup, {true, true, false, true, true, true, false, true, true, false}, true},
    };
    for (const auto &row : cases) {
        ExportChoices c(standardStation());
        c.applyPreset(row.preset);
        EXPECT_EQ(c.sections(), row.checked) << row.preset;
        EXPECT_EQ(c.advancedSearchIncluded(), row.advancedSearch) << row.preset;
        EXPECT_EQ(c.preset(), row.preset);
        if (row.preset != ExportChoices::Custom) {
            // Box 3 is ticked by both complete presets, so clearing it is a real change to the
            // selection.
            c.setChecked(3, false);
            EXPECT_EQ(c.preset(), ExportChoices::Custom) << "a click makes it a custom selection";
        }
    }
    ExportFacts qbx = standardStation();
    // The same preset left box 9 unticked in the table above; this fact is what makes the
    // difference.
    qbx.qbxShown = true;
    ExportChoices c(qbx);
    c.applyPreset(ExportChoices::CompleteBackup);
    EXPECT_TRUE(c.checked(9));
}

TEST(ExportChoicesTest, BuildNeedsASectionAndBothNames)
{
    ExportChoices c(standardStation());
    EXPECT_FALSE(c.canBuild(QStringLiteral("Data"), QStringLiteral("/tmp/")));
    c.setChecked(3, true);
    EXPECT_TRUE(c.canBuild(QStringLiteral("Data"), QStringLiteral("/tmp/")));
    // A name or folder made of blanks counts as missing, though box 3 is still ticked.
    EXPECT_FALSE(c.canBuild(QStringLiteral("  "), QStringLiteral("/tmp/")));
    EXPECT_FALSE(c.canBuild(QStringLiteral("Data"), QStringLiteral(" ")));
    c.setChecked(6, true);
    EXPECT_FALSE(c.checked(6)) << "a disabled box cannot be checked";
}
