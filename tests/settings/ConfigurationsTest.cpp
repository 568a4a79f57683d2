/*
 * Runs the list of named configurations against real files in a temporary folder. A test usually
 * writes the list file byte for byte, loads it into m_list, changes the list through its methods,
 * and then looks at the raw text on disk or at a second list loaded from the same folders. Folders
 * have to be set before loading, and loading comes before any change. Besides the list, the tests
 * cover the files that belong to a configuration: a settings file and a custom folder that
 * prepareFiles copies from the ordinary ones when they are absent.
 */
#include "settings/Class_Configurations.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// googletest builds a new fixture for each test, so each one gets its own temporary folder and an
// empty m_list, and no file carries over to the next.
class Configurations : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so nothing is written to
        // paths built on a folder that could not be made.
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(appData());
        // Both parameters are folder paths of the same type, so a swap would compile: AppData goes
        // first, the main folder second.
        m_list.setFolders(appData(), mainPath());
    }

    QString mainPath() const { return m_dir.path() + QStringLiteral("/MAIN"); }
    QString appData() const { return mainPath() + QStringLiteral("/AppData"); }
    QString listFile() const { return appData() + QStringLiteral("/ZOR_Configurations.INI"); }
    QString listText() const { return QString::fromUtf8(TestFiles::read(listFile())); }
    void writeList(const QByteArray &bytes) const { TestFiles::write(listFile(), bytes); }

    // Loads into a separate object, so what it returns comes from the disk and not from the memory
    // of m_list.
    Class_Configurations reloaded() const
    {
        Class_Configurations other;
        other.setFolders(appData(), mainPath());
        other.LoadFromINI();
        return other;
    }

    QStringList names(const Class_Configurations &list) const
    {
        QStringList out;
        // Configurations are numbered from 1, so the loop runs from 1 up to and including Count().
        for (int n = 1; n <= list.Count(); ++n)
            out << list.Item(n).Description;
        return out;
    }

    QTemporaryDir m_dir;
    Class_Configurations m_list;
};

// Ends with a line break so that a test can append a further section directly. StartOnLastUsed is
// left out, which makes the lists loaded from it start with that option off.
const QByteArray threeConfigurations = "[General]\r\nN=3\r\nbSettings=1\r\nbCustom=0\r\nIndexSelected=1\r\n"
                                       "[C1]\r\nDescription=Counter\r\n[C2]\r\nDescription=Industry\r\n"
                                       "[C3]\r\nDescription=Wood\r\n";

} // namespace

TEST_F(Configurations, AFreshStationHasOneConfiguration)
{
    // SetUp made the folder but no list file, so these are the values used when there is nothing
    // to read. Configuration 1 has the plain file and folder names; higher numbers get a suffix
    // such as _2.
    m_list.LoadFromINI();
    ASSERT_EQ(m_list.Count(), 1);
    EXPECT_EQ(m_list.Item(1).Description, QStringLiteral("Configuration1"));
    EXPECT_EQ(m_list.Item(1).Index, 1);
    EXPECT_TRUE(m_list.bSettings);
    EXPECT_FALSE(m_list.bCustom);
    EXPECT_EQ(m_list.active(), 1);
    EXPECT_EQ(m_list.settingsFile(1), appData() + QStringLiteral("/ZOR_Config.Ini"));
    EXPECT_EQ(m_list.customFolder(1), mainPath() + QStringLiteral("/Custom"));
}

// Whatever the file holds, the station starts with 1..MaxCount configurations and a chosen
// one among them.
TEST_F(Configurations, DamagedListFilesReadAsFarAsTheyMakeSense)
{
    struct Case
    {
        const char *name;
        QByteArray file;
        int count;
        int active;
        // Name expected at number 2. Rows with a count of 1 expect an empty one, so Item has to
        // answer a number beyond the count with an empty Description.
        const char *second;
    };
    // N=50 without sections gives MaxCount entries with made-up names, while N=99999999 without
    // sections gives one. A chosen number of 9 out of 2 falls back to 1, but 2 out of 2 is kept
    // although the file breaks off. The junk row passes its length because its first byte is zero
    // and the text would otherwise end there.
    const Case cases[] = {
        {"count not a number", "[General]\r\nN=three\r\n[C1]\r\nDescription=A\r\n", 1, 1, ""},
        {"negative count", "[General]\r\nN=-4\r\n", 1, 1, ""},
        // A count beyond any list the station makes is damage: the list is the sections the
        // file holds, not MaxCount made-up names (nor two billion names read and dropped).
        {"huge count", "[General]\r\nN=99999999\r\n", 1, 1, ""},
        {"huge count with sections", "[General]\r\nN=2000000000\r\n[C1]\r\nDescription=A\r\n[C2]\r\nDescription=B\r\n"
                                     "[C3]\r\nDescription=C\r\n", 3, 1, "B"},
        {"largest count taken as written", "[General]\r\nN=50\r\n", Class_Configurations::MaxCount, 1, "Configuration2"},
        {"chosen beyond the count", "[General]\r\nN=2\r\nIndexSelected=9\r\n", 2, 1, "Configuration2"},
        {"truncated in a section", "[General]\r\nN=2\r\nIndexSelected=2\r\n[C1]\r\nDescription=A\r\n[C2", 2, 2,
         "Configuration2"},
        {"blank name", "[General]\r\nN=2\r\n[C2]\r\nDescription=   \r\n", 2, 1, "Configuration2"},
        {"binary junk", QByteArray("\x00\xff\xfe[General\x00N=5", 16), 1, 1, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        writeList(c.file);
        // The same object is loaded for each row, so loading must replace the old list: the row
        // with 2 entries comes right after the one with MaxCount.
        m_list.LoadFromINI();
        EXPECT_EQ(m_list.Count(), c.count);
        EXPECT_EQ(m_list.active(), c.active);
        EXPECT_EQ(m_list.Item(2).Description, QString::fromLatin1(c.second));
    }
}

TEST_F(Configurations, TheListRoundTripsAndKeepsTheConfigurationInUse)
{
    // N stays 3, so the fourth section is in the file but outside the list. Saving has to leave it
    // there without taking it in.
    writeList(threeConfigurations + "[C4]\r\nDescription=Left behind\r\n");
    m_list.LoadFromINI();
    ASSERT_EQ(names(m_list), (QStringList{QStringLiteral("Counter"), QStringLiteral("Industry"), QStringLiteral("Wood")}));
    m_list.setActive(3);
    // A right click for the menu moves IndexSelected, not the configuration in use.
    m_list.IndexSelected = 2;
    m_list.bCustom = true;
    ASSERT_TRUE(m_list.SaveOnINI());

    const QString text = listText();
    // The next start is on configuration 1, whichever is in use.
    EXPECT_TRUE(text.contains(QStringLiteral("IndexSelected=1")));
    // The key is written only while the option is on; off is told by its absence.
    EXPECT_FALSE(text.contains(QStringLiteral("StartOnLastUsed")));
    // A flag that is on can stand in the file as -1 or as 1. Both must read as true, which the
    // reload below checks for bCustom.
    EXPECT_TRUE(text.contains(QStringLiteral("bCustom=-1")));
    EXPECT_TRUE(text.contains(QStringLiteral("bSettings=1")));
    EXPECT_TRUE(text.contains(QStringLiteral("Left behind"))) << "sections beyond the count stay";
    Class_Configurations again = reloaded();
    EXPECT_EQ(names(again), names(m_list));
    EXPECT_EQ(again.active(), 1);
    EXPECT_TRUE(again.bCustom);

    // A station that asks to remember its choice keeps the configuration in use.
    m_list.StartOnLastUsed = true;
    ASSERT_TRUE(m_list.SaveOnINI());
    // The saved number is the configuration in use, 3, and not the 2 still held in IndexSelected.
    EXPECT_TRUE(listText().contains(QStringLiteral("IndexSelected=3")));
    again = reloaded();
    EXPECT_EQ(again.active(), 3);
    EXPECT_TRUE(again.StartOnLastUsed);
}

TEST_F(Configurations, NamesMustBeNewAndOnOneLine)
{
    writeList(threeConfigurations);
    m_list.LoadFromINI();
    using Check = Class_Configurations::NameCheck;
    EXPECT_EQ(m_list.checkName(QStringLiteral("  ")), Check::Empty);
    // Names are compared without outer spaces and without regard to case, so " wood " meets
    // "Wood".
    EXPECT_EQ(m_list.checkName(QStringLiteral(" wood ")), Check::Used);
    // The second argument is the number of the configuration being renamed, which is left out of
    // the comparison.
    EXPECT_EQ(m_list.checkName(QStringLiteral("Wood"), 3), Check::Ok) << "a configuration keeps its own name";
    EXPECT_FALSE(m_list.addNamed(QStringLiteral("INDUSTRY")));
    EXPECT_FALSE(m_list.rename(1, QStringLiteral("Wood")));
    EXPECT_FALSE(m_list.addNamed(QString()));
    EXPECT_EQ(m_list.Count(), 3);

    // Written as it stands, this name would put a second [General] with N=40 into the list file.
    // Each line break becomes one space, which keeps the name on its own line.
    ASSERT_TRUE(m_list.addNamed(QStringLiteral("Metal\r\n[General]\r\nN=40")));
    EXPECT_EQ(m_list.Item(4).Description, QStringLiteral("Metal [General] N=40"));
    EXPECT_EQ(m_list.Item(4).Index, 4);
    ASSERT_TRUE(m_list.rename(2, QStringLiteral("Industrial")));
    // There is no SaveOnINI call in this test: addNamed and rename have to write the file
    // themselves.
    const Class_Configurations again = reloaded();
    EXPECT_EQ(names(again), (QStringList{QStringLiteral("Counter"), QStringLiteral("Industrial"), QStringLiteral("Wood"), QStringLiteral("Metal [General] N=40")}));
}

TEST_F(Configurations, OnlyTheLastConfigurationNotInUseCanBeRemoved)
{
    writeList(threeConfigurations);
    m_list.LoadFromINI();
    m_list.setActive(2);
    // With three configurations and 2 in use, number 1 is free but not last. Only 3 meets both
    // conditions.
    EXPECT_FALSE(m_list.canRemove(1));
    EXPECT_FALSE(m_list.canRemove(2)) << "in use and not last";
    EXPECT_TRUE(m_list.canRemove(3));
    m_list.setActive(3);
    EXPECT_FALSE(m_list.removeLast()) << "in use";
    m_list.setActive(1);

    // Its settings file stays on disk and a configuration added later under the same number
    // finds it again.
    TestFiles::write(m_list.settingsFile(3), "[Settings]\r\nFormName=Wood shop\r\n");
    ASSERT_TRUE(m_list.removeLast());
    EXPECT_EQ(reloaded().Count(), 2);
    EXPECT_TRUE(QFileInfo::exists(appData() + QStringLiteral("/ZOR_Config.Ini_3")));
    ASSERT_TRUE(m_list.addNamed(QStringLiteral("Wood again")));
    EXPECT_EQ(m_list.settingsFile(3), appData() + QStringLiteral("/ZOR_Config.Ini_3"));
    // The file of number 3 is already there, so prepareFiles succeeds without copying, and the old
    // contents must survive.
    EXPECT_TRUE(m_list.prepareFiles(3));
    EXPECT_EQ(TestFiles::read(m_list.settingsFile(3)), QByteArray("[Settings]\r\nFormName=Wood shop\r\n"));

    m_list.Remove_All();
    m_list.Add({QStringLiteral("Only"), 1});
    EXPECT_FALSE(m_list.canRemove(1));
    EXPECT_FALSE(m_list.removeLast()) << "the first one stays";
    EXPECT_EQ(m_list.Count(), 1);
}

TEST_F(Configurations, FirstSelectionCopiesTheOrdinaryFiles)
{
    writeList(threeConfigurations);
    m_list.LoadFromINI();
    TestFiles::write(appData() + QStringLiteral("/ZOR_Config.Ini"), "[Settings]\r\nFormName=Main shop\r\n");
    // The database lies one folder deeper, so the copy has to take subfolders along.
    TestFiles::write(mainPath() + QStringLiteral("/Custom/Shop/CustomData.db"), "custom formulas");

    // Without a custom database per configuration only the settings file is copied.
    ASSERT_TRUE(m_list.prepareFiles(2));
    EXPECT_EQ(TestFiles::read(appData() + QStringLiteral("/ZOR_Config.Ini_2")),
              QByteArray("[Settings]\r\nFormName=Main shop\r\n"));
    EXPECT_EQ(m_list.customFolder(2), mainPath() + QStringLiteral("/Custom"));
    EXPECT_FALSE(QFileInfo::exists(mainPath() + QStringLiteral("/Custom_2")));

    m_list.bCustom = true;
    // The settings file exists from the first call but the custom folder does not: each of the two
    // is judged by itself, so turning bCustom on later still brings the folder.
    ASSERT_TRUE(m_list.prepareFiles(2));
    EXPECT_EQ(m_list.customFolder(2), mainPath() + QStringLiteral("/Custom_2"));
    EXPECT_EQ(TestFiles::read(mainPath() + QStringLiteral("/Custom_2/Shop/CustomData.db")), QByteArray("custom formulas"));

    // Later changes go only to the configuration's own files.
    TestFiles::write(appData() + QStringLiteral("/ZOR_Config.Ini_2"), "[Settings]\r\nFormName=Second\r\n");
    TestFiles::write(mainPath() + QStringLiteral("/Custom/Shop/CustomData.db"), "changed");
    ASSERT_TRUE(m_list.prepareFiles(2));
    EXPECT_EQ(TestFiles::read(appData() + QStringLiteral("/ZOR_Config.Ini_2")),
              QByteArray("[Settings]\r\nFormName=Second\r\n"));
    EXPECT_EQ(TestFiles::read(mainPath() + QStringLiteral("/Custom_2/Shop/CustomData.db")), QByteArray("custom formulas"));
    EXPECT_EQ(TestFiles::read(appData() + QStringLiteral("/ZOR_Config.Ini")), QByteArray("[Settings]\r\nFormName=Main shop\r\n"));
}

TEST_F(Configurations, AFailedCopyIsReportedAndLeavesNoSettingsFile)
{
    writeList(threeConfigurations);
    m_list.LoadFromINI();
    TestFiles::write(appData() + QStringLiteral("/ZOR_Config.Ini"), "[Settings]\r\n");
    // Something in the way of the copy's temporary name.
    TestFiles::write(appData() + QStringLiteral("/ZOR_Config.Ini_3.partial/blocker"), "");
    // The blocker file turns the temporary name into a folder, so no file can be created there and
    // the copy fails before it reaches the final name.
    QString error;
    EXPECT_FALSE(m_list.prepareFiles(3, &error));
    // The message names the file that was wanted, not the temporary one.
    EXPECT_TRUE(error.endsWith(QStringLiteral("ZOR_Config.Ini_3"))) << error.toStdString();
    // A file under the final name counts as prepared and is not copied again, so a half-made one
    // would be kept for good.
    EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/ZOR_Config.Ini_3")));
}

// A change the list file cannot take leaves the list as it was, in the station as on the disk;
// a change that is saved writes the whole list.
TEST_F(Configurations, AChangeTheFileCannotTakeLeavesTheListAsItWas)
{
    // Without its bSettings line the file leaves the flag at its default. Finding bSettings=1
    // after the rename proves that the whole list was written, not just the changed name.
    writeList(QByteArray(threeConfigurations).replace("bSettings=1\r\n", ""));
    m_list.LoadFromINI();
    m_list.IndexSelected = 3;
    ASSERT_TRUE(m_list.rename(1, QStringLiteral("Front counter")));
    EXPECT_EQ(names(reloaded()), (QStringList{QStringLiteral("Front counter"), QStringLiteral("Industry"), QStringLiteral("Wood")}));
    EXPECT_TRUE(listText().contains(QStringLiteral("bSettings=1")));
    EXPECT_FALSE(m_list.rename(0, QStringLiteral("Nowhere")));
    EXPECT_FALSE(m_list.rename(4, QStringLiteral("Nowhere")));

    // The list file's place is taken by a folder: nothing can be saved.
    ASSERT_TRUE(QFile::remove(listFile()));
    // A folder under the file's name makes writing fail whatever rights the user running the tests
    // has.
    ASSERT_TRUE(QDir().mkpath(listFile()));
    const QStringList before = names(m_list);
    QString error;
    EXPECT_FALSE(m_list.addNamed(QStringLiteral("Metal"), &error));
    EXPECT_FALSE(m_list.rename(2, QStringLiteral("Industrial"), &error));
    // Number 3 is last and not in use, so removal is allowed and fails only on saving. The entry
    // and the selection on it must both come back.
    EXPECT_FALSE(m_list.removeLast(&error));
    EXPECT_EQ(names(m_list), before);
    EXPECT_EQ(m_list.IndexSelected, 3);
    ASSERT_TRUE(QDir(listFile()).removeRecursively());

    // The selection of a removed configuration goes back to the one in use.
    ASSERT_TRUE(m_list.removeLast());
    // Number 3 was selected and is gone, so the selection moves to the configuration in use, here
    // 1.
    EXPECT_EQ(m_list.IndexSelected, m_list.active());
    EXPECT_FALSE(m_list.prepareFiles(0));
    EXPECT_FALSE(m_list.prepareFiles(m_list.Count() + 1));
}

// What an interrupted copy left under its temporary names is replaced by a whole copy.
TEST_F(Configurations, TheLeftoversOfAnInterruptedCopyAreReplaced)
{
    writeList(threeConfigurations);
    m_list.LoadFromINI();
    m_list.bCustom = true;
    TestFiles::write(appData() + QStringLiteral("/ZOR_Config.Ini"), "[Settings]\r\nFormName=Main shop\r\n");
    TestFiles::write(mainPath() + QStringLiteral("/Custom/CustomData.db"), "custom formulas");
    // The final names are still absent, so prepareFiles copies again. It must neither append to
    // the cut text nor take it for the finished file.
    TestFiles::write(appData() + QStringLiteral("/ZOR_Config.Ini_2.partial"), "[Settings]\r\nForm");
    TestFiles::write(mainPath() + QStringLiteral("/Custom_2.partial/CustomData.db"), "custom");
    ASSERT_TRUE(m_list.prepareFiles(2));
    EXPECT_EQ(TestFiles::read(appData() + QStringLiteral("/ZOR_Config.Ini_2")), QByteArray("[Settings]\r\nFormName=Main shop\r\n"));
    EXPECT_EQ(TestFiles::read(mainPath() + QStringLiteral("/Custom_2/CustomData.db")), QByteArray("custom formulas"));
    // Success leaves nothing under the temporary names, neither the file nor the folder.
    EXPECT_FALSE(QFileInfo::exists(appData() + QStringLiteral("/ZOR_Config.Ini_2.partial")));
    EXPECT_FALSE(QFileInfo::exists(mainPath() + QStringLiteral("/Custom_2.partial")));
}
