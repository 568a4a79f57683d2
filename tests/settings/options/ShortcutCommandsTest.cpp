/*
 * Checks how commands are assigned to the function keys, first on ShortcutAssignment directly and
 * then through the Frm_ShortcutCommands dialog. The fixture writes a settings file with no
 * shortcut entries and loads it, so m_table starts from its default commands. Choices reach
 * m_table and the file on a successful save; a refused save leaves both as they were.
 * ScriptedMessageBox records the messages shown and supplies the queued answers, so no test waits
 * for a user.
 */
#include "settings/options/ShortcutAssignment.h"
#include "settings/options/ui/Frm_ShortcutCommands.h"
#include "outside/message_box/MessageBoxComponent.h"
#include "outside/shortcuts/ShortcutTable.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ShortcutDialog : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_path = m_dir.filePath(QStringLiteral("ZOR_Config.Ini"));
        TestFiles::write(m_path, "[Settings]\r\nFormName=Shop\r\n");
        ASSERT_TRUE(m_table.load(m_path));
    }

    // Reads the file into a new table, so a result from here shows what reached the disk and not
    // what m_table holds in memory.
    ShortcutTable fromDisk() const
    {
        ShortcutTable table;
        table.load(m_path);
        return table;
    }

    QTemporaryDir m_dir;
    QString m_path;
    ShortcutTable m_table;
    ScriptedMessageBox m_box;
};

const QString unableToSave = QStringLiteral("Unable to save data");

} // namespace

TEST_F(ShortcutDialog, SavedAssignmentRoundTripsThroughTheSettingsFile)
{
    ShortcutAssignment assignment(m_table);
    // Swap F1 and F2, give F12 "None" and F11 the command F12 had.
    assignment.setPosition(1, 1);
    // Keys count from 1 but list positions from 0, one below the command's number. Position 0 is
    // therefore command 1, which reads back as ShowHelp below.
    assignment.setPosition(2, 0);
    assignment.setPosition(11, 11);
    assignment.setPosition(12, ShortcutTable::None - 1);
    ASSERT_TRUE(assignment.saveTo(m_table));

    const ShortcutTable reread = fromDisk();
    EXPECT_EQ(reread, m_table);
    EXPECT_EQ(reread.command(1), ShortcutTable::DispenseFormula);
    EXPECT_EQ(reread.command(2), ShortcutTable::ShowHelp);
    EXPECT_EQ(reread.command(11), ShortcutTable::CapMaintenance);
    EXPECT_EQ(reread.command(12), ShortcutTable::None);
    // The rest of the settings file is left as it was.
    EXPECT_TRUE(TestFiles::read(m_path).contains("FormName=Shop"));
}

TEST_F(ShortcutDialog, TwoKeysOnOneCommandAreRefusedAndNothingIsWritten)
{
    const QByteArray before = TestFiles::read(m_path);
    Frm_ShortcutCommands dialog(m_table);
    dialog.show();
    // "None" on two keys is a duplicate like any other.
    dialog.cmb_Command[2]->setCurrentIndex(ShortcutTable::None - 1);
    // The combo boxes count from 0, so index 2 is F3 and index 5 is F6. F3 is the key looked up in
    // m_table afterwards to show that the refused choice did not get through.
    dialog.cmb_Command[5]->setCurrentIndex(ShortcutTable::None - 1);
    dialog.Cmd_Save->click();

    ASSERT_EQ(m_box.calls().size(), 1);
    EXPECT_EQ(m_box.calls()[0].text, unableToSave);
    EXPECT_EQ(m_box.calls()[0].title, QStringLiteral("Warning"));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(m_table.command(3), ShortcutTable::SelectFormulaTab);
    EXPECT_EQ(TestFiles::read(m_path), before);
}

TEST_F(ShortcutDialog, UntouchedDialogClosesWithoutAQuestion)
{
    const QByteArray before = TestFiles::read(m_path);
    Frm_ShortcutCommands dialog(m_table);
    dialog.show();
    EXPECT_FALSE(dialog.changed());
    dialog.Cmd_Undo->click();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(m_box.calls().isEmpty());
    EXPECT_EQ(TestFiles::read(m_path), before);
}

// Undo after a change asks "Save data?": each answer and what it leaves behind.
TEST_F(ShortcutDialog, UndoAfterAChangeAsksWhetherToSave)
{
    struct Case
    {
        const char *name;
        int answer;
        bool duplicate;
        bool staysOpen;
        // The command F1 must have in the file afterwards: ShowHelp if nothing was saved, Login if
        // the change was.
        qint16 f1After;
        int messages;
    };
    const Case cases[] = {
        {"cancel keeps the dialog open", MsgResult::Cancel, false, true, ShortcutTable::ShowHelp, 1},
        {"no discards the change", MsgResult::No, false, false, ShortcutTable::ShowHelp, 1},
        {"yes saves a valid change", MsgResult::Yes, false, false, ShortcutTable::Login, 1},
        {"yes refuses an invalid change", MsgResult::Yes, true, true, ShortcutTable::ShowHelp, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // The "yes" round that saves changes both the file and m_table, so each round restores
        // them and clears the recorded messages before it opens a dialog.
        TestFiles::write(m_path, "[Settings]\r\nFormName=Shop\r\n");
        ASSERT_TRUE(m_table.load(m_path));
        m_box.clear();
        Frm_ShortcutCommands dialog(m_table);
        dialog.show();
        dialog.cmb_Command[0]->setCurrentIndex(ShortcutTable::Login - 1);
        // F7 had "Login": give it F1's old command so the assignment stays valid, or not.
        dialog.cmb_Command[6]->setCurrentIndex(c.duplicate ? ShortcutTable::Login - 1 : ShortcutTable::ShowHelp - 1);
        // The answer has to be queued before the click, because the question is asked and answered
        // inside it.
        m_box.queueAnswer(c.answer);
        dialog.Cmd_Undo->click();

        ASSERT_EQ(m_box.calls().size(), c.messages);
        EXPECT_EQ(m_box.calls()[0].text, QStringLiteral("Save data?"));
        EXPECT_EQ(m_box.calls()[0].title, QStringLiteral("Confirm"));
        EXPECT_EQ(m_box.calls()[0].style, MsgStyle::YesNoCancel);
        // A second message appears in the duplicate round alone: F1 and F7 both hold Login, so
        // answering yes leads to the refusal and the dialog stays open.
        if (c.messages > 1) {
            EXPECT_EQ(m_box.calls()[1].text, unableToSave);
        }
        EXPECT_EQ(dialog.isVisible(), c.staysOpen);
        EXPECT_EQ(fromDisk().command(1), c.f1After);
        // Two of the four rounds leave the dialog open; hide() takes it down without a close
        // event.
        dialog.hide();
    }
}
