/*
 * Checks the table that ties function keys 1 to 12 to command numbers: its defaults, single edits,
 * and its way through an Ini file. The file tests write an Ini into a temporary folder, load it
 * and read the result with command() or compare whole tables, a newly built ShortcutTable standing
 * for the defaults. save() takes no path: it writes back to the file given to load(), so a load
 * has to come first.
 */
#include "outside/shortcuts/ShortcutTable.h"
#include "outside/utilities/IniFile.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(ShortcutTable, DefaultsGiveEveryKeyItsOwnCommand)
{
    const ShortcutTable table;
    for (int key = 1; key <= ShortcutTable::KeyCount; ++key)
        EXPECT_EQ(table.command(key), key);
    EXPECT_EQ(table.command(0), ShortcutTable::None);
    EXPECT_EQ(table.command(13), ShortcutTable::None);
}

TEST(ShortcutTable, SetCommandRefusesWhatIsNotAKeyOrCommand)
{
    struct Case { int key; qint16 command; bool accepted; };
    // Keys run from 1 to 12 and commands from 1 to 14. None is 14, so clearing a key means setting
    // 14, while 0 is refused.
    for (const Case &c : {Case{1, 14, true}, Case{12, 1, true}, Case{0, 3, false}, Case{13, 3, false},
                          Case{5, 0, false}, Case{5, 15, false}, Case{5, -1, false}}) {
        ShortcutTable table;
        EXPECT_EQ(table.setCommand(c.key, c.command), c.accepted) << c.key << " " << c.command;
        if (c.accepted)
            EXPECT_EQ(table.command(c.key), c.command);
        else
            EXPECT_EQ(table, ShortcutTable());
    }
}

TEST(ShortcutTable, SaveAndLoadRoundTripKeepingTheRestOfTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZOR_Config.Ini"));
    TestFiles::write(path, "; settings\r\n[Settings]\r\nFormName=Shop\r\n[Shortcut]\r\nf3=7\r\nNote=mine\r\n");

    ShortcutTable table;
    ASSERT_TRUE(table.load(path));
    EXPECT_EQ(table.command(3), ShortcutTable::Login) << "key names compare without case";
    table.setCommand(1, ShortcutTable::None);
    table.setCommand(12, ShortcutTable::SelectQueueTab);
    ASSERT_TRUE(table.save());

    const QByteArray saved = TestFiles::read(path);
    // The f3 line keeps its spelling and place, and keys the file lacked are added after the
    // section's last line.
    EXPECT_TRUE(saved.startsWith("; settings\r\n[Settings]\r\nFormName=Shop\r\n[Shortcut]\r\nf3=7\r\nNote=mine\r\nF1=14\r\n"));
    EXPECT_TRUE(saved.endsWith("F12=13\r\n"));

    ShortcutTable again;
    ASSERT_TRUE(again.load(path));
    EXPECT_EQ(again, table);
}

TEST(ShortcutTable, LoadTakesDefaultsForMissingKeysAndKeepsOnDamage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("ZOR_Config.Ini"));
    TestFiles::write(path, "[Shortcut]\nF1=9\nF2=x\nF3=15\nF4=\n");

    ShortcutTable table;
    // Moved off their defaults so that a kept value (11) differs from a default (5).
    table.setCommand(2, 11);
    table.setCommand(5, 11);
    ASSERT_TRUE(table.load(path));
    EXPECT_EQ(table.command(1), 9);
    EXPECT_EQ(table.command(2), 11) << "damaged: keeps what it had";
    EXPECT_EQ(table.command(3), 3);
    EXPECT_EQ(table.command(4), 4);
    EXPECT_EQ(table.command(5), 5) << "missing: the default";

    // A missing file counts as a successful load of the defaults, so F1 loses its 9.
    ASSERT_TRUE(table.load(dir.filePath(QStringLiteral("missing.Ini"))));
    EXPECT_EQ(table, ShortcutTable());

    // Exists but cannot be read: nothing changes, nothing is overwritten.
    const QString folder = dir.filePath(QStringLiteral("folder.Ini"));
    QDir().mkpath(folder);
    // Differs from the default 1, so a fall back to defaults would show.
    table.setCommand(1, 2);
    EXPECT_FALSE(table.load(folder));
    EXPECT_EQ(table.command(1), 2);
    EXPECT_FALSE(table.save());
}

TEST(ShortcutTable, DialogTexts)
{
    EXPECT_EQ(ShortcutTable::keyName(12), QStringLiteral("F12"));
    EXPECT_EQ(ShortcutTable::commandTextId(ShortcutTable::PrintLabel), 191);
    EXPECT_EQ(ShortcutTable::commandDefaultText(ShortcutTable::None), QStringLiteral("None"));
    EXPECT_EQ(ShortcutTable::commandTextId(0), 0);
}
