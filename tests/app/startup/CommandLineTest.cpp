/*
 * Checks how an argument list becomes the fields of a CommandLine. A table of named cases feeds
 * one parameterized test, which puts a program name before the arguments, parses them and compares
 * five fields, so a switch that sets a field it should not touch fails as well. Two plain tests
 * cover what the table can't express: a list without a program name, and the help and version
 * flags.
 */
#include "app/startup/CommandLine.h"

#include <gtest/gtest.h>

namespace {

// One row: the arguments and the complete result expected of them. An instance of 0 and an empty
// path stand for nothing accepted.
struct CommandLineCase
{
    const char *name;
    QStringList args; // after the program name
    bool i, s, ts;
    qint16 instance;
    const char *dataPath;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the struct's namespace;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const CommandLineCase &c, std::ostream *os)
{
    *os << c.name;
}

class CommandLineCases : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineCases, Parse)
{
    const CommandLineCase &c = GetParam();
    const CommandLine cl = CommandLine::parse(QStringList{QStringLiteral("mixora")} + c.args);
    EXPECT_EQ(cl.invisibleMain, c.i);
    EXPECT_EQ(cl.verySilent, c.s);
    EXPECT_EQ(cl.touchScreen, c.ts);
    EXPECT_EQ(cl.instanceNumber, c.instance);
    EXPECT_EQ(cl.dataPath, QString::fromUtf8(c.dataPath));
}

// Variadic because the commas between the arguments would otherwise split them into several macro
// parameters.
#define A(...) QStringList{__VA_ARGS__}
#define S QStringLiteral

// The instance is a qint16, so 40000 is past its maximum of 32767 and the expected value stays 0.
// Names become part of the test names through the lambda at the end: they must be unique and hold
// only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Switches, CommandLineCases,
    ::testing::Values(
        CommandLineCase{"none", {}, false, false, false, 0, ""},
        CommandLineCase{"allFlags", A(S("/I"), S("/S"), S("/TS")), true, true, true, 0, ""},
        CommandLineCase{"flagsAreCaseSensitive", A(S("/i"), S("/s"), S("/ts")), false, false, false, 0, ""},
        CommandLineCase{"instanceLowerCaseName", A(S("instance:3")), false, false, false, 3, ""},
        CommandLineCase{"instanceEmptyValue", A(S("INSTANCE:")), false, false, false, 0, ""},
        CommandLineCase{"leadingColon", A(S(":3")), false, false, false, 0, ""},
        CommandLineCase{"negativeInstance", A(S("INSTANCE:-4")), false, false, false, 0, ""},
        CommandLineCase{"instanceOverflowIgnored", A(S("INSTANCE:40000")), false, false, false, 0, ""},
        CommandLineCase{"instanceNotANumber", A(S("INSTANCE:abc")), false, false, false, 0, ""},
        CommandLineCase{"lastInstanceWins", A(S("INSTANCE:2"), S("INSTANCE:5")), false, false, false, 5, ""},
        CommandLineCase{"dataPath", A(S("DATAPATH:/srv/station/")), false, false, false, 0, "/srv/station/"},
        CommandLineCase{"dataPathKeepsLaterColons", A(S("datapath:/a:b/")), false, false, false, 0, "/a:b/"},
        // Without its separator the station's folders would land beside it ("/srv/stationMAIN").
        CommandLineCase{"dataPathGetsItsSeparator", A(S("DATAPATH:/srv/station")), false, false, false, 0, "/srv/station/"},
        CommandLineCase{"dataPathTrimmed", A(S("DATAPATH: /srv/station ")), false, false, false, 0, "/srv/station/"},
        CommandLineCase{"unknownNameIgnored", A(S("COLOR:red"), S("plain")), false, false, false, 0, ""},
        CommandLineCase{"programNameNotExamined", {}, false, false, false, 0, ""}),
    [](const auto &info) { return std::string(info.param.name); });

// The switch stands alone at index 0, the program's place, so it must not count.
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

#undef A
#undef S

} // namespace
