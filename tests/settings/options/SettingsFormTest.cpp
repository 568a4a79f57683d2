/*
 * Tests the rules behind the options dialog without a window. SettingsForm::load() turns the
 * stored settings into a plain SettingsFormValues, the test changes some of its fields, and save()
 * checks them and writes them to the configuration, the database settings and the picture files.
 * save() answers with a problem when a field is wrong, and then nothing is written. An empty
 * answer means that the values were accepted, though single steps may still have failed, and
 * failedSteps() names those. Picked pictures wait in pending files until save() or undo() decides
 * about them.
 */
#include "settings/options/SettingsForm.h"
#include "settings/Class_Config.h"
#include "support/DemoStation.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A station's settings over a small demo database, with every right by default.
class SettingsFormTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The order matters: the folder, the database and the configuration's files are all found
        // through app.paths, so the paths come first.
        DemoStation::setPaths(app, tmp.path());
        QDir().mkpath(app.paths.AppDataPath);
        DemoStation::connectDemoDatabase(app, 50);
        app.config = std::make_unique<Class_Config>();
        ConfigPaths paths;
        paths.IniPath = app.paths.IniPath;
        paths.StoreIniPath = app.paths.StoreIniPath;
        paths.SharedDataPath = app.paths.SharedDataPath;
        // LoadFromINI() takes no path, so the configuration must know its files before it loads.
        app.config->setPaths(paths);
        app.config->LoadFromINI();
        // Set after loading, so the tests do not depend on the rights that the load leaves behind.
        app.config->AllowCustomizeLogo = true;
        app.config->AllowAdvancedOptions = true;
    }

    SettingsForm form()
    {
        SettingsFormSources s;
        // The form works on the fixture's own objects through plain pointers: what it saves is
        // seen at once in app, and app must outlive it.
        s.config = app.config.get();
        s.database = app.dbSettings.get();
        s.languages = {QStringLiteral("English"), QStringLiteral("Italian")};
        // In place of a list of configurations, the two functions read and write a flag of the
        // fixture.
        s.customPerConfiguration = [this] { return customPerConfiguration; };
        s.setCustomPerConfiguration = [this](bool on) { customPerConfiguration = on; };
        s.mainPath = app.paths.MainPath;
        s.programPath = app.paths.ProgramPath;
        return SettingsForm(s);
    }

    QByteArray savedSettings()
    {
        // Writes the configuration as it is in memory before reading the file, so a comparison of
        // two results also catches changes that save() made without writing them.
        app.config->SaveOnINI();
        return TestFiles::read(app.paths.IniPath);
    }

    QTemporaryDir tmp;
    Application app;
    bool customPerConfiguration = false;
};

// ASSERT_TRUE returns from the function it stands in and so needs one that returns void. On
// failure the test is marked as failed, but the caller goes on.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST_F(SettingsFormTest, SavingWhatWasLoadedChangesNothing)
{
    // An existing folder together with a file name, since without either of them saving would
    // switch ExtEnable off again and the files would differ.
    app.config->ExtPath = tmp.path() + QStringLiteral("/");
    app.config->ExtFileName = QStringLiteral("f.txt");
    app.config->ExtEnable = true;
    app.config->ShowMoreFraction = true;
    app.config->MaxFractions = 4;
    // The second can, so that its id has to be turned into a list position by load() and back into
    // the same id by save().
    app.config->ManualFormulaDefaultCanID = app.dbSettings->cans().value(1).id;
    const QByteArray before = savedSettings();
    const double vat = app.dbSettings->vatPercent();

    SettingsForm f = form();
    // An empty answer from save() means that no field was refused.
    ASSERT_FALSE(f.save(f.load()));
    EXPECT_EQ(savedSettings(), before);
    EXPECT_DOUBLE_EQ(app.dbSettings->vatPercent(), vat);
}

TEST_F(SettingsFormTest, EachPageWritesWhatItShows)
{
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    v.language = QStringLiteral("Italian");
    v.gridSelectionMode = 0;
    v.notAssociatedRule = 2;
    v.maxManagedCustomers = 55;
    v.noteColor.BackColor = 0x00FF00;
    // Index 0 is the unit of the components and index 1 the base unit.
    v.unitIds[1] = f.units().last().id;
    v.customCurrency = true;
    v.currencySymbol = QStringLiteral("$");
    v.currencyFactor = 1.23456;
    v.numberOfDiscounts = 5;
    v.vat = 10.5;
    v.extCmdUse = true;
    v.extCmdPath = tmp.path() + QStringLiteral("/cmd/");
    v.extCmdInputFileName = QStringLiteral("IN.dat");
    v.formName = QStringLiteral("Shop");
    v.infoLines[4] = QStringLiteral("Line five");
    v.columnsModify = 3.4;
    v.customKeyCount = 3;
    v.customKeyNames = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("D")};
    // Position 0 is "None", so position 1 is the first can of the database.
    v.defaultCanPosition = 1;
    v.customPerConfiguration = true;
    ASSERT_FALSE(f.save(v));

    const Class_Config &c = *app.config;
    EXPECT_EQ(c.Language, QStringLiteral("Italian"));
    EXPECT_EQ(c.eGridSelectionMode, 0);
    EXPECT_EQ(c.NotAssociatedCanisterRule, 2);
    EXPECT_EQ(c.MaxManagedCustomers, 55);
    EXPECT_EQ(c.NoteCustomColor.BackColor, 0x00FF00u);
    EXPECT_EQ(c.UnitIDBase, f.units().last().id);
    EXPECT_TRUE(c.IsCustomCurrency);
    EXPECT_EQ(c.CurrencySymbol, QStringLiteral("$"));
    EXPECT_DOUBLE_EQ(c.CurrencyFactor, 1.23456);
    EXPECT_EQ(c.NumberOfDiscounts, 5);
    EXPECT_TRUE(c.ExtCmdEnable);
    EXPECT_EQ(c.ExtCmdInputFileName, QStringLiteral("IN.dat"));
    EXPECT_EQ(c.FormName, QStringLiteral("Shop"));
    EXPECT_EQ(c.InfoLine(5), QStringLiteral("Line five"));
    // The form carries the number of columns with a fraction, as typed; 3.4 is stored as 3.
    EXPECT_EQ(c.ColumnsModify, 3);
    EXPECT_EQ(c.ManualFormulaDefaultCanID, app.dbSettings->cans().first().id);
    EXPECT_TRUE(customPerConfiguration);

    // Only three key names are written, and the database keeps them after its commit.
    EXPECT_EQ(app.dbSettings->customKeyCount(), 3);
    EXPECT_EQ(app.dbSettings->customKeyNames().mid(0, 3),
              (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}));
    EXPECT_DOUBLE_EQ(app.dbSettings->vatPercent(), 10.5);
    // A second connection with its own settings object reads the values from the database files,
    // which shows that they were committed and not just held in memory. The settings are attached
    // before connecting, so that connect() can fill them.
    FormulaDbSettings reread;
    reread.setCustomFolder(app.dbSettings->customFolder());
    FormulaDbConnection second;
    second.setDatabaseFolder(app.paths.DataPath + QStringLiteral("DB/"));
    second.attachSettings(&reread);
    ASSERT_TRUE(second.connect(true));
    EXPECT_DOUBLE_EQ(reread.vatPercent(), 10.5);
    EXPECT_EQ(reread.customKeyCount(), 3);
}

TEST_F(SettingsFormTest, ExternalSwitchesFollowTheirFields)
{
    struct Case
    {
        bool use;
        const char *path;
        const char *file;
        bool entireFolder;
        // The tick as it stands on the page; inQueue below is what must be stored.
        bool queueBox;
        bool enable;
        bool inQueue;
    };
    // The link is enabled when it is in use, has a folder, and has either a file name or the
    // entire folder. "X" stands for an existing folder. In the third row the queue box is off, but
    // the entire folder forces the queue on. The last row follows an enabled one, so it also shows
    // that the switch goes off again.
    const Case cases[] = {
        {true, "", "f.txt", false, false, false, false},
        {true, "X", "", false, false, false, false},
        {true, "X", "", true, false, true, true},
        {true, "X", "f.txt", false, true, true, true},
        {false, "X", "f.txt", false, false, false, false},
    };
    for (const Case &k : cases) {
        // Each form loads what the row before has stored, so all five external fields are set
        // again for every row.
        SettingsForm f = form();
        SettingsFormValues v = f.load();
        v.extUse = k.use;
        v.extPath = QString::fromLatin1(k.path) == QLatin1String("X") ? tmp.path() + QStringLiteral("/") : QString();
        v.extFileName = QString::fromLatin1(k.file);
        v.extEntireFolder = k.entireFolder;
        v.extInQueue = k.queueBox;
        ASSERT_FALSE(f.save(v));
        EXPECT_EQ(app.config->ExtEnable, k.enable) << k.path << k.file << k.entireFolder;
        EXPECT_EQ(app.config->ExtInQueue, k.inQueue) << k.path << k.file << k.entireFolder;
    }
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    v.extCmdUse = true;
    // The command link follows the same rule: in use but without a folder, it is stored as
    // disabled.
    v.extCmdPath.clear();
    ASSERT_FALSE(f.save(v));
    EXPECT_FALSE(app.config->ExtCmdEnable);
}

TEST_F(SettingsFormTest, WrongFieldsAreNamedAndNothingIsWritten)
{
    struct Case
    {
        const char *field;
        std::function<void(SettingsFormValues &)> change;
    };
    // Customer limits of 2 and 1001 lie on either side of the allowed range. A column count of 0.4
    // is refused, since at least 1 is needed. A price factor of 0 is tried with the custom
    // currency on. The two file names are refused because they carry a folder: the folder has its
    // own field, and a name must stay inside it.
    const Case cases[] = {
        {"UT_MaxManagedCustomers", [](SettingsFormValues &v) { v.maxManagedCustomers = 2; }},
        {"UT_MaxManagedCustomers", [](SettingsFormValues &v) { v.maxManagedCustomers = 1001; }},
        {"UT_NumberOfDiscounts", [](SettingsFormValues &v) { v.numberOfDiscounts = 11; }},
        {"UT_PriceFactor", [](SettingsFormValues &v) { v.customCurrency = true; v.currencyFactor = 0; }},
        {"UT_IVA", [](SettingsFormValues &v) { v.vat = -1; }},
        {"UT_Columns", [](SettingsFormValues &v) { v.columnsModify = 0.4; }},
        {"UT_NKeys", [](SettingsFormValues &v) { v.customKeyCount = 9; }},
        {"UT_ScaleDetectPercT", [](SettingsFormValues &v) { v.scaleDetectPercT = 150; }},
        {"Text_ExtCmdInput", [](SettingsFormValues &v) { v.extCmdInputFileName = QStringLiteral("../INPUT.dat"); }},
        {"Text_Ext", [](SettingsFormValues &v) { v.extFileName = QStringLiteral("a/b.txt"); }},
    };
    const QByteArray before = savedSettings();
    for (const Case &k : cases) {
        SettingsForm f = form();
        SettingsFormValues v = f.load();
        // A valid change next to the wrong one: if save() wrote page by page until it met the
        // wrong field, the shop name would get into the file.
        v.formName = QStringLiteral("changed");
        k.change(v);
        const auto problem = f.save(v);
        ASSERT_TRUE(problem) << k.field;
        EXPECT_EQ(problem->field, QString::fromLatin1(k.field));
        EXPECT_FALSE(problem->message.isEmpty());
        // Compared after every case, so one that leaks a value is named and not covered up by the
        // next.
        EXPECT_EQ(savedSettings(), before) << k.field;
    }
    // A hidden field is not checked: the scale thresholds without the advanced right.
    app.config->AllowAdvancedOptions = false;
    // The same 150 was refused above while the advanced page was offered.
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    v.scaleDetectPercT = 150;
    EXPECT_FALSE(f.validate(v));
}

TEST_F(SettingsFormTest, WithoutRightsTheLogoAndAdvancedValuesStayAndAPickedLogoIsDropped)
{
    app.config->AllowCustomizeLogo = false;
    app.config->AllowAdvancedOptions = false;
    app.config->FormName = QStringLiteral("Kept");
    app.config->ColumnsModify = 2;
    const int keys = app.dbSettings->customKeyCount();
    const QString picture = tmp.path() + QStringLiteral("/logo.bmp");
    // Two bytes are enough here, as the test follows the file and never shows the picture.
    writeFile(picture, "BM");

    SettingsForm f = form();
    EXPECT_FALSE(f.logoPageOffered());
    EXPECT_FALSE(f.advancedPageOffered());
    // Picking works without the right too and puts the logo into the pending file; it is save()
    // that decides what becomes of it.
    ASSERT_FALSE(f.pickLogo(picture).isEmpty());
    SettingsFormValues v = f.load();
    v.formName = QStringLiteral("Other");
    v.logoCustom = true;
    v.columnsModify = 5;
    v.customKeyCount = keys + 1;
    // Values of pages that are not offered are passed over without a problem: the save succeeds,
    // the stored values stay, and the pending logo is removed.
    ASSERT_FALSE(f.save(v));
    EXPECT_EQ(app.config->FormName, QStringLiteral("Kept"));
    EXPECT_FALSE(app.config->LogoCustom);
    EXPECT_EQ(app.config->ColumnsModify, 2);
    EXPECT_EQ(app.dbSettings->customKeyCount(), keys);
    EXPECT_FALSE(QFileInfo::exists(f.pendingLogoFile()));
    EXPECT_FALSE(QFileInfo::exists(f.customLogoFile()));

    // With the right, the picked logo becomes the custom one.
    app.config->AllowCustomizeLogo = true;
    SettingsForm g = form();
    ASSERT_FALSE(g.pickLogo(picture).isEmpty());
    // Loaded afresh, because v still holds the values that were passed over in the first save.
    v = g.load();
    v.logoCustom = true;
    ASSERT_FALSE(g.save(v));
    EXPECT_EQ(TestFiles::read(g.customLogoFile()), QByteArray("BM"));
    // After a successful save the pending file is used up, so a later save cannot take it again.
    EXPECT_FALSE(QFileInfo::exists(g.pendingLogoFile()));
}

TEST_F(SettingsFormTest, UndoSavesNothingButKeepsTheBackgroundChoice)
{
    const QString picture = tmp.path() + QStringLiteral("/back.jpg");
    writeFile(picture, "JPG");
    const QByteArray before = savedSettings();
    SettingsForm f = form();
    // Goes into the configuration at once, before any save, and so is still there after undo().
    f.chooseMainImage(1);
    ASSERT_TRUE(f.pickBackground(picture));
    f.undo();
    EXPECT_EQ(app.config->MainImage, 1);
    EXPECT_FALSE(QFileInfo::exists(f.pendingBackgroundFile()));
    EXPECT_FALSE(QFileInfo::exists(f.backgroundFile()));
    // The background choice is the one difference undo() may leave, so it is put back before the
    // files are compared.
    app.config->MainImage = 0;
    EXPECT_EQ(savedSettings(), before);

    // Saved, the picked background replaces the custom one.
    writeFile(f.backgroundFile(), "OLD");
    SettingsForm g = form();
    g.chooseMainImage(1);
    ASSERT_TRUE(g.pickBackground(picture));
    ASSERT_FALSE(g.save(g.load()));
    EXPECT_EQ(TestFiles::read(g.backgroundFile()), QByteArray("JPG"));
}

// A picked picture that cannot be read when saving (here a folder took its name) must not
// cost the station the picture it has.
TEST_F(SettingsFormTest, APictureThatCannotBeCopiedLeavesTheOldOne)
{
    SettingsForm f = form();
    writeFile(f.customLogoFile(), "OLD LOGO");
    writeFile(f.backgroundFile(), "OLD BACK");
    ASSERT_TRUE(QDir().mkpath(f.pendingLogoFile()));
    ASSERT_TRUE(QDir().mkpath(f.pendingBackgroundFile()));
    f.chooseMainImage(1);
    SettingsFormValues v = f.load();
    v.logoCustom = true;
    // Values are in order, so save() reports no problem; the failed copy shows up in failedSteps()
    // instead.
    ASSERT_FALSE(f.save(v));
    EXPECT_EQ(TestFiles::read(f.customLogoFile()), QByteArray("OLD LOGO"));
    EXPECT_EQ(TestFiles::read(f.backgroundFile()), QByteArray("OLD BACK"));
    // Both copies fail, but they belong to one step, which is listed once.
    EXPECT_EQ(f.failedSteps(), QStringList{QStringLiteral("Pictures")});
}

TEST_F(SettingsFormTest, ListsWithoutAMatchKeepTheStoredValue)
{
    // Ids and a level that match no entry of the lists.
    app.config->UnitIDComponents = 9999;
    app.config->ManualFormulaDefaultCanID = 9999;
    app.config->FormulaSelectionLevel = 50;
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    // No unit is selected, and the empty choice tells save() to leave the stored id alone: 9999
    // survives.
    EXPECT_FALSE(v.unitIds[0]);
    // The can and the formula level fall back to position 0 instead, and saving then replaces the
    // stored 9999 and 50 with 0.
    EXPECT_EQ(v.defaultCanPosition, 0);
    EXPECT_EQ(v.formulaLevel, 0);
    ASSERT_FALSE(f.save(v));
    EXPECT_EQ(app.config->UnitIDComponents, 9999);
    EXPECT_EQ(app.config->ManualFormulaDefaultCanID, 0); // "None"
    EXPECT_EQ(app.config->FormulaSelectionLevel, 0);
}

// A folder that is away (a share offline) or command names left empty are said, not
// refused: the other options are saved all the same.
TEST_F(SettingsFormTest, AnAbsentFolderIsToldAndTheOptionsAreSaved)
{
    // Neither this folder nor its parent is created, so the path cannot be found.
    const QString missing = tmp.path() + QStringLiteral("/nowhere/deeper/");
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    v.extUse = true;
    v.extPath = missing;
    v.extFileName = QStringLiteral("formula.txt");
    v.extCmdUse = true;
    v.extCmdPath = missing;
    v.extCmdInputFileName = QString();
    v.columnsModify = 12;
    v.formName = QStringLiteral("Saved anyway");
    // Asked for separately, before saving. Three things are there to be told: the folder of the
    // formulas, the folder of the commands, and the empty input name.
    const QStringList warnings = f.warnings(v);
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_TRUE(warnings[0].contains(missing));
    EXPECT_FALSE(f.save(v));
    // Warnings are not failed steps: every step ran, and the absent path is stored as typed.
    EXPECT_TRUE(f.failedSteps().isEmpty());
    EXPECT_EQ(app.config->FormName, QStringLiteral("Saved anyway"));
    EXPECT_EQ(app.config->ExtPath, missing);
    EXPECT_EQ(app.config->ColumnsModify, 12);
}

TEST_F(SettingsFormTest, TheCurrencyFactorIsKeptWithTheSystemCurrency)
{
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    // Switching the custom currency off must not reset its factor and decimals, so that they are
    // still there when it is switched on again.
    v.customCurrency = false;
    v.currencyFactor = 2.5;
    v.currencyDecimalPlaces = 3;
    ASSERT_FALSE(f.save(v));
    EXPECT_FALSE(app.config->IsCustomCurrency);
    EXPECT_DOUBLE_EQ(app.config->CurrencyFactor, 2.5);
    EXPECT_DOUBLE_EQ(app.config->CurrencyDecimalPlaces, 3);
}

// The database's settings cannot be written: that step is named, and every other one is
// still written, so the settings object is whole for the file the caller saves.
TEST_F(SettingsFormTest, AStepThatFailsIsNamedAndTheOthersAreWritten)
{
    SettingsForm f = form();
    SettingsFormValues v = f.load();
    // The VAT belongs to a step that needs the database, while the form name and the logout option
    // go into the configuration and must get through.
    v.vat = 7;
    v.formName = QStringLiteral("After the failure");
    v.operatorLogout = true;
    // Folders where the settings' database files should be: nothing can be written there.
    for (const QString &file : {app.db->customDataPath(), app.db->customPricesPath()}) {
        // The file has to go first, as mkpath() cannot make a folder where a file of that name
        // exists.
        QFile::remove(file);
        ASSERT_TRUE(QDir().mkpath(file));
    }
    // No field is wrong, so there is no problem to return; the caller has to ask failedSteps() to
    // learn that something was not written.
    EXPECT_FALSE(f.save(v));
    // Prices and Advanced are the steps that write to the database, and they are listed in the
    // order in which they ran.
    EXPECT_EQ(f.failedSteps(), (QStringList{QStringLiteral("Prices"), QStringLiteral("Advanced")}));
    EXPECT_EQ(app.config->FormName, QStringLiteral("After the failure"));
    EXPECT_TRUE(app.config->AlwaysLogoutOperatorAfterDispensed);
}
