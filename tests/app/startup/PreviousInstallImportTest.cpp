/*
 * Runs the import of an earlier installation on real folders in a temporary directory, with a
 * scripted message box in place of the user. A test builds the old tree with oldFile(), queues the
 * answers it needs, and calls run() on an object from makeImport(). The outcome is read from the
 * return value, the recorded box calls and the files on both sides. SetUp() creates the shared and
 * main folders but not the old one, so a test that never calls oldFile() has nothing to import.
 */
#include "app/startup/PreviousInstallImport.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ImportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Only shared ends in a slash: relative names are appended to it directly, while main and
        // old need a leading slash.
        shared = root.filePath(QStringLiteral("shared/"));
        main = root.filePath(QStringLiteral("data/MAIN"));
        old = root.filePath(QStringLiteral("old/ZOR_Software"));
        QDir().mkpath(shared);
        QDir().mkpath(main);
    }
    PreviousInstallImport makeImport()
    {
        // The first candidate is never created, so finding the old folder also shows that the
        // search goes on past a missing one.
        PreviousInstallImport import(shared, main);
        import.setCandidates({root.filePath(QStringLiteral("missing")), old});
        return import;
    }
    void oldFile(const QString &relative, const QByteArray &content = "x")
    {
        TestFiles::write(old + QLatin1Char('/') + relative, content);
    }

    QTemporaryDir root;
    QString shared, main, old;
};

TEST_F(ImportTest, NoOldInstallationAsksNothing)
{
    ScriptedMessageBox box;
    EXPECT_FALSE(makeImport().run());
    EXPECT_TRUE(box.calls().isEmpty());
}

TEST_F(ImportTest, YesCopiesEveryFolderAndSetsTheOldOnesAside)
{
    oldFile(QStringLiteral("AppData/ZOR_Config.Ini"), "[Settings]\r\nLanguage=Italian\r\n");
    oldFile(QStringLiteral("DB/STD/Main.db"));
    oldFile(QStringLiteral("Custom/CustomData.db"));
    oldFile(QStringLiteral("Driver/Data/Settings/tanks.ini"));
    oldFile(QStringLiteral("Image/Custom.nim"));
    QDir().mkpath(shared + QStringLiteral("DB/STD")); // the name "STD" is taken here
    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::Yes);

    EXPECT_TRUE(makeImport().run());

    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls()[0].text, QStringLiteral("Data exported from a previous version detected, do you want to import them?"));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Update data"));
    EXPECT_EQ(box.calls()[0].style, 35);
    EXPECT_EQ(TestFiles::read(main + QStringLiteral("/AppData/ZOR_Config.Ini")), QByteArray("[Settings]\r\nLanguage=Italian\r\n"));
    // STD is taken in the shared folder, so the old database arrives beside it as STD_1 instead of
    // being merged into it.
    EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral("DB/STD_1/Main.db")));
    // The old folder had a standard database: custom formulas go under its new name.
    EXPECT_TRUE(QFileInfo::exists(main + QStringLiteral("/Custom/STD_1/CustomData.db")));
    // Driver/Data arrives as Driver/TESSA; the path below it stays the same.
    EXPECT_TRUE(QFileInfo::exists(shared + QStringLiteral("Driver/TESSA/Settings/tanks.ini")));
    EXPECT_TRUE(QFileInfo::exists(main + QStringLiteral("/Image/Custom.nim")));
    // The old folders are renamed where they stand, not deleted, and the suffix goes on the
    // imported folder itself: DB/STD becomes DB/STD_back1, not DB_back1/STD.
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/AppData_back1/ZOR_Config.Ini")));
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral("/AppData")));
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/DB/STD_back1/Main.db")));
}

TEST_F(ImportTest, CustomFolderWithoutOldStandardDatabaseGoesToCustomDirectly)
{
    oldFile(QStringLiteral("Custom/CustomData.db"));
    ScriptedMessageBox box;
    EXPECT_TRUE(makeImport().run());
    // With no DB/STD in the old tree there is no new database name to file the formulas under, so
    // no STD_1 level appears in the path.
    EXPECT_TRUE(QFileInfo::exists(main + QStringLiteral("/Custom/CustomData.db")));
}

TEST_F(ImportTest, NoRenamesWithoutCopyAndDoesNotAskAgain)
{
    oldFile(QStringLiteral("Layout/StandardLabel.INI"));
    QDir().mkpath(old + QStringLiteral("/Layout_back1")); // taken: the next number is used
    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::No);
    EXPECT_FALSE(makeImport().run());
    EXPECT_FALSE(QFileInfo::exists(shared + QStringLiteral("Layout")));
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/Layout_back2/StandardLabel.INI")));

    // This run uses a new object, so whatever keeps the question from coming back must be on disk:
    // Layout now carries a backup name.
    EXPECT_FALSE(makeImport().run());
    EXPECT_EQ(box.calls().size(), 1);
}

TEST_F(ImportTest, CancelChangesNothingAndAsksAgain)
{
    oldFile(QStringLiteral("Report/Report.db"));
    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(makeImport().run());
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/Report/Report.db")));
    // Cancel left Report under its own name, so the next run finds it and needs a second answer:
    // two runs, two calls.
    box.queueAnswer(MsgResult::Cancel);
    EXPECT_FALSE(makeImport().run());
    EXPECT_EQ(box.calls().size(), 2);
}

TEST_F(ImportTest, FailureAfterTheAnswerIsShownWithItsNumberAndImportsNothing)
{
    oldFile(QStringLiteral("ExtFormats/a.fmt"));
    // A file where the destination folder must be created.
    TestFiles::write(shared + QStringLiteral("ExtFormats"), "not a folder");
    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::Yes);
    EXPECT_FALSE(makeImport().run());
    // Call 0 is the question and call 1 the failure, whose title is the error number.
    ASSERT_EQ(box.calls().size(), 2);
    EXPECT_EQ(box.calls()[1].title, QStringLiteral("76"));
    EXPECT_EQ(box.calls()[1].style, 16);
}

// Old folders that cannot be renamed (read-only, another owner) would be imported again at
// every start, each time over what the station has changed since.
TEST_F(ImportTest, OldInstallationThatCannotBeSetAsideIsNotOffered)
{
    oldFile(QStringLiteral("AppData/ZOR_Config.Ini"), "[Settings]\r\nLanguage=Italian\r\n");
    oldFile(QStringLiteral("Report/Report.db"));
    TestFiles::write(main + QStringLiteral("/AppData/ZOR_Config.Ini"), "[Settings]\r\nLanguage=English\r\n");
    const QString locked = old + QStringLiteral("/Report");
    PreviousInstallImport import = makeImport();
    import.setRenamer([&](const QString &from, const QString &to) {
        // Only Report refuses to be renamed while AppData would allow it, so one locked folder
        // must be enough to withhold the offer.
        return QDir::cleanPath(from) != locked && QDir().rename(from, to);
    });
    ScriptedMessageBox box;
    box.queueAnswer(MsgResult::Yes);

    EXPECT_FALSE(import.run());
    // No call at all means the lock is noticed before the question, and the queued Yes stays
    // unused.
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_EQ(TestFiles::read(main + QStringLiteral("/AppData/ZOR_Config.Ini")),
              QByteArray("[Settings]\r\nLanguage=English\r\n"));
    EXPECT_TRUE(QFileInfo::exists(old + QStringLiteral("/AppData/ZOR_Config.Ini")));
    // AppData can be renamed, yet it must end under its own name, so that no half of the
    // installation is left set aside.
    EXPECT_FALSE(QFileInfo::exists(old + QStringLiteral("/AppData_back1")));
}

} // namespace
