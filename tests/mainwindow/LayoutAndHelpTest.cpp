/*
 * Checks two pure helpers of the main window: the arithmetic that places buttons, tabs and the
 * configuration box, and the search for a help document. The layout takes sizes and visibility
 * flags and returns rectangles, so no widget is needed; the search runs on small files in a
 * temporary folder.
 */
#include "mainwindow/HelpFile.h"
#include "mainwindow/MainWindowLayout.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(MainWindowLayout, VisibleButtonsStackUpwardsFromTheBaseLine)
{
    MainWindowLayoutInput in;
    in.windowWidth = 20000;
    in.windowHeight = 12000;
    in.statusBarHeight = 300;
    in.tabTop = 120;
    in.configurationHeight = 600;
    in.configurationWidth = 2400;
    for (int i = 0; i < 6; ++i) {
        in.leftButtons.append(QSize(2400, 900));
        in.rightButtons.append(QSize(2400, 900));
        in.leftVisible.append(i != 1); // "CANISTERS" hidden
        in.rightVisible.append(true);
    }
    const MainWindowLayoutResult out = MainWindowLayout::arrange(in);
    // The base line is 11100. Each visible button takes 1020, its height of 900 and a gap of 120,
    // so "EXIT" starts at 10080.
    const int base = 12000 - 900;
    EXPECT_EQ(out.left.at(0), QRect(120, base - 1020, 2400, 900)); // "EXIT" lowest
    // The hidden button takes no place: the next visible one sits right above "EXIT".
    EXPECT_EQ(out.left.at(2).top(), base - 2 * 1020);
    EXPECT_EQ(out.left.at(5).top(), base - 5 * 1020);
    // Five visible buttons reach up to 11100 - 5100 = 6000; the box of 600 with a gap of 60 then
    // starts at 5340.
    EXPECT_EQ(out.configuration, QRect(120, base - 5 * 1020 - 600 - 60, 2400, 600));
    EXPECT_TRUE(out.configurationVisible);
    EXPECT_EQ(out.tabs, QRect(120 + 2400 + 120, 120, 20000 - 2 * (2400 + 360), base - 120));
    // QRect::right() is one less than left plus width, hence the + 1: 2640 + 14480 + 120 = 17240.
    EXPECT_EQ(out.right.at(0).left(), out.tabs.right() + 1 + 120);
    EXPECT_EQ(out.right.at(5).top(), base - 6 * 1020);

    // The configuration box goes with the last left button.
    in.leftVisible[5] = false;
    EXPECT_FALSE(MainWindowLayout::arrange(in).configurationVisible);
}

TEST(HelpFile, PicksTheVersionedFileOfTheLanguage)
{
    QTemporaryDir tmp;
    const QString help = tmp.path() + QStringLiteral("/Help");
    TestFiles::write(help + QStringLiteral("/English/Manual 1.2.35.pdf"), "x");
    // Both names fit version 1.2.35; the form with the extra zero is preferred when both exist.
    TestFiles::write(help + QStringLiteral("/English/Manual 1.2.0.35.pdf"), "x");
    // No Italian folder: the English one serves.
    EXPECT_EQ(HelpFile::find(help, QStringLiteral("Italian"), QStringLiteral("1.2.35")),
              help + QStringLiteral("/English/Manual 1.2.0.35.pdf"));
    // Once the language has its own folder, its document is taken even without a version in the
    // name.
    TestFiles::write(help + QStringLiteral("/Italian/Guida.pdf"), "x");
    EXPECT_EQ(HelpFile::find(help, QStringLiteral("Italian"), QStringLiteral("1.2.35")),
              help + QStringLiteral("/Italian/Guida.pdf"));
    QFile::remove(help + QStringLiteral("/English/Manual 1.2.0.35.pdf"));
    EXPECT_EQ(HelpFile::find(help, QStringLiteral("English"), QStringLiteral("1.2.35")),
              help + QStringLiteral("/English/Manual 1.2.35.pdf"));
    // A missing help folder gives an empty string, not an error.
    EXPECT_TRUE(HelpFile::find(tmp.path() + QStringLiteral("/none"), QStringLiteral("English"), QStringLiteral("1.2.35"))
                    .isEmpty());
}
