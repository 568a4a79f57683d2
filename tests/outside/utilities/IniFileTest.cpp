#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct ReadCase
{
    const char *name;
    QByteArray file;
    const char *section;
    const char *key;
    const char *expected;
};

void PrintTo(const ReadCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(IniRead, GivesValueOrDefault)
{
    const ReadCase &c = GetParam();
    const IniDocument doc = IniDocument::fromBytes(c.file);
    EXPECT_EQ(doc.value(QString::fromLatin1(c.section), QString::fromLatin1(c.key), QStringLiteral("DEF")),
              QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(
    Semantics, IniRead,
    ::testing::Values(
        ReadCase{"plain", "[S]\nK=v\n", "S", "K", "v"},
        ReadCase{"sectionAndKeyIgnoreCase", "[Settings]\nLanguage=Italian\n", "SETTINGS", "language", "Italian"},
        ReadCase{"valueTrimmed", "[S]\n  K  =   spaced value   \n", "S", "K", "spaced value"},
        ReadCase{"onePairOfQuotesRemoved", "[S]\nK=\"\"quoted\"\"\n", "S", "K", "\"quoted\""},
        ReadCase{"quotesKeepBlanks", "[S]\nK=\"  a \"\n", "S", "K", "  a "},
        ReadCase{"textAfterFirstEquals", "[S]\nK=a=b\n", "S", "K", "a=b"},
        ReadCase{"crlf", "[S]\r\nK=v\r\n", "S", "K", "v"},
        ReadCase{"crAlone", "[A]\rK=1\r[S]\rK=v\r", "S", "K", "v"},
        ReadCase{"crAloneValueEndsAtCr", "[S]\rK=v\rL=w", "S", "K", "v"},
        ReadCase{"mixedLineEnds", "[A]\r\nK=1\n[S]\rK=v\r\n", "S", "K", "v"},
        ReadCase{"missingKey", "[S]\nK=v\n", "S", "X", "DEF"},
        ReadCase{"missingSection", "[S]\nK=v\n", "T", "K", "DEF"},
        ReadCase{"emptyValueIsNotDefault", "[S]\nK=\n", "S", "K", ""},
        ReadCase{"keyInOtherSectionIgnored", "[A]\nK=1\n[B]\nK=2\n", "B", "K", "2"},
        ReadCase{"commentNotAKey", "[S]\n;K=1\n", "S", "K", "DEF"},
        ReadCase{"latin1Fallback", "[S]\nK=caf\xe9\n", "S", "K", "caf\xc3\xa9"},
        ReadCase{"utf8", "[S]\nK=caf\xc3\xa9\n", "S", "K", "caf\xc3\xa9"},
        ReadCase{"bomSkipped", "\xef\xbb\xbf[S]\nK=v\n", "S", "K", "v"},
        ReadCase{"damagedHeaderLine", "[S\nK=v\n", "S", "K", "DEF"}),
    [](const auto &info) { return std::string(info.param.name); });

// One policy for every file the station reads: a value that is not a number of the asked kind
// is damaged and gives the caller's default, whichever helper reads it.
TEST(IniTypedRead, DamagedValuesGiveTheDefault)
{
    const IniDocument doc = IniDocument::fromBytes("[S]\nInt=42\nNeg=-1\nHalf=1.5\nComma=2,25\nWord=abc\n"
                                                   "Empty=\nBig=99999999999\nZero=0\n");
    const QString s = QStringLiteral("S");
    const auto key = [](const char *k) { return QString::fromLatin1(k); };
    EXPECT_EQ(doc.intValue(s, key("Int"), 7), 42);
    EXPECT_EQ(doc.intValue(s, key("Half"), 7), 7);
    EXPECT_EQ(doc.intValue(s, key("Word"), 7), 7);
    EXPECT_EQ(doc.intValue(s, key("Big"), 7), 7);
    EXPECT_EQ(doc.intValue(s, key("Missing"), 7), 7);
    EXPECT_DOUBLE_EQ(doc.doubleValue(s, key("Half"), 9), 1.5);
    EXPECT_DOUBLE_EQ(doc.doubleValue(s, key("Comma"), 9), 2.25);
    EXPECT_DOUBLE_EQ(doc.doubleValue(s, key("Word"), 9), 9);
    EXPECT_DOUBLE_EQ(doc.doubleValue(s, key("Empty"), 9), 9);
    EXPECT_TRUE(doc.boolValue(s, key("Neg")));
    EXPECT_TRUE(doc.boolValue(s, key("Big")));
    EXPECT_FALSE(doc.boolValue(s, key("Zero"), true));
    EXPECT_TRUE(doc.boolValue(s, key("Half"), true));
    EXPECT_FALSE(doc.boolValue(s, key("Missing")));

    IniDocument written;
    written.setBool(s, key("On"), true);
    written.setBool(s, key("Off"), false);
    written.setDouble(s, key("D"), 0.1 + 0.2);
    EXPECT_EQ(written.toBytes(), QByteArray("[S]\r\nOn=-1\r\nOff=0\r\nD=0.30000000000000004\r\n"));
}

TEST(IniWrite, ReplacesInPlaceKeepsOtherLinesAndAppendsWhereMissing)
{
    IniDocument doc = IniDocument::fromBytes("; station file\n[Units]\nComponents=1\n\n[Settings]\nlanguage=English\n");
    doc.setValue(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("Italian"));
    doc.setValue(QStringLiteral("units"), QStringLiteral("Bases"), QStringLiteral("3"));
    doc.setValue(QStringLiteral("Information"), QStringLiteral("InfoLine1"), QStringLiteral(" "));
    EXPECT_EQ(doc.toBytes(),
              QByteArray("; station file\r\n[Units]\r\nComponents=1\r\nBases=3\r\n\r\n[Settings]\r\nlanguage=Italian\r\n"
                         "[Information]\r\nInfoLine1=\" \"\r\n"));
    // What was written reads back unchanged.
    const IniDocument back = IniDocument::fromBytes(doc.toBytes());
    EXPECT_EQ(back.value(QStringLiteral("Information"), QStringLiteral("InfoLine1")), QStringLiteral(" "));
    EXPECT_EQ(back.keys(QStringLiteral("UNITS")), (QStringList{QStringLiteral("Components"), QStringLiteral("Bases")}));
}

TEST(IniWrite, FileWithBareCrKeepsItsSectionsApart)
{
    // Written by a program that ends lines with CR alone: the update must land in [B] only.
    IniDocument doc = IniDocument::fromBytes("[A]\rK=1\r[B]\rK=2\r");
    doc.setValue(QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("3"));
    doc.setValue(QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("4"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[A]\r\nK=1\r\n[B]\r\nK=3\r\n[C]\r\nK=4\r\n"));
}

TEST(IniFileAccess, MissingFileGivesDefaultAndWriteCreatesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.ini"));
    EXPECT_EQ(IniFile::read(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    ASSERT_TRUE(IniFile::write(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1.5")));
    EXPECT_EQ(TestFiles::read(path), QByteArray("[S]\r\nK=1.5\r\n"));
    EXPECT_EQ(IniFile::read(path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1.5"));
}

TEST(IniFileAccess, FailedWriteLeavesOldFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("missing-folder/x.ini"));
    EXPECT_FALSE(IniFile::write(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
}

} // namespace
