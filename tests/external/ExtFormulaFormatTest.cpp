/*
 * Checks how the bytes of an external formula file become one ExtFormulaData, and which files and
 * format definitions are refused. A format comes from a definition in the source tree, from
 * standard() or from a definition the test writes itself; its parse then runs on literal bytes.
 * Keyed files give one field per line, delimited ones repeat the formula's fields in every row,
 * and both end in the same data structure.
 */
#include "outside/ext_formula/ExtFormulaFormat.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
ExtFormulaFormat shipped(const char *name)
{
    ExtFormulaFormat format;
    QString error;
    // EXPECT and not ASSERT, because ASSERT can be used only in functions returning void. After a
    // failed load the test therefore goes on with the format as load left it.
    EXPECT_TRUE(format.load(QStringLiteral(MIXORA_SOURCE_DIR "/data/ExtFormats/") + QLatin1String(name), &error))
        << error.toStdString();
    return format;
}
} // namespace

TEST(ExtFormulaFormat, StandardFileGivesEveryField)
{
    const ExtFormulaFormat format = shipped("Standard.fmt");
    ExtFormulaData data;
    QString error;
    // The sample mixes a comment line, CRLF line ends and both decimal signs: 12,5 and 0.75 must
    // both be read as numbers.
    ASSERT_TRUE(format.parse("; written by the shop system\r\n"
                             "CODE=RAL 5010\r\nDESCRIPTION=Gentian blue\r\nPRODUCT=IM\r\nBASE=IM-D\r\n"
                             "CAN=1 L\r\nCANS=3\r\nUNIT=G\r\nCOLORANT=PB;12,5\r\nCOLORANT=KX;0.75\r\n"
                             "COLORANT=WT;0\r\nORDER=4711\r\n",
                             data, &error))
        << error.toStdString();
    EXPECT_EQ(data.code, QStringLiteral("RAL 5010"));
    EXPECT_EQ(data.description, QStringLiteral("Gentian blue"));
    EXPECT_EQ(data.product, QStringLiteral("IM"));
    EXPECT_EQ(data.base, QStringLiteral("IM-D"));
    EXPECT_EQ(data.can, QStringLiteral("1 L"));
    EXPECT_EQ(data.cans, 3);
    // A zero line says nothing to dose; unknown keys belong to the writer.
    ASSERT_EQ(data.lines.size(), 2);
    EXPECT_EQ(data.lines.at(0).code, QStringLiteral("PB"));
    EXPECT_DOUBLE_EQ(data.lines.at(0).quantity, 12.5);
    EXPECT_TRUE(data.lines.at(0).grams);
    EXPECT_DOUBLE_EQ(data.lines.at(1).quantity, 0.75);
}

TEST(ExtFormulaFormat, CsvRowsMakeOneFormula)
{
    const ExtFormulaFormat format = shipped("CSV.fmt");
    ExtFormulaData data;
    QString error;
    // The first row holds headings. The two rows after it agree in all formula fields and differ
    // in colorant, quantity and unit, so they merge into one formula with two lines.
    ASSERT_TRUE(format.parse("Code;Description;Product;Base;Can;Cans;Colorant;Quantity;Unit\n"
                             "A12;Sand;IM;IM-P;2.5 L;2;YE;4,2;\n"
                             "A12;Sand;IM;IM-P;2.5 L;2;KX;1.1;G\n",
                             data, &error))
        << error.toStdString();
    EXPECT_EQ(data.code, QStringLiteral("A12"));
    EXPECT_EQ(data.cans, 2);
    ASSERT_EQ(data.lines.size(), 2);
    // The unit belongs to the row: the first leaves it empty and is not in grams, the second says
    // G.
    EXPECT_FALSE(data.lines.at(0).grams);
    EXPECT_DOUBLE_EQ(data.lines.at(0).quantity, 4.2);
    EXPECT_TRUE(data.lines.at(1).grams);
}

// Older shop programs end lines with a bare CR and write the Windows code page.
TEST(ExtFormulaFormat, BareCrLinesAndWindows1252TextReadAsTheyWereMeant)
{
    const ExtFormulaFormat format = shipped("Standard.fmt");
    ExtFormulaData data;
    QString error;
    // Byte 0x80 is the euro sign in Windows-1252 but not valid UTF-8 on its own, so the text has
    // to be decoded by the code page.
    ASSERT_TRUE(format.parse("CODE=RAL 5010\rDESCRIPTION=Blau 5 \x80\rPRODUCT=IM\rBASE=IM-D\rCAN=1 L\r"
                             "COLORANT=PB;12,5\rCOLORANT=KX;0.75\r",
                             data, &error))
        << error.toStdString();
    EXPECT_EQ(data.code, QStringLiteral("RAL 5010"));
    EXPECT_EQ(data.description, QStringLiteral("Blau 5 \u20AC"));
    EXPECT_EQ(data.base, QStringLiteral("IM-D"));
    ASSERT_EQ(data.lines.size(), 2);
    EXPECT_EQ(data.lines.at(1).code, QStringLiteral("KX"));
}

TEST(ExtFormulaFormat, DamagedFilesAreRefusedNeverHalfRead)
{
    const ExtFormulaFormat keyed = ExtFormulaFormat::standard();
    const ExtFormulaFormat csv = shipped("CSV.fmt");
    const QByteArray good = "BASE=IM-P\nCAN=1 L\nCOLORANT=WT;1\n";
    struct Case
    {
        const char *name;
        const ExtFormulaFormat *format;
        // A byte array and not a C string, because the binary case carries a zero byte: 9
        // characters of text and 3 control bytes make its length of 12.
        QByteArray bytes;
    };
    // The huge case appends semicolons after a line end, which read as a comment, so its size is
    // what is wrong with it. The short CSV row has 7 of the 9 fields.
    const Case cases[] = {
        {"empty", &keyed, ""},
        {"blanks only", &keyed, "  \r\n\r\n"},
        {"binary", &keyed, QByteArray("BASE=IM-P\0\x01\x02", 12)},
        {"huge", &keyed, good + QByteArray(ExtFormulaFormat::MaxFileSize, ';')},
        {"cut inside a colorant line", &keyed, "BASE=IM-P\nCAN=1 L\nCOLORANT=WT;"},
        {"quantity not a number", &keyed, "BASE=IM-P\nCAN=1 L\nCOLORANT=WT;abc\n"},
        {"negative quantity", &keyed, "BASE=IM-P\nCAN=1 L\nCOLORANT=WT;-3\n"},
        {"no base", &keyed, "CAN=1 L\nCOLORANT=WT;1\n"},
        {"no can", &keyed, "BASE=IM-P\nCOLORANT=WT;1\n"},
        {"no colorant", &keyed, "BASE=IM-P\nCAN=1 L\n"},
        {"cans out of range", &keyed, "BASE=IM-P\nCAN=1 L\nCANS=0\nCOLORANT=WT;1\n"},
        {"unknown unit", &keyed, "BASE=IM-P\nCAN=1 L\nUNIT=OZ\nCOLORANT=WT;1\n"},
        {"line without key", &keyed, "BASE=IM-P\nCAN=1 L\nCOLORANT WT 1\n"},
        {"csv rows of two formulas", &csv, "h\nA;;IM;IM-P;1 L;1;WT;1;\nB;;IM;IM-D;1 L;1;KX;1;\n"},
        {"csv row cut short", &csv, "h\nA;;IM;IM-P;1 L;1;WT\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ExtFormulaData data;
        QString error;
        EXPECT_FALSE(c.format->parse(c.bytes, data, &error));
        EXPECT_FALSE(error.isEmpty());
    }
    ExtFormulaData data;
    // The counter-check: the text that the huge case starts with is accepted by itself, even
    // without CODE, PRODUCT or CANS and without an error pointer.
    EXPECT_TRUE(keyed.parse(good, data));
}

TEST(ExtFormulaFormat, DefinitionsThatCannotWorkAreRefused)
{
    QTemporaryDir dir;
    // Returns the full path for use in load. The file object is destroyed on return, which flushes
    // the text to disk before load opens it.
    auto write = [&](const QString &name, const QByteArray &text) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(text);
        return dir.filePath(name);
    };
    ExtFormulaFormat format;
    EXPECT_FALSE(format.load(dir.filePath(QStringLiteral("missing.fmt"))));
    EXPECT_FALSE(format.load(write(QStringLiteral("a.fmt"), "[FORMAT]\nLayout=Xml\n")));
    // A delimited layout that says where the base is, and nothing about the other columns, is not
    // enough.
    EXPECT_FALSE(format.load(write(QStringLiteral("b.fmt"), "[FORMAT]\nLayout=Delimited\nColumnBase=1\n")));
    EXPECT_FALSE(format.load(write(QStringLiteral("c.fmt"), "[FORMAT]\nUnit=OZ\n")));
    // A keyed definition with keys of its own names.
    ASSERT_TRUE(format.load(write(QStringLiteral("d.fmt"), "[FORMAT]\nLayout=Keyed\nKeyBase=BASIS\nKeyColorant=PASTE\nSeparator=|\n")));
    ExtFormulaData data;
    // The definition renames the base and colorant keys and the separator; CAN is not renamed and
    // keeps its usual name.
    ASSERT_TRUE(format.parse("BASIS=IM-P\nCAN=1 L\nPASTE=WT|2\n", data));
    EXPECT_EQ(data.base, QStringLiteral("IM-P"));
    // value(0) gives a default line if the list is empty, so a failure shows as a mismatch and not
    // as an access out of range.
    EXPECT_EQ(data.lines.value(0).code, QStringLiteral("WT"));
}
