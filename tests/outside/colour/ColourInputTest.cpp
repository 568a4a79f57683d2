/*
 * Checks how typed or pasted colour text is read as Lab, hex or RGB, and which problem is reported
 * when it is refused. Each table row goes through ColourInput::parse() with the kind the user
 * chose, and the result is compared as numbers, as a colour or as a problem.
 */
#include "outside/colour/ColourInput.h"

#include <gtest/gtest.h>

namespace {

using ColourInput::Kind;
using ColourInput::Problem;

struct LabCase
{
    const char *text;
    Kind kind;
    double L, a, b;
};

TEST(ColourInput, LabReadings)
{
    // A comma is a decimal sign when semicolons or tabs part the values, as in
    // "52,31;-3,10;18,45", but a separator in "52.31, -3.10, 18.45". With labels, the order does
    // not matter, and other numbers such as the sample number and C* are passed over.
    const LabCase cases[] = {
        {"L*=52.31 a*=-3.10 b*=18.45", Kind::Lab, 52.31, -3.10, 18.45},
        {"L*=52.31 a*=-3.10 b*=18.45", Kind::Hex, 52.31, -3.10, 18.45}, // labels win over the chosen kind
        {"Sample 12; L*: 52,31; a*: -3,10; b*: 18,45; C*: 18,71", Kind::Rgb, 52.31, -3.10, 18.45},
        {"b*=18.45  a*=-3.10  L*=52.31", Kind::Lab, 52.31, -3.10, 18.45},
        {"L=52.31, a=-3.10, b=18.45", Kind::Lab, 52.31, -3.10, 18.45},
        {"52.31;-3.10;18.45", Kind::Lab, 52.31, -3.10, 18.45},
        {"52,31;-3,10;18,45", Kind::Lab, 52.31, -3.10, 18.45},
        {"52,31\t-3,10\t18,45", Kind::Lab, 52.31, -3.10, 18.45},
        {"52.31, -3.10, 18.45", Kind::Lab, 52.31, -3.10, 18.45},
        {"  52 -3 18 ", Kind::Lab, 52, -3, 18},
    };
    for (const LabCase &c : cases) {
        SCOPED_TRACE(c.text);
        const ColourInput::Result r = ColourInput::parse(QString::fromUtf8(c.text), c.kind);
        ASSERT_TRUE(r.ok());
        EXPECT_DOUBLE_EQ(r.lab.L, c.L);
        EXPECT_DOUBLE_EQ(r.lab.a, c.a);
        EXPECT_DOUBLE_EQ(r.lab.b, c.b);
    }
}

TEST(ColourInput, HexAndRgb)
{
    const struct
    {
        const char *text;
        Kind kind;
        QColor rgb;
    } cases[] = {
        {"#3A7BD5", Kind::Hex, QColor(0x3A, 0x7B, 0xD5)},
        {"3a7bd5", Kind::Hex, QColor(0x3A, 0x7B, 0xD5)},
        {"0xFF0000", Kind::Hex, QColor(255, 0, 0)},
        {"58, 123, 213", Kind::Rgb, QColor(58, 123, 213)},
        {"58;123;213", Kind::Rgb, QColor(58, 123, 213)},
        {"58 123 213", Kind::Rgb, QColor(58, 123, 213)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const ColourInput::Result r = ColourInput::parse(QString::fromUtf8(c.text), c.kind);
        ASSERT_TRUE(r.ok());
        EXPECT_EQ(r.rgb, c.rgb);
        // A hex or RGB reading also fills in the Lab value, and it has to equal the direct
        // conversion exactly, without a tolerance.
        const Colour::Lab lab = Colour::labFromRgb(c.rgb.red(), c.rgb.green(), c.rgb.blue());
        EXPECT_EQ(r.lab, lab);
    }
}

TEST(ColourInput, Refusals)
{
    // Text with nothing but blanks counts as empty whatever the kind. Three numbers are needed
    // before ranges matter: 300 is above the 255 of an RGB channel, while 120 and -1 lie outside 0
    // to 100 for L. The labelled row shows that labels override the chosen kind for refusals too.
    const struct
    {
        const char *text;
        Kind kind;
        Problem problem;
    } cases[] = {
        {"", Kind::Lab, Problem::Empty},
        {"   ", Kind::Hex, Problem::Empty},
        {"#3A7BD", Kind::Hex, Problem::NotHex},
        {"#3A7BDZ", Kind::Hex, Problem::NotHex},
        {"58, 123", Kind::Rgb, Problem::NotThreeNumbers},
        {"58, 123, 213, 4", Kind::Rgb, Problem::NotThreeNumbers},
        {"58, 300, 213", Kind::Rgb, Problem::RgbOutOfRange},
        {"52.31;-3.10", Kind::Lab, Problem::NotThreeNumbers},
        {"52.31;-3.10;18.45;7", Kind::Lab, Problem::NotThreeNumbers},
        {"52.31 x -3.10 18.45", Kind::Lab, Problem::NotThreeNumbers},
        {"120;0;0", Kind::Lab, Problem::LabOutOfRange},
        {"L*=-1 a*=0 b*=0", Kind::Hex, Problem::LabOutOfRange},
        {"L*=52.31 a*=-3.10", Kind::Lab, Problem::NotThreeNumbers}, // a label missing: read as numbers, two
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ColourInput::parse(QString::fromUtf8(c.text), c.kind).problem, c.problem);
    }
}

} // namespace
