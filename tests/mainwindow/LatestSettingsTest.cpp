/*
 * Checks how the last selection and the grid column widths are kept in an INI file: defaults,
 * exact file content, partial updates and damaged values. The tests either write through
 * LatestSettings and look at the raw bytes, or plant raw bytes and read them through it. Both
 * directions matter because files from other installations have to be readable.
 */
#include "mainwindow/LatestSettings.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// Gives each test its own temporary folder, so the settings file does not exist until the test
// writes it.
class LatestSettingsTest : public ::testing::Test
{
protected:
    QString path() const { return LatestSettings::fileName(tmp.path()); }
    QTemporaryDir tmp;
};

TEST_F(LatestSettingsTest, MissingFileGivesTabOneAndZeroIds)
{
    // The second argument is the number of selection levels wanted; levels without a stored value
    // come back as 0, here {0, 0}.
    const LatestSelection s = LatestSettings::read(path(), 2);
    EXPECT_EQ(s.tab, 1);
    EXPECT_EQ(s.stdSel, (QList<qint64> {0, 0}));
    EXPECT_EQ(s.stdId, 0);
    EXPECT_EQ(s.customId, 0);
    EXPECT_EQ(s.currentPriceType, 0);
}

TEST_F(LatestSettingsTest, RoundTripAndExactFile)
{
    LatestSelection s;
    s.tab = 4;
    s.stdSel = {12, 40};
    s.stdId = 917;
    s.customId = 5;
    s.currentPriceType = 1;
    ASSERT_TRUE(LatestSettings::write(path(), s));
    // The levels are numbered from 1 in the file: {12, 40} becomes StdSel1=12 and StdSel2=40.
    EXPECT_EQ(TestFiles::read(path()),
              QByteArray("[Last]\r\nTab=4\r\nStdSel1=12\r\nStdSel2=40\r\nStdID=917\r\nCustomID=5\r\nCurrentPriceType=1\r\n"));
    const LatestSelection back = LatestSettings::read(path(), 2);
    EXPECT_EQ(back.tab, 4);
    EXPECT_EQ(back.stdSel, s.stdSel);
    EXPECT_EQ(back.stdId, 917);
    EXPECT_EQ(back.customId, 5);
    EXPECT_EQ(back.currentPriceType, 1);
}

TEST_F(LatestSettingsTest, ShorterSelectionDropsDeeperLevels)
{
    LatestSelection s;
    s.stdSel = {12, 40, 7};
    ASSERT_TRUE(LatestSettings::write(path(), s));
    // The second write has one level in place of three; if StdSel2 and StdSel3 stayed behind, 40
    // and 7 would come back under the new first level.
    s.stdSel = {13};
    ASSERT_TRUE(LatestSettings::write(path(), s));
    EXPECT_EQ(LatestSettings::read(path(), 3).stdSel, (QList<qint64> {13, 0, 0}));
}

TEST_F(LatestSettingsTest, TabResetKeepsOtherKeysAndGridWidthsRoundTrip)
{
    TestFiles::write(path(), "; kept\r\n[Last]\r\nTab=3\r\nStdID=8\r\n[STD_GRID]\r\nCount=2\r\n1=1200,5\r\n2=800\r\n");
    // Writes the tab alone: the leading comment, StdID and the other section must survive.
    ASSERT_TRUE(LatestSettings::writeTab(path(), 1));
    EXPECT_EQ(LatestSettings::read(path(), 0).tab, 1);
    EXPECT_EQ(LatestSettings::read(path(), 0).stdId, 8);
    // A decimal comma written by another installation reads as well.
    EXPECT_EQ(LatestSettings::readGridWidths(path(), QStringLiteral("STD_GRID")), (QList<double> {1200.5, 800}));
    EXPECT_TRUE(LatestSettings::readGridWidths(path(), QStringLiteral("ADV_GRID")).isEmpty());

    ASSERT_TRUE(LatestSettings::writeGridWidths(path(), QStringLiteral("CUSTOM_GRID"), {1500.25, 900}));
    EXPECT_EQ(LatestSettings::readGridWidths(path(), QStringLiteral("CUSTOM_GRID")), (QList<double> {1500.25, 900}));
    EXPECT_TRUE(TestFiles::read(path()).startsWith("; kept\r\n"));
    // Widths are written with a decimal point, whatever form was read before.
    EXPECT_TRUE(TestFiles::read(path()).contains("[CUSTOM_GRID]\r\nCount=2\r\n1=1500.25\r\n2=900\r\n"));
}

TEST_F(LatestSettingsTest, DamagedTabFallsBackToOne)
{
    // Tabs run from 1 to 4, so 0 and 5 lie just outside; the other two values are not numbers.
    for (const char *tab : {"0", "5", "x", ""}) {
        TestFiles::write(path(), QByteArray("[Last]\r\nTab=") + tab + "\r\n");
        EXPECT_EQ(LatestSettings::read(path(), 0).tab, 1) << tab;
    }
}

// A damaged count reads no more widths than the section holds (it used to read two
// thousand million of them, and the start never came).
TEST_F(LatestSettingsTest, DamagedGridCountIsBoundedByTheSection)
{
    // The first section claims two thousand million widths but holds two, so two are read; a count
    // of -5 gives none, even though an entry is present.
    TestFiles::write(path(), "[STD_GRID]\r\nCount=2000000000\r\n1=1200\r\n2=800\r\n[ADV_GRID]\r\nCount=-5\r\n1=7\r\n");
    EXPECT_EQ(LatestSettings::readGridWidths(path(), QStringLiteral("STD_GRID")), (QList<double>{1200, 800}));
    EXPECT_TRUE(LatestSettings::readGridWidths(path(), QStringLiteral("ADV_GRID")).isEmpty());
}
