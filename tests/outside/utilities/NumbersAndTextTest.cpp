/*
 * Runs the text, number and folder helpers over small tables of inputs and compares the results
 * with exact expected values. Parsing and formatting are checked against each other, so a number
 * written as text has to read back as the same double. The pause is measured on a hand-driven
 * clock, so the test need not wait in real time.
 */
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/SystemUtil.h"
#include "outside/utilities/TextUtil.h"
#include "support/ManualClock.h"

#include <gtest/gtest.h>

TEST(TextUtil, NormalizedNumbersRoundTrip)
{
    // One third has no finite decimal form, so it reads back equal only if enough digits are
    // written. 1e-7 and 123456789012 are sizes at which a general number format may switch to an
    // exponent.
    for (double v : {0.0, 1.0, -75.0, 12.5, 0.1, 1.0 / 3.0, 1234567.891, 1e-7, -0.00001, 123456789012.0}) {
        const QString text = TextUtil::formatNormalized(v);
        EXPECT_FALSE(text.contains(QLatin1Char('e'))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1Char(','))) << text.toStdString();
        bool ok = false;
        EXPECT_EQ(TextUtil::toDouble(text, &ok), v) << text.toStdString();
        EXPECT_TRUE(ok);
    }
    // -0.0 == 0.0 is true, so the loop above could not notice a stray minus sign; the text has to
    // be compared.
    EXPECT_EQ(TextUtil::formatNormalized(-0.0), QStringLiteral("0"));
}

TEST(TextUtil, ReadsEitherSeparator)
{
    struct Case { const char *text; double value; bool ok; };
    // With both separators present the later one is the decimal sign: "1.234,5" and "1,234.5" both
    // give 1234.5. A lone comma is decimal too, but "1,2,3" is refused.
    const Case cases[] = {
        {"12.5", 12.5, true}, {"12,5", 12.5, true}, {" -3,25 ", -3.25, true}, {"1.234,5", 1234.5, true},
        {"1,234.5", 1234.5, true}, {"7", 7, true}, {"", 0, false}, {"abc", 0, false}, {"1,2,3", 0, false},
        {"inf", 0, false}, {"nan", 0, false},
    };
    for (const Case &c : cases) {
        bool ok = true;
        const double v = TextUtil::toDouble(QString::fromLatin1(c.text), &ok);
        EXPECT_EQ(ok, c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
}

TEST(TextUtil, Split)
{
    EXPECT_EQ(TextUtil::split(QStringLiteral("a;;b"), QStringLiteral(";")),
              (QStringList{QStringLiteral("a"), QString(), QStringLiteral("b")}));
    EXPECT_TRUE(TextUtil::split(QString(), QStringLiteral(";")).isEmpty());
}

TEST(NumberUtil, RoundsHalfAwayFromZeroOnTheDecimalValue)
{
    struct Case { double in; int n; double out; };
    // The double nearest 2.675 lies slightly below it, so rounding the binary value would give
    // 2.67; the decimal digits give 2.68.
    const Case cases[] = {
        {1.005, 2, 1.01}, {2.675, 2, 2.68}, {-2.675, 2, -2.68}, {0.5, 0, 1}, {-0.5, 0, -1}, {1.23456789, 5, 1.23457},
        {12.499999, 0, 12}, {0.000004, 5, 0.0}, {-0.000004, 5, 0.0}, {123.456, 0, 123}, {1e300, 5, 1e300},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NumberUtil::roundTo(c.in, c.n), c.out) << c.in << " @" << c.n;
    EXPECT_EQ(NumberUtil::smaller(2, 1), 1);
}

TEST(NumberUtil, PauseGoesThroughTheClock)
{
    // pause() is handed no clock, so this object has to exist before the call for its ticks to
    // move.
    ManualClock clock;
    const qint64 before = clock.ticks();
    NumberUtil::pause(1500);
    EXPECT_EQ(clock.ticks() - before, 1500);
}

TEST(SystemUtil, FolderNames)
{
    EXPECT_EQ(NormalizeFolderPath(QStringLiteral("  /data/ext  ")), QStringLiteral("/data/ext/"));
    EXPECT_EQ(NormalizeFolderPath(QStringLiteral("/data/ext/")), QStringLiteral("/data/ext/"));
    // A single character comes back without a slash, while the two characters of "/a" below gain
    // one.
    EXPECT_EQ(NormalizeFolderPath(QStringLiteral("x")), QStringLiteral("x"));
    EXPECT_EQ(NormalizeFolderPath(QStringLiteral("   ")), QString());
    EXPECT_EQ(SystemUtil::normalizeFolder(QStringLiteral("/a")), QStringLiteral("/a/"));
    EXPECT_EQ(SystemUtil::registryRead(QStringLiteral("Software\\ZOR\\Tessaro"), QStringLiteral("InstallPath"), QStringLiteral("d")),
              QStringLiteral("d"));
    EXPECT_TRUE(SystemUtil::dataFolder(QStringLiteral("/fallback/")).endsWith(QStringLiteral("/ORVO_SW/")));
}
