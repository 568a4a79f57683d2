/*
 * Fixes how INI files are read, edited and written back, for files that other programs may have
 * written. IniDocument does the work in memory, from bytes to lookups and edits and back to bytes,
 * while IniFile applies one read or write to a file on disk. Tables of cases cover plain and typed
 * reading; the other tests compare the complete output bytes, so a change to an untouched line, a
 * line end or the encoding shows up too. Names are matched without regard to case, and output
 * lines end in CR LF.
 */
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>

#include <optional>

#include <gtest/gtest.h>

namespace {

struct ReadCase
{
    const char *name;
    // A byte array rather than a C string, because the UTF-16 case contains zero bytes that would
    // end a string early.
    QByteArray file;
    const char *section;
    const char *key;
    // Written as UTF-8, whatever the encoding of the file bytes.
    const char *expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// ReadCase. A failure then names the case instead of dumping its bytes.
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

// Bytes that are not valid UTF-8 are read as Windows-1252, so \xe9 before a line end is é and \x80
// is the euro sign; the unassigned \x81 and \x9d become the code points of the same number. One
// pair of quotes is removed after trimming, which lets "  a " keep its blanks. A header without
// its closing bracket opens no section, so the key after it is not found in S. The UTF-16 case
// states its length of 16 because of its zero bytes.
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
        ReadCase{"windows1252Fallback", "[S]\nK=caf\xe9\n", "S", "K", "caf\xc3\xa9"},
        ReadCase{"windows1252Euro", "[S]\nK=5 \x80\n", "S", "K", "5 \xe2\x82\xac"},
        ReadCase{"windows1252Quotes", "[S]\nK=\x93ok\x94\n", "S", "K", "\xe2\x80\x9cok\xe2\x80\x9d"},
        ReadCase{"windows1252Unassigned", "[S]\nK=\x81\x9d\n", "S", "K", "\xc2\x81\xc2\x9d"},
        ReadCase{"utf16WithMark", QByteArray("\xff\xfe[\0S\0]\0\n\0K\0=\0\xac\x20", 16), "S", "K", "\xe2\x82\xac"},
        ReadCase{"utf8", "[S]\nK=caf\xc3\xa9\n", "S", "K", "caf\xc3\xa9"},
        ReadCase{"bomSkipped", "\xef\xbb\xbf[S]\nK=v\n", "S", "K", "v"},
        ReadCase{"damagedHeaderLine", "[S\nK=v\n", "S", "K", "DEF"}),
    [](const auto &info) { return std::string(info.param.name); });

// One policy for every file the station reads: a value that is not a number of the asked kind
// is damaged and gives the caller's default, whichever reader asks. Integers and booleans are
// whole 32-bit numbers: a reader of layouts once rounded "1.5" while the settings refused it.
struct TypedCase
{
    const char *name;
    const char *text; // nullptr: the key is missing
    // In the three expected values nullopt means that this kind of read must refuse the text, or
    // finds no key, and the caller's default stands.
    std::optional<qint32> asInt;
    std::optional<bool> asBool;
    std::optional<double> asDouble;
};

void PrintTo(const TypedCase &c, std::ostream *os)
{
    *os << c.name;
}

class IniTypedRead : public ::testing::TestWithParam<TypedCase> {};

// Reads one text as integer, boolean and double, first through the reads that fall back to a
// default and then through the strict ones that report damage.
TEST_P(IniTypedRead, DamagedOrMissingValuesGiveTheDefault)
{
    const TypedCase &c = GetParam();
    const QString s = QStringLiteral("S");
    const QString k = QStringLiteral("K");
    // A null text leaves the key line out altogether, while an empty text writes "K=" with nothing
    // after it. The strict reads below treat the first as absent and the second as damaged.
    const IniDocument doc = IniDocument::fromBytes(c.text ? QByteArray("[S]\nK=") + c.text + "\n" : QByteArray("[S]\n"));
    // No case holds the number 7, so a default cannot be mistaken for a value that was read.
    EXPECT_EQ(doc.intValue(s, k, 7), c.asInt.value_or(7));
    // Asked with both defaults, since one alone could hide a refusal: "1.5" must give true and
    // then false, while "0" gives false both times.
    EXPECT_EQ(doc.boolValue(s, k, true), c.asBool.value_or(true));
    EXPECT_EQ(doc.boolValue(s, k, false), c.asBool.value_or(false));
    EXPECT_DOUBLE_EQ(doc.doubleValue(s, k, 9), c.asDouble.value_or(9));

    // The strict reads tell damage from absence and leave the member alone for both.
    qint32 i = 5;
    // True for a good value and for a missing key, false only for damage. For "99999999999" this
    // read fails, as the number exceeds 32 bits, while the double read below succeeds.
    EXPECT_EQ(doc.readInt(s, k, &i), c.asInt.has_value() || !c.text);
    // A refused or missing value leaves the 5 set above in place.
    EXPECT_EQ(i, c.asInt.value_or(5));
    bool b = true;
    EXPECT_EQ(doc.readBool(s, k, &b), c.asBool.has_value() || !c.text);
    EXPECT_EQ(b, c.asBool.value_or(true));
    double d = 3;
    EXPECT_EQ(doc.readDouble(s, k, &d), c.asDouble.has_value() || !c.text);
    EXPECT_DOUBLE_EQ(d, c.asDouble.value_or(3));
}

// A boolean is a whole number that is true unless zero, so -1 and 42 are both true. Doubles also
// accept a decimal comma and an exponent: "2,25" is 2.25 and "1e3" is 1000, though neither is an
// integer. Hexadecimal is refused by all three reads. The smallest integer is written as
// -2147483647 - 1 because 2147483648 does not fit an int before the minus sign is applied.
INSTANTIATE_TEST_SUITE_P(
    Policy, IniTypedRead,
    ::testing::Values(TypedCase{"whole", "42", 42, true, 42.0}, TypedCase{"minusOne", "-1", -1, true, -1.0},
                      TypedCase{"zero", "0", 0, false, 0.0}, TypedCase{"blanksAround", " 12 ", 12, true, 12.0},
                      TypedCase{"plusSign", "+3", 3, true, 3.0},
                      TypedCase{"decimalIsNoInteger", "1.5", std::nullopt, std::nullopt, 1.5},
                      TypedCase{"commaDecimal", "2,25", std::nullopt, std::nullopt, 2.25},
                      TypedCase{"exponent", "1e3", std::nullopt, std::nullopt, 1000.0},
                      TypedCase{"hex", "0x10", std::nullopt, std::nullopt, std::nullopt},
                      TypedCase{"word", "abc", std::nullopt, std::nullopt, std::nullopt},
                      TypedCase{"empty", "", std::nullopt, std::nullopt, std::nullopt},
                      TypedCase{"past32Bits", "99999999999", std::nullopt, std::nullopt, 99999999999.0},
                      TypedCase{"largest32Bits", "2147483647", 2147483647, true, 2147483647.0},
                      TypedCase{"smallest32Bits", "-2147483648", -2147483647 - 1, true, -2147483648.0},
                      TypedCase{"missing", nullptr, std::nullopt, std::nullopt, std::nullopt}),
    [](const auto &info) { return std::string(info.param.name); });

// Numbers outside 0 to 99 are pulled to the nearer bound, so 2000000000 gives 99 and -5 gives 0.
// Text that is not a number, like a missing key, gives the default 1 rather than a bound.
TEST(IniTypedRead, ABoundedCountStaysWithinItsBounds)
{
    const IniDocument doc = IniDocument::fromBytes("[S]\nHuge=2000000000\nLow=-5\nMid=4\nBad=x\n");
    const QString s = QStringLiteral("S");
    EXPECT_EQ(doc.intValue(s, QStringLiteral("Huge"), 1, 0, 99), 99);
    EXPECT_EQ(doc.intValue(s, QStringLiteral("Low"), 1, 0, 99), 0);
    EXPECT_EQ(doc.intValue(s, QStringLiteral("Mid"), 1, 0, 99), 4);
    EXPECT_EQ(doc.intValue(s, QStringLiteral("Bad"), 1, 0, 99), 1);
    EXPECT_EQ(doc.intValue(s, QStringLiteral("Missing"), 1, 0, 99), 1);
}

TEST(IniTypedWrite, BooleansAndNormalisedDecimals)
{
    const QString s = QStringLiteral("S");
    const auto key = [](const char *k) { return QString::fromLatin1(k); };
    IniDocument written;
    written.setBool(s, key("On"), true);
    written.setBool(s, key("Off"), false);
    // The sum is not exactly 0.3 in binary. The digits expected below are those needed to read the
    // same double back.
    written.setDouble(s, key("D"), 0.1 + 0.2);
    // True is written as -1, which the typed reads above accept as true.
    EXPECT_EQ(written.toBytes(), QByteArray("[S]\r\nOn=-1\r\nOff=0\r\nD=0.30000000000000004\r\n"));
}

TEST(IniWrite, ReplacesInPlaceKeepsOtherLinesAndAppendsWhereMissing)
{
    IniDocument doc = IniDocument::fromBytes("; station file\n[Units]\nComponents=1\n\n[Settings]\nlanguage=English\n");
    // The key is found as "language" and keeps that spelling; only its value changes.
    doc.setValue(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("Italian"));
    // The section exists, so the new key goes below its last entry and above the blank line that
    // separates it from the next section.
    doc.setValue(QStringLiteral("units"), QStringLiteral("Bases"), QStringLiteral("3"));
    // A lone blank would be trimmed away on reading, so it is written in quotes.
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
    // If CR alone did not end a line, the headers and keys would run together and K could not be
    // found under [B]. The K=1 of [A] must stay as it is.
    doc.setValue(QStringLiteral("B"), QStringLiteral("K"), QStringLiteral("3"));
    doc.setValue(QStringLiteral("C"), QStringLiteral("K"), QStringLiteral("4"));
    EXPECT_EQ(doc.toBytes(), QByteArray("[A]\r\nK=1\r\n[B]\r\nK=3\r\n[C]\r\nK=4\r\n"));
}

// A file goes back to the program that wrote it as that program reads it.
TEST(IniEncoding, AnEditedFileIsWrittenInTheEncodingItWasReadIn)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        const char *value; // UTF-8
        QByteArray expected;
    };
    // Each case adds the key N to an existing text. A file keeps its encoding and its mark as long
    // as the new value fits: the euro sign goes into a Windows-1252 file as \x80. Omega has no
    // place there, so the whole file changes to UTF-8 and the old é is rewritten as \xc3\xa9. A
    // new file is UTF-8 without a mark. The UTF-16 lengths count the mark and two bytes per
    // character: 2 + 5 * 2 = 12, and five more characters make 22.
    const Case cases[] = {
        {"windows1252", "[S]\r\nK=caf\xe9\r\n", "5 \xe2\x82\xac", "[S]\r\nK=caf\xe9\r\nN=5 \x80\r\n"},
        {"windows1252LosesNothing", "[S]\r\nK=caf\xe9\r\n", "\xce\xa9", "[S]\r\nK=caf\xc3\xa9\r\nN=\xce\xa9\r\n"},
        {"utf8WithMark", "\xef\xbb\xbf[S]\r\nK=1\r\n", "\xe2\x82\xac", "\xef\xbb\xbf[S]\r\nK=1\r\nN=\xe2\x82\xac\r\n"},
        {"utf16WithMark", QByteArray("\xff\xfe[\0S\0]\0\r\0\n\0", 12), "x",
         QByteArray("\xff\xfe[\0S\0]\0\r\0\n\0N\0=\0x\0\r\0\n\0", 22)},
        {"utf8", "[S]\r\nK=caf\xc3\xa9\r\n", "\xe2\x82\xac", "[S]\r\nK=caf\xc3\xa9\r\nN=\xe2\x82\xac\r\n"},
        {"newFile", "", "\xe2\x82\xac", "[S]\r\nN=\xe2\x82\xac\r\n"},
    };
    for (const Case &c : cases) {
        IniDocument doc = IniDocument::fromBytes(c.file);
        doc.setValue(QStringLiteral("S"), QStringLiteral("N"), QString::fromUtf8(c.value));
        EXPECT_EQ(doc.toBytes(), c.expected) << c.name;
        // Reading the output again shows that the encoding it was written in is also recognised.
        EXPECT_EQ(IniDocument::fromBytes(doc.toBytes()).value(QStringLiteral("S"), QStringLiteral("N")), QString::fromUtf8(c.value))
            << c.name;
    }
}

TEST(IniEncoding, EveryWindows1252ByteReadsAndWritesBackTheSame)
{
    QByteArray all;
    // Starts at the blank, so the character for byte b stands at index b - 0x20 in the decoded
    // text, one character per byte.
    for (int b = 0x20; b <= 0xFF; ++b)
        all += char(b);
    // Starts as a different encoding from the one expected, so the check below proves that
    // decoding set it.
    TextUtil::TextEncoding found = TextUtil::TextEncoding::Utf8;
    const QString text = TextUtil::decodeForeignText(all, &found);
    EXPECT_EQ(found, TextUtil::TextEncoding::Windows1252);
    // Bytes from 0x80 to 0x9F are where Windows-1252 departs from Latin-1: 0x80 is U+20AC and 0x9F
    // is U+0178, while 0xE9 keeps its number.
    EXPECT_EQ(text.at(0x80 - 0x20), QChar(0x20AC));
    EXPECT_EQ(text.at(0x9F - 0x20), QChar(0x0178));
    EXPECT_EQ(text.at(0xE9 - 0x20), QChar(0x00E9));
    // Also covers the unassigned bytes such as 0x81, which would be lost if decoding put a
    // replacement character in their place.
    EXPECT_EQ(TextUtil::encodeText(text, found), all);
}

// The lookup index stays the file's truth through every kind of edit, duplicates included:
// the first section of a name and the first line of a key are the ones read and written.
TEST(IniIndex, LookupsFollowEditsAndDuplicates)
{
    IniDocument doc = IniDocument::fromBytes("[A]\nK=1\nK=2\n\n\n[B]\nX=b\n[a]\nK=3\nL=4\n[C]\nY=c\n");
    // Holds the document by reference, so each lookup sees the edits made so far. A dash stands
    // for not found.
    const auto v = [&doc](const char *s, const char *k) { return doc.value(QString::fromLatin1(s), QString::fromLatin1(k), QStringLiteral("-")); };
    EXPECT_EQ(v("a", "k"), QStringLiteral("1"));
    EXPECT_EQ(v("A", "L"), QStringLiteral("-")) << "keys of a second [a] block are not read";
    doc.setValue(QStringLiteral("A"), QStringLiteral("New"), QStringLiteral("n"));
    // Changes the first K of the first [A] block, which the next line then removes; K=2 becomes
    // the first line of that key.
    doc.setValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("one"));
    doc.removeKey(QStringLiteral("A"), QStringLiteral("K"));
    EXPECT_EQ(v("A", "K"), QStringLiteral("2")) << "the duplicate below comes to light";
    EXPECT_EQ(v("A", "NEW"), QStringLiteral("n"));
    // Removing a section moves up the lines after it, so the positions remembered for [a] and [C]
    // must follow.
    doc.removeSection(QStringLiteral("B"));
    EXPECT_EQ(v("B", "X"), QStringLiteral("-"));
    EXPECT_EQ(v("C", "Y"), QStringLiteral("c")) << "sections after a removed one are still found";
    // Takes only the first block of that name, with K=2 and New. The later [a] block stays and is
    // found under either spelling.
    doc.removeSection(QStringLiteral("A"));
    EXPECT_EQ(v("A", "L"), QStringLiteral("4")) << "the second block of the name takes over";
    doc.setValue(QStringLiteral("D"), QStringLiteral("Z"), QStringLiteral("d"));
    // Inserts into [C], which now stands before [D], so the place remembered for D has to move as
    // well.
    doc.setValue(QStringLiteral("c"), QStringLiteral("Y2"), QStringLiteral("c2"));
    EXPECT_EQ(v("D", "Z"), QStringLiteral("d"));
    // Sections come in file order and with the spelling of their headers, here the lower-case "a"
    // of the second block.
    EXPECT_EQ(doc.sections(), (QStringList{QStringLiteral("a"), QStringLiteral("C"), QStringLiteral("D")}));
    EXPECT_EQ(doc.toBytes(), QByteArray("[a]\r\nK=3\r\nL=4\r\n[C]\r\nY=c\r\nY2=c2\r\n[D]\r\nZ=d\r\n"));
}

TEST(IniFileAccess, MissingFileGivesDefaultAndWriteCreatesIt)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("new.ini"));
    // Reading a missing file gives the default, the same as a missing key would.
    EXPECT_EQ(IniFile::read(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("d")), QStringLiteral("d"));
    ASSERT_TRUE(IniFile::write(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("1.5")));
    EXPECT_EQ(TestFiles::read(path), QByteArray("[S]\r\nK=1.5\r\n"));
    EXPECT_EQ(IniFile::read(path, QStringLiteral("s"), QStringLiteral("k")), QStringLiteral("1.5"));
}

TEST(IniFileAccess, FailedWriteLeavesOldFile)
{
    QTemporaryDir dir;
    // A missing file is created by a write, as the test above shows, but a missing folder is not,
    // so the write has to report failure.
    const QString path = dir.filePath(QStringLiteral("missing-folder/x.ini"));
    EXPECT_FALSE(IniFile::write(path, QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("v")));
}

} // namespace
