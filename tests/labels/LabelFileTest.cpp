/*
 * Checks how Class_Label reads and writes its layout file: a [General] section with the row count,
 * one [Rn] section per row and one [RnIm] section per item. Most tests write a small file by hand,
 * load it and look at the rows, with an eye to defaults, damaged numbers and impossible counts.
 * Others save a layout and load it into a second label. The last one loads the layouts that ship
 * with the program.
 */
#include "labels/Class_Label.h"
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"

#include <QLocale>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Each test gets a new folder and a label with an empty context, so no station or database is
// needed.
class LabelFile : public ::testing::Test
{
protected:
    QString path(const QString &name = QStringLiteral("L.INI")) const { return tmp.filePath(name); }
    void write(const char *text) { TestFiles::write(path(), QByteArray(text)); }
    QTemporaryDir tmp;
    Class_Label label{LabelContext{}};
};

TEST_F(LabelFile, FileWithoutGeneralSectionLoadsDefaults)
{
    write("[Other]\r\nx=1\r\n");
    ASSERT_TRUE(label.LoadFromINI(path()));
    EXPECT_EQ(label.TopOffset, 100);
    EXPECT_EQ(label.LeftOffset, 100);
    EXPECT_EQ(label.LayoutName, QStringLiteral("Default"));
    EXPECT_EQ(label.AutoPrintMode, 0);
    EXPECT_EQ(label.PrinterOrientation, 1);
    EXPECT_EQ(label.BarcodeSettings.Encode(QStringLiteral("12")), QStringLiteral("*12*"));
    EXPECT_EQ(label.Count(), 0);
    EXPECT_EQ(label.FileName, QStringLiteral("L.INI"));

    // A missing file also loads as defaults and returns true; the empty FileName is what tells it
    // from a file that was read.
    EXPECT_TRUE(label.LoadFromINI(path(QStringLiteral("missing.INI"))));
    EXPECT_EQ(label.FileName, QString());
}

TEST_F(LabelFile, DamagedRowStopsTheLoadKeepingEarlierRows)
{
    // R2 has no NInfo, and that is the damage. R1 is complete before it and stays, with the
    // default font because it names none.
    write("[General]\r\nNRows=2\r\n[R1]\r\nNInfo=1\r\n[R1I1]\r\neInfo=19\r\n[R2]\r\nFontName=Mono\r\n");
    EXPECT_FALSE(label.LoadFromINI(path()));
    ASSERT_EQ(label.Count(), 1);
    EXPECT_EQ(label.Item(1).Info(1).eInfo, 19);
    EXPECT_EQ(label.Item(1).FontName, QStringLiteral("Arial")); // the context's default font

    write("[General]\r\nNRows=two\r\n");
    EXPECT_FALSE(label.LoadFromINI(path()));
    write("[General]\r\nNRows=1\r\n[R1]\r\nNInfo=1\r\nFontSize=big\r\n");
    EXPECT_FALSE(label.LoadFromINI(path()));
    // The row with the bad font size is not kept, and the row from the first load is gone as well.
    EXPECT_EQ(label.Count(), 0);
    // An item count no file of this size can hold is damage, not two billion empty items.
    write("[General]\r\nNRows=1\r\n[R1]\r\nNInfo=2000000000\r\n[R1I1]\r\neInfo=19\r\n");
    EXPECT_FALSE(label.LoadFromINI(path()));
    EXPECT_EQ(label.Count(), 0);
}

// Whole numbers only, as the settings file reads them: a layout once rounded "1.5" into a
// second row while every other reader refused it.
TEST_F(LabelFile, ADecimalWhereAWholeNumberBelongsIsDamage)
{
    // The first three hold a decimal point or comma in a row count, an item count and a flag. The
    // last is a whole number, but beyond the 2147483647 that a 32-bit int holds.
    const char *files[] = {"[General]\r\nNRows=1.5\r\n[R1]\r\nNInfo=0\r\n[R2]\r\nNInfo=0\r\n",
                           "[General]\r\nNRows=1\r\n[R1]\r\nNInfo=1,5\r\n",
                           "[General]\r\nNRows=1\r\n[R1]\r\nNInfo=1\r\nFontBold=0.5\r\n",
                           "[General]\r\nTopOffset=99999999999\r\n"};
    for (const char *file : files) {
        write(file);
        EXPECT_FALSE(label.LoadFromINI(path())) << file;
    }
    // A layout read after a damaged one starts again from the defaults.
    write("[General]\r\nTopOffset=7\r\nNRows=x\r\n");
    EXPECT_FALSE(label.LoadFromINI(path()));
    write("[General]\r\nNRows=0\r\n");
    ASSERT_TRUE(label.LoadFromINI(path()));
    // The last file names no TopOffset, so a 7 here would be left over from the load before.
    EXPECT_EQ(label.TopOffset, 100);
}

// A few missing item sections are no damage: the items are made with the text kind and an empty
// value. The next test shows where this leniency ends.
TEST_F(LabelFile, AHandWrittenRowWithoutItemSectionsHasDefaultItems)
{
    write("[General]\r\nNRows=1\r\n[R1]\r\nNInfo=3\r\n");
    ASSERT_TRUE(label.LoadFromINI(path()));
    ASSERT_EQ(label.Count(), 1);
    ASSERT_EQ(label.Item(1).NInfo(), 3);
    EXPECT_EQ(label.Item(1).Info(3).eInfo, LabelKind::Text);
    EXPECT_EQ(label.Item(1).Info(3).Value, QString());
}

// Counts that ask for far more items than the file holds sections for: rows x items would
// otherwise grow with the square of the file.
TEST_F(LabelFile, ItemCountsBeyondTheItemSectionsAreDamage)
{
    struct Case
    {
        int rows;
        int itemsPerRow;
        // Whether each item gets a [RnIm] section of its own.
        bool itemSections;
        bool loads;
    };
    // 300 x 300 asks for 90000 items from 300 row sections, and 1000 x 1000 for a million; both
    // are refused. 2 x 1500 is 3000 items, more than the 1000 allowed below for a refused file,
    // yet it loads because each has its section.
    const Case cases[] = {{300, 300, false, false}, {1000, 1000, false, false}, {2, 1500, true, true}};
    for (const Case &c : cases) {
        QByteArray file = "[General]\r\nNRows=" + QByteArray::number(c.rows) + "\r\n";
        for (int r = 1; r <= c.rows; ++r) {
            file += "[R" + QByteArray::number(r) + "]\r\nNInfo=" + QByteArray::number(c.itemsPerRow) + "\r\n";
            for (int i = 1; c.itemSections && i <= c.itemsPerRow; ++i)
                file += "[R" + QByteArray::number(r) + "I" + QByteArray::number(i) + "]\r\neInfo=19\r\n";
        }
        TestFiles::write(path(), file);
        EXPECT_EQ(label.LoadFromINI(path()), c.loads) << c.rows;
        // A refused load may keep its earlier rows, so the items it did create are counted too.
        qint64 items = 0;
        for (int r = 1; r <= label.Count(); ++r)
            items += label.Item(r).NInfo();
        if (c.loads) {
            EXPECT_EQ(items, qint64(c.rows) * c.itemsPerRow) << c.rows;
        } else {
            EXPECT_LE(items, 1000) << c.rows << ": every item without a section of its own is a default one";
        }
    }
}

TEST_F(LabelFile, LogoKeysAreReadOnlyForLogoItems)
{
    // Both items carry logo keys, but only kind 13 takes them. The item of kind 5 keeps the
    // defaults: no file, width 0 and a locked size.
    write("[General]\r\nNRows=1\r\n[R1]\r\nNInfo=2\r\n"
          "[R1I1]\r\neInfo=5\r\nLogoFileName=a.png\r\nLogoWidth=30\r\nLogoLockSize=0\r\n"
          "[R1I2]\r\neInfo=13\r\nLogoFileName=b.png\r\nLogoWidth=30\r\nLogoHeight=20\r\nLogoLocation=2\r\nLogoLockSize=0\r\n");
    ASSERT_TRUE(label.LoadFromINI(path()));
    const LabelInfo &price = label.Item(1).Info(1);
    EXPECT_EQ(price.logo.FileName, QString());
    EXPECT_EQ(price.logo.Width, 0);
    EXPECT_TRUE(price.logo.LockSize);
    const LabelInfo &logo = label.Item(1).Info(2);
    EXPECT_EQ(logo.logo.FileName, QStringLiteral("b.png"));
    EXPECT_EQ(logo.logo.Width, 30);
    EXPECT_EQ(logo.logo.Height, 20);
    EXPECT_EQ(logo.logo.Location, 2);
    EXPECT_FALSE(logo.logo.LockSize);
}

TEST_F(LabelFile, FontSizeWrittenWithADecimalCommaReadsBackUnderAnyLocale)
{
    // A default-constructed QLocale is a copy of the current default, kept here to be put back
    // after the file is read.
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    LabelRow row;
    row.FontName = QStringLiteral("Mono");
    row.FontSize = 10.5f;
    row.FontBold = true;
    row.infos.append(LabelInfo{LabelKind::Text, QStringLiteral("x"), {}, {}});
    label.Add(row);
    // SaveToINI goes by NRows, so it is set to match the rows added.
    label.NRows = 1;
    ASSERT_TRUE(label.SaveToINI(path()));
    EXPECT_EQ(IniFile::read(path(), QStringLiteral("R1"), QStringLiteral("FontSize")), QStringLiteral("10,5"));
    // Written under a comma locale and read under one with a point: "10,5" must still give 10.5.
    QLocale::setDefault(QLocale::c());

    Class_Label back{LabelContext{}};
    ASSERT_TRUE(back.LoadFromINI(path()));
    QLocale::setDefault(saved);
    ASSERT_EQ(back.Count(), 1);
    EXPECT_FLOAT_EQ(back.Item(1).FontSize, 10.5f);
    EXPECT_TRUE(back.Item(1).FontBold);
    // A true flag is written as -1; the logo test above shows that 0 reads as false.
    EXPECT_EQ(IniFile::read(path(), QStringLiteral("R1I1"), QStringLiteral("LogoLockSize")), QStringLiteral("-1"));
}

TEST_F(LabelFile, SaveWritesNRowsRowsAndLeavesStaleSections)
{
    // The file already holds a section for a third row, which saving must leave alone.
    write("[R3]\r\nNInfo=7\r\n");
    LabelRow row;
    row.infos.append(LabelInfo{LabelKind::Date, {}, {}, {}});
    label.Add(row, QStringLiteral("k"));
    label.Add(row, QStringLiteral("k")); // the key plays no part: two rows
    ASSERT_EQ(label.Count(), 2);
    // One of the two rows is to be saved, so R2 must not appear in the file.
    label.NRows = 1;
    label.LayoutName = QStringLiteral("Shop");
    ASSERT_TRUE(label.SaveToINI(path()));
    const IniDocument ini = IniDocument::load(path());
    EXPECT_EQ(ini.value(QStringLiteral("General"), QStringLiteral("NRows")), QStringLiteral("1"));
    EXPECT_TRUE(ini.hasSection(QStringLiteral("R1I1")));
    EXPECT_FALSE(ini.hasSection(QStringLiteral("R2")));
    EXPECT_EQ(ini.value(QStringLiteral("R3"), QStringLiteral("NInfo")), QStringLiteral("7"));

    // Loading stops at NRows too, so the stale R3 adds no row.
    Class_Label back{LabelContext{}};
    ASSERT_TRUE(back.LoadFromINI(path()));
    EXPECT_EQ(back.Count(), 1);
    EXPECT_EQ(back.LayoutName, QStringLiteral("Shop"));

    label.NRows = 3; // more rows than the layout holds: refused, nothing written
    QString error;
    EXPECT_FALSE(label.SaveToINI(path(QStringLiteral("other.INI")), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("other.INI"))));
}

TEST_F(LabelFile, RemoveTakesOneBasedPositions)
{
    for (const char *font : {"A", "B", "C"}) {
        LabelRow row;
        row.FontName = QString::fromUtf8(font);
        label.Add(row);
    }
    // The rows behind the removed one move up: A, B, C becomes A, C, and C is now at position 2.
    label.Remove(2);
    ASSERT_EQ(label.Count(), 2);
    EXPECT_EQ(label.Item(2).FontName, QStringLiteral("C"));
    label.Remove(9); // out of range: nothing
    EXPECT_EQ(label.Count(), 2);
    label.Remove_All();
    EXPECT_EQ(label.Count(), 0);
}

TEST(LabelLayoutFile, ShippedLayoutsLoad)
{
    for (const char *name : {"StandardLabel.INI", "CustomLabel.INI", "SmallCanLabel.INI", "LargePailLabel.INI"}) {
        Class_Label label{LabelContext{}};
        // MIXORA_SOURCE_DIR must be defined as a string literal by the build, since it is joined
        // to the path at compile time.
        ASSERT_TRUE(label.LoadFromINI(QStringLiteral(MIXORA_SOURCE_DIR "/data/Layout/") + QString::fromUtf8(name))) << name;
        EXPECT_GE(label.Count(), 6) << name;
    }
}

} // namespace
