/*
 * Exercises the store information, custom colour and automatic backup dialogs, along with the form
 * logic behind the last one. Each dialog edits its own working values and hands them over on its
 * Ok or Save button, while Undo drops them. What differs is how far the values travel: the store
 * dialog stops at Class_Config, the backup dialog also writes the settings file, and the colour
 * editor changes the caller's pair. Nested colour and folder pickers are answered by a handler set
 * on ModalSeam.
 */
#include "settings/options/AutoBackupForm.h"
#include "settings/options/ui/Frm_AutomaticBackupSettings.h"
#include "settings/options/ui/Frm_StoreInformation.h"
#include "settings/options/ui/frmCustomColor.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "settings/Class_Config.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class SmallDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The Local folder must exist before Store.Ini can be written into it. The main settings
        // file is deliberately absent from this setup: BackupSettingsUndoWritesNothing takes its
        // absence as proof that nothing was saved.
        QDir().mkpath(m_dir.filePath(QStringLiteral("Local")));
        ConfigPaths paths;
        paths.IniPath = m_dir.filePath(QStringLiteral("ZOR_Config.Ini"));
        paths.StoreIniPath = m_dir.filePath(QStringLiteral("Local/Store.Ini"));
        paths.SharedDataPath = m_dir.path() + QLatin1Char('/');
        TestFiles::write(paths.StoreIniPath, "[Information]\r\nStoreNumber=0042\r\nStoreName=Colorificio\r\n");
        m_config.setPaths(paths);
        m_config.LoadFromINI();
    }
    // The handler is set through a static call and would outlast the test, so it is reset here to
    // keep one test's answers out of the next.
    void TearDown() override { ModalSeam::setHandler({}); }

    QString settingsFile() const { return QString::fromUtf8(TestFiles::read(m_config.paths().IniPath)); }
    QString storeFile() const { return QString::fromUtf8(TestFiles::read(m_config.paths().StoreIniPath)); }

    QTemporaryDir m_dir;
    Class_Config m_config;
    ScriptedMessageBox m_box;
};

} // namespace

TEST_F(SmallDialogs, StoreNumberTakesFourCharactersAndOkLeavesStoreIniToTheNextSave)
{
    Frm_StoreInformation dialog(m_config);
    EXPECT_EQ(dialog.txtStoreNumber->Text(), QStringLiteral("0042"));
    EXPECT_EQ(dialog.txtStoreName->Text(), QStringLiteral("Colorificio"));
    auto *number = qobject_cast<QLineEdit *>(dialog.txtStoreNumber->innerTextBox());
    ASSERT_NE(number, nullptr);
    number->clear();
    // The digits are sent as key presses to the inner line edit, as a user would type them. The
    // field stops at four characters, so "123456" leaves "1234".
    QTest::keyClicks(number, QStringLiteral("123456"));
    EXPECT_EQ(dialog.txtStoreNumber->Text(), QStringLiteral("1234"));
    dialog.txtStoreName->setText(QStringLiteral("Vernici Rossi"));
    // The boxes count from 0 and the settings from 1, so index 4 ends up in StoreAdditionalInfo5.
    dialog.txtAddtional[4]->setText(QStringLiteral("P.IVA 01234567890"));
    const QString storeBefore = storeFile();
    dialog.Cmd_Ok->click();

    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(m_config.StoreNumber, QStringLiteral("1234"));
    EXPECT_EQ(m_config.StoreName, QStringLiteral("Vernici Rossi"));
    EXPECT_EQ(m_config.StoreAdditionalInfo5, QStringLiteral("P.IVA 01234567890"));
    // Ok updates m_config in memory only. Store.Ini keeps its old bytes until SaveOnINI runs, so a
    // caller that wants the change on disk has to save it.
    EXPECT_EQ(storeFile(), storeBefore);
    m_config.SaveOnINI();
    EXPECT_TRUE(storeFile().contains(QStringLiteral("StoreNumber=1234")));
}

TEST_F(SmallDialogs, StoreUndoKeepsTheSettings)
{
    Frm_StoreInformation dialog(m_config);
    dialog.txtStoreLocation->setText(QStringLiteral("Modena"));
    dialog.Cmd_Undo->click();
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    EXPECT_TRUE(m_config.StoreLocation.isEmpty());
}

TEST_F(SmallDialogs, ColourEditorChangesThePairOnlyOnOk)
{
    ColourPair pair{0x000000FF, 0x00FFFF00};
    const ColourPair original = pair;
    // Stands in for the user in the colour picker. It stays in force for the first two editors
    // below, and any dialog that isn't a QColorDialog is rejected.
    ModalSeam::setHandler([](QDialog &dialog) {
        auto *picker = qobject_cast<QColorDialog *>(&dialog);
        if (!picker)
            return int(QDialog::Rejected);
        picker->setCurrentColor(QColor(0x10, 0x20, 0x30));
        return int(QDialog::Accepted);
    });
    {
        frmCustomColor editor(pair);
        editor.lblForeColor->click();
        // Red sits in the lowest byte and blue in the third: red 0x10, green 0x20 and blue 0x30
        // give 0x302010. The picked colour shows in the working pair at once, while the caller's
        // pair waits for Ok.
        EXPECT_EQ(editor.workingPair().ForeColor, 0x302010u);
        editor.Cmd_Undo->click();
    }
    EXPECT_EQ(pair, original);
    {
        frmCustomColor editor(pair);
        editor.lblBackColor->click();
        editor.Cmd_Ok->click();
    }
    // Picking a background must leave the foreground alone, so both halves of the pair are
    // checked.
    EXPECT_EQ(pair.ForeColor, original.ForeColor);
    EXPECT_EQ(pair.BackColor, 0x302010u);
    {
        // A cancelled colour dialog changes nothing; "Set default" resets the working pair.
        ModalSeam::setHandler([](QDialog &) { return int(QDialog::Rejected); });
        frmCustomColor editor(pair);
        editor.lblForeColor->click();
        EXPECT_EQ(editor.workingPair(), pair);
        // The default is a default-constructed ColourPair, and it too needs Ok before it reaches
        // the caller.
        editor.cdmSetDefault->click();
        editor.Cmd_Ok->click();
    }
    EXPECT_EQ(pair, ColourPair());
}

TEST(AutoBackupForm, SaveNeedsFileAndFolderOnlyWhenEnabled)
{
    struct Case
    {
        bool enabled;
        const char *file;
        const char *path;
        bool canSave;
    };
    // With backup switched off, empty fields don't block saving. Once it is on, both fields need
    // text, and blanks alone count as empty.
    const Case cases[] = {
        {false, "", "", true},
        {true, "Backup.exe", "/media/usb/", true},
        {true, "  ", "/media/usb/", false},
        {true, "Backup.exe", " ", false},
    };
    for (const Case &c : cases) {
        AutoBackupForm form;
        form.enabled = c.enabled;
        form.fileName = QString::fromLatin1(c.file);
        form.path = QString::fromLatin1(c.path);
        EXPECT_EQ(form.canSave(), c.canSave) << c.file << "|" << c.path;
    }
    // Halves go to the even neighbour, so 2.5 becomes 2 and 3.5 becomes 4. Results are held
    // between 0 and 32767: -3 gives 0 and 1e9 gives 32767.
    EXPECT_EQ(AutoBackupForm::roundDays(2.5), 2);
    EXPECT_EQ(AutoBackupForm::roundDays(3.5), 4);
    EXPECT_EQ(AutoBackupForm::roundDays(7.4), 7);
    EXPECT_EQ(AutoBackupForm::roundDays(-3), 0);
    EXPECT_EQ(AutoBackupForm::roundDays(1e9), 32767);
}

TEST_F(SmallDialogs, BackupSettingsSaveWritesTheSettingsFile)
{
    Frm_AutomaticBackupSettings window(m_config);
    window.Check_Enabled->setChecked(true);
    window.Text_FileName->setText(QString());
    EXPECT_FALSE(window.Cmd_Save->isEnabled());
    // The surrounding blanks are trimmed by the time the name is saved, as the checks on Shop.exe
    // below show.
    window.Text_FileName->setText(QStringLiteral("  Shop.exe "));
    EXPECT_FALSE(window.Cmd_Save->isEnabled()) << "no folder yet";
    const QString folder = m_dir.filePath(QStringLiteral("usb"));
    QDir().mkpath(folder);
    // The folder is captured by value because the handler stays set until TearDown, after this
    // function's locals are gone.
    ModalSeam::setHandler([folder](QDialog &dialog) {
        auto *picker = qobject_cast<QFileDialog *>(&dialog);
        if (!picker)
            return int(QDialog::Rejected);
        picker->selectFile(folder);
        return int(QDialog::Accepted);
    });
    window.Cmd_Sfoglia->click();
    // The dialog adds the trailing slash to the chosen folder. With a name and a folder both
    // present, Save becomes available.
    EXPECT_EQ(window.Text_Path->Text(), folder + QLatin1Char('/'));
    EXPECT_TRUE(window.Cmd_Save->isEnabled());
    // 14.5 is a half and rounds to the even 14, the value expected in m_config and in the file.
    window.UT_Days->setValue(14.5);
    window.Cmd_Save->click();

    EXPECT_EQ(window.result(), QDialog::Accepted);
    EXPECT_TRUE(m_config.AutoBackupEnabled);
    EXPECT_EQ(m_config.AutoBackupDays, 14);
    EXPECT_EQ(m_config.AutoBackupFileName, QStringLiteral("Shop.exe"));
    const QString file = settingsFile();
    // A true setting is written as -1, so a search for 1 or true would miss it.
    EXPECT_TRUE(file.contains(QStringLiteral("AutoBackupEnabled=-1"))) << file.toStdString();
    EXPECT_TRUE(file.contains(QStringLiteral("AutoBackupDays=14")));
    EXPECT_TRUE(file.contains(QStringLiteral("AutoBackupFileName=Shop.exe")));
}

TEST_F(SmallDialogs, BackupSettingsUndoWritesNothing)
{
    Frm_AutomaticBackupSettings window(m_config);
    window.Check_Enabled->setChecked(true);
    window.Text_FileName->setText(QStringLiteral("x.exe"));
    window.Text_Path->setText(QStringLiteral("/tmp/"));
    window.Cmd_Undo->click();
    EXPECT_FALSE(m_config.AutoBackupEnabled);
    EXPECT_FALSE(QFileInfo::exists(m_config.paths().IniPath));
}
