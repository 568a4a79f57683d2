#include "app/startup/CommandLine.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *name;
    QStringList args; // after the program name
    bool i, s, ts;
    qint16 instance;
    const char *dataPath;
};

void PrintTo(const Case &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLineCases : public ::testing::TestWithParam<Case> {};

TEST_P(CommandLineCases, Parse)
{
    const Case &c = GetParam();
    const CommandLine cl = CommandLine::parse(QStringList{QStringLiteral("mixora")} + c.args);
    EXPECT_EQ(cl.invisibleMain, c.i);
    EXPECT_EQ(cl.verySilent, c.s);
    EXPECT_EQ(cl.touchScreen, c.ts);
    EXPECT_EQ(cl.instanceNumber, c.instance);
    EXPECT_EQ(cl.dataPath, QString::fromUtf8(c.dataPath));
}

#define A(...) QStringList{__VA_ARGS__}
#define S QStringLiteral

INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineCases,
    ::testing::Values(
        Case{"none", {}, false, false, false, 0, ""},
        Case{"allFlags", A(S("/I"), S("/S"), S("/TS")), true, true, true, 0, ""},
        Case{"flagsAreCaseSensitive", A(S("/i"), S("/s"), S("/ts")), false, false, false, 0, ""},
        Case{"instanceLowerCaseName", A(S("instance:3")), false, false, false, 3, ""},
        Case{"instanceEmptyValue", A(S("INSTANCE:")), false, false, false, 0, ""},
        Case{"leadingColon", A(S(":3")), false, false, false, 0, ""},
        Case{"negativeInstance", A(S("INSTANCE:-4")), false, false, false, 0, ""},
        Case{"instanceOverflowIgnored", A(S("INSTANCE:40000")), false, false, false, 0, ""},
        Case{"instanceNotANumber", A(S("INSTANCE:abc")), false, false, false, 0, ""},
        Case{"lastInstanceWins", A(S("INSTANCE:2"), S("INSTANCE:5")), false, false, false, 5, ""},
        Case{"dataPath", A(S("DATAPATH:/srv/station/")), false, false, false, 0, "/srv/station/"},
        Case{"dataPathKeepsLaterColons", A(S("datapath:/a:b/")), false, false, false, 0, "/a:b/"},
        Case{"unknownNameIgnored", A(S("COLOR:red"), S("plain")), false, false, false, 0, ""},
        Case{"programNameNotExamined", {}, false, false, false, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(CommandLine, FirstArgumentIsTheProgram)
{
    const CommandLine cl = CommandLine::parse({S("/TS")});
    EXPECT_FALSE(cl.touchScreen);
}

TEST(CommandLine, HelpAndVersion)
{
    EXPECT_TRUE(CommandLine::parse({S("mixora"), S("--help")}).help);
    EXPECT_TRUE(CommandLine::parse({S("mixora"), S("--version")}).version);
}

} // namespace
