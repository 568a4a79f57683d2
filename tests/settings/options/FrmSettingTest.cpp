/*
 * Works the options window through its own widgets and checks what then stands in the
 * configuration, in the price settings of the database and in the message box. A test either
 * builds the window with dialog() and clicks its buttons without running it, or goes through
 * runWith, where a handler in ModalSeam plays the operator while Frm_Setting::run waits. Whether
 * Save or Undo ended it is read from args.Bool_Undo, from the dialog's result or from what run
 * returns. The tests of the shop server need a PostgreSQL test server and are skipped without one;
 * some of them freeze and thaw a private server.
 */
#include "station/Class_ParForm.h"
#include "settings/options/OptionsCommand.h"
#include "settings/options/ui/ExtFormatChooser.h"
#include "settings/options/ui/Frm_Setting.h"
#include "mainwindow/MainWindowFixture.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Configurations.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "support/TestFiles.h"
#include "support/TestShopServer.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "outside/shop_db/ShopStatus.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTimer>
#include <QCoreApplication>
#include <QDir>

namespace {

// Dialogs opened in one test share the same app, so a later one starts from what an earlier one
// saved.
class FrmSettingTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        // Both rights are on by default here because the widgets of the logo and advanced pages
        // are null pointers without them, and many tests use those widgets directly.
        app.config->AllowCustomizeLogo = true;
        app.config->AllowAdvancedOptions = true;
    }
    void TearDown() override
    {
        // The handler is shared by the whole program and may refer to locals of the finished test,
        // so it is emptied before the window fixture is taken down.
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }
    std::unique_ptr<Frm_Setting> dialog(bool operators = false)
    {
        auto d = std::make_unique<Frm_Setting>(OptionsCommand::sourcesOf(app), false, operators);
        // The dialog leaves its answer in args. As a member of the fixture, args outlives the
        // dialogs, which are locals of the tests.
        d->cRisp = &args;
        return d;
    }
    // Opens the dialog as the caller does, lets fill change it, and answers Bool_Undo.
    bool runWith(const std::function<void(Frm_Setting &)> &fill)
    {
        // Takes the place of the modal loop. A click made by fill sets the dialog's result, which
        // is handed back as if the operator had closed the window; without a click it stays 0, the
        // value of a rejected dialog.
        ModalSeam::setHandler([&](QDialog &d) {
            if (auto *settings = qobject_cast<Frm_Setting *>(&d))
                fill(*settings);
            return d.result();
        });
        // True comes back after Save and false after Undo.
        return Frm_Setting::run(nullptr, OptionsCommand::sourcesOf(app), false, false, nullptr);
    }
    Class_ParForm args;
};

} // namespace

TEST_F(FrmSettingTest, RightsDecideTheLogoAndAdvancedPages)
{
    struct Case
    {
        bool logo;
        bool advanced;
        int pages;
    };
    // The shop database page comes with the advanced one.
    for (const Case k : {Case{false, false, 5}, Case{true, false, 6}, Case{false, true, 7}, Case{true, true, 8}}) {
        app.config->AllowCustomizeLogo = k.logo;
        app.config->AllowAdvancedOptions = k.advanced;
        // The pages are built with the window, so each pair of rights needs a new one.
        auto d = dialog();
        EXPECT_EQ(d->Tab_Setting->count(), k.pages);
        EXPECT_EQ(d->Text_FormName != nullptr, k.logo);
        EXPECT_EQ(d->UT_NKeys != nullptr, k.advanced);
        EXPECT_EQ(d->Cmd_TestConnection != nullptr, k.advanced);
        EXPECT_EQ(d->Tab_Setting->currentIndex(), 0);
    }
    // The operator boxes are there only where operators are kept.
    EXPECT_TRUE(dialog(false)->check_OperatorLogin->isHidden());
    // Asks for isHidden because the window is not shown: isVisible would be false for every widget
    // in it, hidden by the form or not.
    EXPECT_FALSE(dialog(true)->check_OperatorLogin->isHidden());
}

TEST_F(FrmSettingTest, UndoSavesNothingAndSaveTakesWhatThePagesShow)
{
    // Saved once beforehand so that both texts come from the same writer. The second save after
    // Undo would bring out a change that had reached the configuration in memory but not yet the
    // file.
    app.config->SaveOnINI();
    const QByteArray before = TestFiles::read(app.paths.IniPath);
    EXPECT_FALSE(runWith([](Frm_Setting &d) {
        d.Check_Date->setChecked(!d.Check_Date->isChecked());
        d.Cmd_Undo->click();
    }));
    app.config->SaveOnINI();
    EXPECT_EQ(TestFiles::read(app.paths.IniPath), before);

    // The folder really exists, so Save finds no absent folder to tell about.
    const QString extFolder = tmp.path() + QStringLiteral("/ext/");
    QDir().mkpath(extFolder);
    // The opposite of the present value, so a Save that did nothing could not pass.
    const bool showDate = !app.config->ShowDateInFormula;
    EXPECT_TRUE(runWith([&](Frm_Setting &d) {
        d.Check_Date->setChecked(showDate);                    // General
        d.Cbo_Unit[1]->setCurrentIndex(d.Cbo_Unit[1]->count() - 1); // Units
        d.Opt_Currency[1]->setChecked(true);                   // Price
        d.Text_Symbol->setText(QStringLiteral("CHF"));
        d.UT_IVA->setValue(8.1);
        d.Check_Ext->setChecked(true);                         // External formula
        d.Text_ExtPath->setText(extFolder);
        // This also turns on the queue, which is why ExtInQueue is expected below although no line
        // here sets it.
        d.Check_ExtEntireFolder->setChecked(true);
        d.Text_ExtCmdOutput->setText(QStringLiteral("OUT.dat")); // External commands
        d.Text_FormName->setText(QStringLiteral("Colori Rossi")); // Logo
        d.Text_InfoWeb->setText(QStringLiteral("rossi.example"));
        d.UT_Columns->setValue(4);                             // Advanced
        d.UT_NKeys->setValue(3);
        // The boxes count from 0 and the stored keys from 1: box 2 is read back as
        // customKeyName(3), the last of the three keys.
        d.Text_CustomKey[2]->setText(QStringLiteral("Job"));
        d.Cbo_DefaultCanOnManualFormula->setCurrentIndex(0);
        d.Cmd_Save->click();
    }));
    const Class_Config &c = *app.config;
    EXPECT_EQ(c.ShowDateInFormula, showDate);
    // The last entry of the list was picked, so the list has to offer the units in the order of
    // the database settings.
    EXPECT_EQ(c.UnitIDBase, app.db->settings().units().last().id);
    EXPECT_TRUE(c.IsCustomCurrency);
    EXPECT_EQ(c.CurrencySymbol, QStringLiteral("CHF"));
    // VAT and the custom keys are read from the settings of the database, while the other options
    // are read from the configuration.
    EXPECT_DOUBLE_EQ(app.db->settings().vatPercent(), 8.1);
    EXPECT_TRUE(c.ExtEnable);
    EXPECT_TRUE(c.ExtInQueue);
    EXPECT_EQ(c.ExtCmdOutputFileName, QStringLiteral("OUT.dat"));
    EXPECT_EQ(c.FormName, QStringLiteral("Colori Rossi"));
    EXPECT_EQ(c.InfoWeb(), QStringLiteral("rossi.example"));
    EXPECT_EQ(c.ColumnsModify, 4);
    EXPECT_EQ(app.db->settings().customKeyCount(), 3);
    EXPECT_EQ(app.db->settings().customKeyName(3), QStringLiteral("Job"));
    EXPECT_EQ(c.ManualFormulaDefaultCanID, 0);
}

TEST_F(FrmSettingTest, AWrongFieldIsExplainedOnItsPageAndTheDialogStaysOpen)
{
    auto d = dialog();
    d->Tab_Setting->setCurrentIndex(0);
    // The field has to hold 0. If it moved the value up to 1 by itself, Save would have nothing to
    // refuse.
    d->UT_Columns->setValue(0);
    d->Cmd_Save->click();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("\"Columns in New\\Modify window\" must be a number from 1 to 100."));
    // Bool_Undo still says that nothing was saved, and a result of 0 means that the dialog was not
    // accepted.
    EXPECT_TRUE(args.Bool_Undo);
    EXPECT_EQ(d->result(), 0);
    // The window started on its first page, so Save must have turned to the page of the wrong
    // field.
    EXPECT_TRUE(d->Tab_Setting->currentWidget()->isAncestorOf(d->UT_Columns));
    EXPECT_EQ(app.config->ColumnsModify, 2);
}

TEST_F(FrmSettingTest, AnAbsentFolderIsToldAndTheOptionsAreSaved)
{
    auto d = dialog();
    const QString missing = QDir::tempPath() + QStringLiteral("/mixora-share-offline/formulas/");
    d->Check_Ext->setChecked(true);
    d->Text_ExtPath->setText(missing);
    d->UT_Columns->setValue(3);
    d->Cmd_Save->click();
    // Unlike a number out of range, an absent folder does not stop Save: it is told once, the
    // window closes as accepted and the path is stored as typed.
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(missing));
    EXPECT_FALSE(args.Bool_Undo);
    EXPECT_EQ(d->result(), int(QDialog::Accepted));
    EXPECT_EQ(app.config->ExtPath, missing);
    EXPECT_EQ(app.config->ColumnsModify, 3);
}

TEST_F(FrmSettingTest, PagesReactToTheirControls)
{
    auto d = dialog();
    // Entire folder: the file name is not needed and the queue is forced.
    d->Check_ExtInQueue->setChecked(false);
    d->Check_ExtEntireFolder->setChecked(true);
    EXPECT_TRUE(d->Check_ExtInQueue->isChecked());
    EXPECT_FALSE(d->Check_ExtInQueue->isEnabled());
    EXPECT_FALSE(d->Text_Ext->Enabled());
    // Leaving the entire folder mode gives the queue box back to the operator but does not restore
    // its old state: it was off before and stays on.
    d->Check_ExtEntireFolder->setChecked(false);
    EXPECT_TRUE(d->Check_ExtInQueue->isChecked());
    EXPECT_TRUE(d->Check_ExtInQueue->isEnabled());

    d->Opt_Currency[1]->setChecked(true);
    EXPECT_FALSE(d->pnl_CustomCurrency->isHidden());
    d->Opt_Currency[0]->setChecked(true);
    EXPECT_TRUE(d->pnl_CustomCurrency->isHidden());

    // With 3 keys, boxes 0 to 2 stay and 3 to 7 are hidden.
    d->UT_NKeys->setValue(3);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(d->Text_CustomKey[size_t(i)]->isHidden(), i >= 3) << i;

    // The fractions are offered for a fractional components unit only.
    for (int i = 0; i < d->Cbo_Unit[0]->count(); ++i) {
        // Goes through each unit on offer. The entry carries the unit's id, and the form is asked
        // with that id whether the unit is fractional.
        d->Cbo_Unit[0]->setCurrentIndex(i);
        EXPECT_EQ(!d->UT_MoreFractions->isHidden(), d->form().unitIsFractional(d->Cbo_Unit[0]->itemData(i).toInt()));
    }

    // The background choice is written at once, and Undo leaves it.
    d->Opt_MainImage[1]->click();
    EXPECT_TRUE(d->Cmd_OpenMainImage->isEnabled());
    EXPECT_EQ(app.config->MainImage, 1);
    d->Cmd_Undo->click();
    EXPECT_EQ(app.config->MainImage, 1);
    EXPECT_TRUE(args.Bool_Undo);
}

// Choosing a language shows the window in it at once; the program's language changes only
// with Save.
TEST_F(FrmSettingTest, AChosenLanguageIsPreviewedAndSavedOnlyBySave)
{
    ASSERT_TRUE(app.dictionary->open(TestFiles::binDir() + QStringLiteral("/Translation/Diz_Main.db")));
    app.dictionary->setLanguage(QStringLiteral("English"));
    // Translation is given a plain pointer to a dictionary owned by app, so the end of the test
    // has to take it away again before app is gone.
    Translation::setDictionary(app.dictionary.get());
    app.config->Language = QStringLiteral("English");
    auto d = dialog();
    EXPECT_EQ(d->Cmd_Save->text(), QStringLiteral("Save"));
    const int italian = d->Cbo_Language->findText(QStringLiteral("Italian"));
    ASSERT_GE(italian, 0);
    d->Cbo_Language->setCurrentIndex(italian);
    // Qt sends the activated signal for a choice made by the user, not for an index set by code,
    // so the slot is called here directly.
    d->languageChosen();
    EXPECT_EQ(d->Cmd_Save->text(), QStringLiteral("Salva"));
    EXPECT_EQ(d->Tab_Setting->tabText(0), QStringLiteral("Generale"));
    EXPECT_EQ(d->Cbo_GridSelectionMode->itemText(0), QStringLiteral("Clic singolo"));
    // The preview must not switch the shared dictionary, or windows outside this one would change
    // language before Save.
    EXPECT_EQ(app.dictionary->language(), QStringLiteral("English"));
    EXPECT_EQ(app.config->Language, QStringLiteral("English"));
    d->Cmd_Save->click();
    EXPECT_EQ(app.config->Language, QStringLiteral("Italian"));
    Translation::setDictionary(nullptr);
}

// "Change Custom database for each configuration" belongs to the named configurations and is
// written to their list at once by Save.
TEST_F(FrmSettingTest, TheCustomDatabaseOptionIsSavedWithTheConfigurations)
{
    // No list of configurations has been given to app yet, so there is nothing the option could be
    // stored in.
    EXPECT_FALSE(dialog()->Check_ConfCustom->isEnabled());
    app.configurations = std::make_unique<Class_Configurations>();
    app.configurations->setFolders(app.paths.AppDataPath, app.paths.MainPath);
    // No list file was written here, so the list starts with its defaults and bCustom off.
    app.configurations->LoadFromINI();
    auto d = dialog();
    ASSERT_TRUE(d->Check_ConfCustom->isEnabled());
    EXPECT_FALSE(d->Check_ConfCustom->isChecked());
    d->Check_ConfCustom->setChecked(true);
    d->Cmd_Save->click();
    // A second object reads the file. The test never calls SaveOnINI itself, so a true value can
    // only have been written by the Save button.
    Class_Configurations reread;
    reread.setFolders(app.paths.AppDataPath, app.paths.MainPath);
    reread.LoadFromINI();
    EXPECT_TRUE(reread.bCustom);
}

// The browse buttons put the chosen folder, ending with a separator, into their fields; the
// format button offers the reader's formats.
TEST_F(FrmSettingTest, FoldersAndTheFormatAreChosenFromPickers)
{
    const QString formats = tmp.path() + QStringLiteral("/formats");
    QDir().mkpath(formats);
    // Empty files are enough, since this test compares nothing but their names.
    for (const char *name : {"A.fmt", "B.fmt"}) {
        QFile file(formats + QLatin1Char('/') + QLatin1String(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ZOR_ExtFormula reader;
    reader.setFormatsFolder(formats);
    const QString folder = tmp.path() + QStringLiteral("/in");
    QDir().mkpath(folder);
    QStringList offered;
    // One handler serves both kinds of picker and tells them apart by type. Any other dialog is
    // answered as rejected.
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *picker = qobject_cast<QFileDialog *>(&dialog)) {
            picker->setDirectory(tmp.path());
            // Picked without a separator at its end; the field must show it with one.
            picker->selectFile(folder);
            return int(QDialog::Accepted);
        }
        if (auto *chooser = qobject_cast<ExtFormatChooser *>(&dialog)) {
            for (int row = 0; row < chooser->List_Formats->count(); ++row)
                offered << chooser->List_Formats->item(row)->text();
            // Row 1 is B.fmt, so taking the first row by default would be noticed.
            chooser->List_Formats->setCurrentRow(1);
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    auto d = dialog();
    // The format button works with this reader, so it is set before the click. It is declared
    // before the dialog and therefore outlives it.
    d->cExt = &reader;
    d->Cmd_Sfoglia->click();
    EXPECT_EQ(d->Text_ExtPath->Text(), folder + QLatin1Char('/'));
    d->Cmd_ExtCmdPath->click();
    EXPECT_EQ(d->Text_ExtCmdPath->Text(), folder + QLatin1Char('/'));
    d->Cmd_ChangeFormat->click();
    EXPECT_EQ(offered, (QStringList{QStringLiteral("A.fmt"), QStringLiteral("B.fmt")}));
    // Until Save the chosen format stands in the label; the configuration is checked after it.
    EXPECT_EQ(d->Lbl_Format->text(), QStringLiteral("B.fmt"));
    d->check_BaseCanBarcode->setChecked(true);
    d->Cmd_Save->click();
    EXPECT_EQ(app.config->ExtFormat, QStringLiteral("B.fmt"));
    EXPECT_EQ(app.config->ExtCmdPath, folder + QLatin1Char('/'));
    EXPECT_TRUE(app.config->BaseCanBarcodeCheck);
}

// The format button opens the reader's own chooser: the shipped formats with their
// descriptions from the format dictionary in the station's language, the current one chosen;
// the operator moves to another with the keyboard and takes it with Enter.
TEST_F(FrmSettingTest, TheFormatChooserDescribesTheFormatsInTheLanguage)
{
    const QString formats = tmp.path() + QStringLiteral("/formats");
    QDir().mkpath(formats);
    for (const char *name : {"Standard.fmt", "CSV.fmt"})
        ASSERT_TRUE(QFile::copy(TestFiles::binDir() + QStringLiteral("/ExtFormats/") + QLatin1String(name),
                                formats + QLatin1Char('/') + QLatin1String(name)));
    // SharedDataPath already ends with a separator, so the folder name is joined on directly. The
    // dictionary has to lie there before the chooser is opened.
    QDir().mkpath(app.paths.SharedDataPath + QStringLiteral("Translation"));
    ASSERT_TRUE(QFile::copy(TestFiles::binDir() + QStringLiteral("/Translation/Diz_Format.db"),
                            app.paths.SharedDataPath + QStringLiteral("Translation/Diz_Format.db")));
    app.config->Language = QStringLiteral("Italian");
    app.config->ExtFormat = QStringLiteral("Standard.fmt");
    ZOR_ExtFormula reader;
    reader.setFormatsFolder(formats);
    QStringList rows;
    QString title;
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto *chooser = qobject_cast<ExtFormatChooser *>(&dialog);
        if (!chooser)
            return int(QDialog::Rejected);
        title = chooser->windowTitle();
        for (int row = 0; row < chooser->List_Formats->count(); ++row)
            rows << chooser->List_Formats->item(row)->text();
        // CSV.fmt is listed first and Standard.fmt second, so the current format is row 1 and a
        // single Up leads to CSV.fmt.
        EXPECT_EQ(chooser->List_Formats->currentItem()->text(), rows.value(1)) << "the current format is chosen";
        // Shown and focused so that the keys reach the list as they would from the keyboard.
        chooser->show();
        chooser->List_Formats->setFocus();
        QTest::keyClick(chooser->List_Formats, Qt::Key_Up);
        QTest::keyClick(chooser->List_Formats, Qt::Key_Return);
        // Return has closed the chooser by now, so its own result tells whether the key accepted
        // the choice.
        return chooser->result();
    });
    auto d = dialog();
    d->cExt = &reader;
    d->Cmd_ChangeFormat->click();
    EXPECT_EQ(title, QStringLiteral("Formato dei file formula"));
    EXPECT_EQ(rows, (QStringList{QStringLiteral("Righe separate da punto e virgola, un colorante per riga  (CSV.fmt)"),
                                 QStringLiteral("File formula standard di Mixora  (Standard.fmt)")}));
    // The label takes the bare file name, without the description shown in the row.
    EXPECT_EQ(d->Lbl_Format->text(), QStringLiteral("CSV.fmt"));
    d->Cmd_Save->click();
    EXPECT_EQ(app.config->ExtFormat, QStringLiteral("CSV.fmt"));
}

TEST_F(FrmSettingTest, TheShopDatabasePageShowsAndSavesItsSettings)
{
    Class_Config &c = *app.config;
    c.ShopDatabaseEnabled = false;
    c.ShopDatabaseHost = QStringLiteral("db.shop.lan");
    c.ShopDatabasePort = 5433;
    c.ShopDatabaseStation.clear();
    c.ShopDatabaseSharedOperators = true;
    {
        auto d = dialog();
        EXPECT_FALSE(d->Check_ShopDatabase->isChecked());
        EXPECT_TRUE(d->Check_ShopSharedOperators->isChecked());
        EXPECT_EQ(d->Text_ShopHost->Text(), QStringLiteral("db.shop.lan"));
        EXPECT_EQ(d->UT_ShopPort->value(), 5433);
        // An empty station name shows the name the station takes by itself.
        auto *station = qobject_cast<QLineEdit *>(d->Text_ShopStation->innerTextBox());
        // The field is a wrapper around a text box, and the placeholder can only be read from the
        // inner one.
        ASSERT_NE(station, nullptr);
        // A placeholder is not part of the field's text, so an unnamed station does not get the
        // default stored as if it had been typed.
        EXPECT_EQ(station->placeholderText(), ShopDbSettings::defaultStation(app.switches.InstanceNumber));
    }

    EXPECT_TRUE(runWith([](Frm_Setting &d) {
        d.Check_ShopDatabase->setChecked(true);
        d.Text_ShopService->setText(QStringLiteral(" shop "));
        d.Text_ShopHost->setText(QString());
        d.UT_ShopPort->setValue(0);
        d.Text_ShopDbName->setText(QStringLiteral("mixora"));
        d.Text_ShopUser->setText(QStringLiteral("tinter"));
        d.Text_ShopStation->setText(QStringLiteral("Counter 2 "));
        d.Check_ShopSharedOperators->setChecked(false);
        d.Cmd_Save->click();
    }));
    EXPECT_TRUE(c.ShopDatabaseEnabled);
    // Outer spaces are dropped, from " shop " here and from "Counter 2 " below. An empty host and
    // port 0 are accepted and stored as they are.
    EXPECT_EQ(c.ShopDatabaseService, QStringLiteral("shop"));
    EXPECT_EQ(c.ShopDatabaseHost, QString());
    EXPECT_EQ(c.ShopDatabasePort, 0);
    EXPECT_EQ(c.ShopDatabaseDbName, QStringLiteral("mixora"));
    EXPECT_EQ(c.ShopDatabaseUser, QStringLiteral("tinter"));
    EXPECT_EQ(c.ShopDatabaseStation, QStringLiteral("Counter 2"));
    EXPECT_FALSE(c.ShopDatabaseSharedOperators);

    // A port no server can have is explained and nothing is saved.
    auto d = dialog();
    // The limit is 65535, so 70000 has to be refused by Save, while the 0 saved above stays valid.
    d->UT_ShopPort->setValue(70000);
    d->Cmd_Save->click();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("\"Port\" must be a number from 0 to 65535."));
    EXPECT_TRUE(d->Tab_Setting->currentWidget()->isAncestorOf(d->UT_ShopPort));
    EXPECT_EQ(c.ShopDatabasePort, 0);

    // Without the advanced right the page is not there and its settings stay as they are.
    app.config->AllowAdvancedOptions = false;
    EXPECT_TRUE(runWith([](Frm_Setting &d) {
        // Looks for the widget by its object name, which shows that it was not built at all rather
        // than merely hidden.
        EXPECT_EQ(d.findChild<QWidget *>(QStringLiteral("Text_ShopHost")), nullptr);
        d.Cmd_Save->click();
    }));
    // Save must pass over a page that does not exist; otherwise these fields would be overwritten
    // with blanks.
    EXPECT_TRUE(c.ShopDatabaseEnabled);
    EXPECT_EQ(c.ShopDatabaseService, QStringLiteral("shop"));
    EXPECT_EQ(c.ShopDatabaseStation, QStringLiteral("Counter 2"));
}

TEST_F(FrmSettingTest, TestConnectionTellsTheServersAnswerOrTheReason)
{
    SKIP_WITHOUT_TEST_SERVER();
    const ShopDbSettings server = ShopDbSettings::fromConnectionLine(TestShopServer::connectionLine());
    auto d = dialog();
    d->Text_ShopHost->setText(server.host);
    d->UT_ShopPort->setValue(server.port);
    d->Text_ShopDbName->setText(server.dbName);
    d->Text_ShopUser->setText(server.user);
    // Asked before the switch is on: the operator tries the server first.
    d->Check_ShopDatabase->setChecked(false);
    // The values typed into the page are the ones tried, since none of them has been saved yet.
    d->Cmd_TestConnection->click();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("PostgreSQL"))) << box.calls().first().text.toStdString();
    EXPECT_EQ(box.calls().first().style, MsgStyle::Information);

    box.clear();
    // Any port other than the server's own will do: 1, or 2 if the server itself uses 1.
    d->UT_ShopPort->setValue(server.port == 1 ? 2 : 1);
    d->Cmd_TestConnection->click();
    ASSERT_EQ(box.calls().size(), 1);
    const QString told = box.calls().first().text;
    EXPECT_TRUE(told.startsWith(QStringLiteral("The shop database cannot be reached:\r\n"))) << told.toStdString();
    // Takes what follows the first line break. The heading alone is not enough, a reason must
    // stand below it.
    EXPECT_GT(told.section(QStringLiteral("\r\n"), 1).trimmed().size(), 0) << told.toStdString();
    EXPECT_EQ(box.calls().first().style, MsgStyle::Exclamation);
    // Testing saves nothing.
    EXPECT_TRUE(args.Bool_Undo);
}

// A server that accepts and never answers: the window stays drawn and says what it waits for
// while the question runs beside it, and the operator then hears that it gave no answer.
TEST_F(FrmSettingTest, TestConnectionOfAStoppedServerKeepsTheWindowAlive)
{
    SKIP_WITHOUT_TEST_SERVER();
    // Has a name so that it lives until the end of the test; an unnamed temporary would be gone
    // before the server starts.
    const TestShopServer::ShortShopBound bound;
    // A private server, because freezing the common one would also hold up other tests that use
    // it.
    TestShopServer::PrivateServer stopped;
    QString error;
    ASSERT_TRUE(stopped.start(&error)) << error.toStdString();
    const ShopDbSettings server = ShopDbSettings::fromConnectionLine(stopped.connectionLine());
    auto d = dialog();
    d->resize(1366, 768);
    d->Text_ShopHost->setText(server.host);
    d->UT_ShopPort->setValue(server.port);
    d->Text_ShopDbName->setText(server.dbName);
    d->Text_ShopUser->setText(server.user);
    ASSERT_TRUE(stopped.freeze());
    // Set by the timer below. The timer has to be started before the click, since the click
    // returns only when the question is over.
    bool drawnMeanwhile = false;
    // Runs only if the window's own thread is free while the question is out.
    QTimer::singleShot(300, d.get(), [&] {
        // The button must be off while a question is out, so that a second one cannot be started.
        // isVisible can be used here because this window is really shown.
        drawnMeanwhile = d->Lbl_ShopTestStatus->isVisible() && !d->Cmd_TestConnection->isEnabled();
        const QString shots = QCoreApplication::applicationDirPath() + QStringLiteral("/../screens/");
        QDir().mkpath(shots);
        // The picture is for people to look at; its saving is not checked.
        d->grab().save(shots + QStringLiteral("options-shop-test-waiting.png"));
    });
    d->show();
    // Finds the page by the button it holds and not by a number. The status label counts as
    // visible only while its page is the current one.
    for (int tab = 0; tab < d->Tab_Setting->count(); ++tab)
        if (d->Tab_Setting->widget(tab)->isAncestorOf(d->Cmd_TestConnection))
            d->Tab_Setting->setCurrentIndex(tab);
    d->Cmd_TestConnection->click();
    // Checked right after the click: it holds only if events were handled while the click was
    // still waiting.
    EXPECT_TRUE(drawnMeanwhile);
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("The shop database cannot be reached:")))
        << box.calls().first().text.toStdString();
    // Once the wait is over the label goes away and the button can be used again.
    EXPECT_FALSE(d->Lbl_ShopTestStatus->isVisible());
    EXPECT_TRUE(d->Cmd_TestConnection->isEnabled());
    ASSERT_TRUE(stopped.thaw());
    // ShopStatus is shared by the whole program, so what the stopped server left there is cleared
    // before other tests run.
    ShopStatus::clearStall();
}

// The prices and key names of a shop's custom formulas live on its server: a Save while the
// server does not answer ends within the bound and says what it could not save, and the same
// Save goes through once the station's probe heard the server again.
TEST_F(FrmSettingTest, SaveOnAStoppedServerTellsThePricesWaitAndSavesThemAfter)
{
    SKIP_WITHOUT_TEST_SERVER();
    const TestShopServer::ShortShopBound bound;
    TestShopServer::PrivateServer server;
    QString error;
    ASSERT_TRUE(server.start(&error)) << error.toStdString();
    // The server has to be set before connect, which then opens the connection to it.
    app.db->setShopDatabase(ShopDbSettings::fromConnectionLine(server.connectionLine()));
    ASSERT_TRUE(app.db->connect(true)) << app.db->lastError().toStdString();
    // Opens a new window for each Save and tells whether it was accepted, which can be true even
    // if a message says that some options were left out.
    const auto saveVat = [&](double vat) {
        auto d = dialog();
        d->UT_IVA->setValue(vat);
        d->Cmd_Save->click();
        return d->result() == QDialog::Accepted;
    };

    // Frozen only after the connection stands, so it is the Save that meets the silence and not
    // connect.
    ASSERT_TRUE(server.freeze());
    EXPECT_TRUE(saveVat(7.0)) << "the other options are saved";
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.startsWith(QStringLiteral("These options could not be saved:")))
        << box.calls().first().text.toStdString();
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("Prices"))) << box.calls().first().text.toStdString();
    // The failed Save itself must have reported the server as away; no probe was called in
    // between.
    EXPECT_TRUE(ShopStatus::instance().away()) << "the status bar says the server is away";
    box.clear();

    // The order matters: the server runs again, the noted stall is cleared, and then the probe can
    // hear an answer and let the next Save through.
    ASSERT_TRUE(server.thaw());
    ShopStatus::clearStall();
    app.db->keepSharedConnections();
    // Uses 8.0 and not 7.0 again, so the value read at the end can only come from this second
    // Save.
    EXPECT_TRUE(saveVat(8.0));
    // The text after the check is built only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(box.calls().isEmpty()) << box.calls().first().text.toStdString();
    // Reads the prices again from the server, so the last check does not just see the value kept
    // in memory.
    app.db->reloadSharedPrices();
    EXPECT_DOUBLE_EQ(app.db->settings().vatPercent(), 8.0);
    // Puts the shared status back to reached, so the next test does not start with the server
    // marked as away.
    ShopStatus::instance().reportReached();
}
