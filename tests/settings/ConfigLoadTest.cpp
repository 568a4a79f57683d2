/*
 * Checks what a Class_Config object holds after it has read its settings file and its store file.
 * A test writes the bytes it needs through the fixture, then calls loaded() or LoadFromINI, then
 * compares members, so the writing must come before the load. Three outcomes run through the
 * cases: a missing key reads its default, a number that cannot be converted leaves the member as
 * it was, and a readable value is taken, sometimes after trimming, cutting or clamping. Two
 * parameterised suites feed tables of such cases through one test body each, while the reload
 * tests use one object for several loads, since kept values show only there.
 */
#include "ConfigFixture.h"

#include "outside/utilities/IniFile.h"
#include "outside/utilities/SystemUtil.h"

#include <QFileInfo>

#include <functional>

namespace {

// The list expected when Count is missing or negative; the order counts, because QList compares
// element by element. All the values, 12.5 included, have an exact binary form, so comparing them
// with EXPECT_EQ needs no tolerance.
const QList<double> defaultAdjustments{-75, -50, -25, -12.5, -10, -5, 0, 5, 10, 12.5, 25, 50, 75, 100};

} // namespace

using ConfigLoad = ConfigFixture;

// No file is written before the load, so each value checked here is a built-in default. A changed
// default must be changed here and in the golden text of the save tests as well.
TEST_F(ConfigLoad, FreshInstallationGivesEveryDefault)
{
    const auto c = loaded();
    EXPECT_EQ(c->UnitIDComponents, 1);
    EXPECT_EQ(c->UnitIDBase, 3);
    EXPECT_EQ(c->UnitIDLevel, 3);
    EXPECT_EQ(c->UnitIDFill, 3);
    EXPECT_EQ(c->UnitIDCapacity, 3);
    // The default language depends on the machine, so the expected value is asked from the same
    // utility; a literal would tie the test to one installation.
    EXPECT_EQ(c->Language, SystemUtil::installationLanguage(QStringLiteral("MAIN"), QStringLiteral("English")));
    EXPECT_EQ(c->FormName, QStringLiteral("Mixora"));
    EXPECT_FALSE(c->LogoCustom);
    EXPECT_TRUE(c->LogoStretch);
    EXPECT_EQ(c->StoreNumber, QString());
    EXPECT_FALSE(c->ScaleDetectEnable);
    EXPECT_TRUE(c->ScaleDetectConfirm);
    EXPECT_EQ(c->ScaleDetectPercT, 1.0f);
    EXPECT_EQ(c->ScaleDetectAbsT, 100.0f);
    EXPECT_TRUE(c->AskStartPurge);
    EXPECT_TRUE(c->AllowIgnoreStartUpPurge);
    EXPECT_FALSE(c->AlwaysLoginOperatorBeforeDispense);
    EXPECT_FALSE(c->AlwaysLogoutOperatorAfterDispensed);
    EXPECT_TRUE(c->StartWithLastSelection);
    EXPECT_FALSE(c->ExtEnable);
    EXPECT_EQ(c->ExtFileName, QString());
    EXPECT_EQ(c->ExtFormat, QString());
    EXPECT_EQ(c->ExtPath, QString());
    EXPECT_TRUE(c->ExtReduce);
    EXPECT_FALSE(c->ExtCmdEnable);
    // This default is built from the shared data path, which is why the expectation is put
    // together at run time and ends in a separator.
    EXPECT_EQ(c->ExtCmdPath, sharedDataPath() + QStringLiteral("ExtCommands/"));
    EXPECT_EQ(c->ExtCmdInputFileName, QStringLiteral("INPUT.dat"));
    EXPECT_EQ(c->ExtCmdOutputFileName, QStringLiteral("OUTPUT.dat"));
    EXPECT_EQ(c->ExtCmdProcessFileName, QStringLiteral("PROCESS.dat"));
    EXPECT_EQ(c->ColumnsModify, 2);
    EXPECT_EQ(c->LayoutNameStd, QStringLiteral("StandardLabel.INI"));
    EXPECT_EQ(c->LayoutNameCustom, QStringLiteral("CustomLabel.INI"));
    EXPECT_EQ(c->eMachineType, 0);
    EXPECT_FALSE(c->ExtInQueue);
    EXPECT_FALSE(c->ExtEntireFolder);
    EXPECT_TRUE(c->ExtAdviseMessage);
    EXPECT_FALSE(c->ExtAlwaysAskForSavingQueue);
    EXPECT_TRUE(c->ShowRemoveCanMsg);
    EXPECT_TRUE(c->ManageCustomer);
    EXPECT_TRUE(c->AlwaysAskCustomerConfirm);
    EXPECT_FALSE(c->ShowMoreFraction);
    EXPECT_EQ(c->MaxFractions, 3);
    EXPECT_FALSE(c->ShowDateInFormula);
    EXPECT_TRUE(c->ShowFormulaNoteView);
    EXPECT_FALSE(c->ShowFormulaNoteMsg);
    EXPECT_TRUE(c->ShowFinishedColor);
    EXPECT_EQ(c->FormulaSelectionLevel, 0);
    EXPECT_EQ(c->eGridSelectionMode, 1);
    EXPECT_TRUE(c->AllowCustomAdjustment);
    EXPECT_FALSE(c->ShowFormulaAdjustmentInMainPage);
    EXPECT_TRUE(c->AllowFormulaAdjustment);
    EXPECT_EQ(c->NumberOfDiscounts, 3);
    EXPECT_EQ(c->cStandardAdjustment, defaultAdjustments);
    EXPECT_TRUE(c->GridAutoFilterIfNotFound);
    EXPECT_FALSE(c->ShowBaseQuantity);
    for (const ColourPair *pair :
         {&c->FormulaCustomColor, &c->BaseCustomColor, &c->NoteCustomColor, &c->CreationDateCustomColor})
        EXPECT_EQ(*pair, ColourPair());
    EXPECT_EQ(c->MainImage, 0);
    EXPECT_EQ(c->CurrencySymbol, QString());
    EXPECT_EQ(c->CurrencyFactor, 1.0);
    EXPECT_EQ(c->CurrencyDecimalPlaces, 0.0);
    EXPECT_FALSE(c->IsCustomCurrency);
    // The pointers are followed, so this compares the contents of two tables and not their
    // addresses. The next check shows that the load has also tied the table to the settings file.
    EXPECT_EQ(*c->Shortcut, ShortcutTable());
    EXPECT_EQ(c->Shortcut->fileName(), iniPath());
    EXPECT_FALSE(c->GridFiltered);
    EXPECT_TRUE(c->NumberOfCansVisible);
    EXPECT_EQ(c->ManualFormulaDefaultCanID, 0);
    EXPECT_TRUE(c->ManualFormulaSaveAlwaysAsksConfirmation);
    EXPECT_FALSE(c->ManualFormulaForceSelectionBeforeDispense);
    EXPECT_FALSE(c->ShowCapWindowAfterPurge);
    EXPECT_EQ(c->NotAssociatedCanisterRule, 0);
    EXPECT_EQ(c->MaxManagedCustomers, 30);
    for (const QString *line : {&c->StoreName, &c->StoreLocation, &c->StoreAdditionalInfo1, &c->StoreAdditionalInfo2,
                                &c->StoreAdditionalInfo3, &c->StoreAdditionalInfo4, &c->StoreAdditionalInfo5})
        EXPECT_EQ(*line, QString());
    EXPECT_FALSE(c->AutoBackupEnabled);
    EXPECT_EQ(c->AutoBackupPath, QString());
    EXPECT_EQ(c->AutoBackupFileName, QStringLiteral("MixoraBackup.exe"));
    EXPECT_EQ(c->AutoBackupDays, 30);
    EXPECT_EQ(c->AdvancedFormulaRound, -1.0);
    EXPECT_FALSE(c->ExtCmdInvisibleMain);
    EXPECT_FALSE(c->ExtCmdVerySilentMode);
    // The result is 0 although MaxFractions is 3, because ShowMoreFraction is off by default.
    EXPECT_EQ(c->GetMaxFractionsForControls(), 0);
    // A load reads; it writes nothing.
    EXPECT_FALSE(QFileInfo::exists(iniPath()));
    EXPECT_FALSE(QFileInfo::exists(storeIniPath()));
}

// A new object holds zeros, false and empty strings, not the defaults: UnitIDComponents is 0 here
// but 1 after a load without files, and LogoStretch goes from false to true. The table cases below
// build on this, since a key that fails on a first load leaves exactly these values. The colours
// and the shortcut table are different and start at their defaults.
TEST_F(ConfigLoad, NewObjectIsEmptyUntilLoaded)
{
    const Class_Config c;
    EXPECT_EQ(c.UnitIDComponents, 0);
    EXPECT_FALSE(c.LogoStretch);
    EXPECT_EQ(c.FormName, QString());
    EXPECT_EQ(c.CurrentCustomer, QString());
    EXPECT_TRUE(c.cStandardAdjustment.isEmpty());
    EXPECT_EQ(c.FormulaCustomColor, ColourPair());
    // The shortcut table must exist from construction on, as this follows the pointer before any
    // load or path has been set.
    EXPECT_EQ(c.Shortcut->command(1), ShortcutTable::defaultCommand(1));
}

// One row of the edge-case table: the file contents to start from and the check to run on the
// loaded object.
struct LoadCase
{
    // Also becomes the last part of the test's name, so it must be unique within the table and
    // made of letters, digits and underscores, as GoogleTest demands.
    const char *name;
    // "Nothing" means a null array, which {} gives; then no file is created. An empty but non-null
    // array would create an empty file instead.
    QByteArray settings; // ZOR_Config.Ini, or nothing
    QByteArray store;    // Store.Ini, or nothing
    std::function<void(const Class_Config &)> check;
};

// GoogleTest finds this overload through the type of the argument and prints the name in its
// messages; without it a row would appear as a dump of its raw bytes. It has to stay in the same
// namespace as LoadCase.
void PrintTo(const LoadCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigLoadCases : public ConfigFixture, public ::testing::WithParamInterface<LoadCase>
{
};

// Writes the files the row asks for, loads a new object and hands it to the row's check. Because
// the object is new, an expected 0 or false for a damaged value means "left untouched":
// ColumnsModify with an empty value gives 0, while its default would be 2.
TEST_P(ConfigLoadCases, ReadsAsExpected)
{
    const LoadCase &c = GetParam();
    // The test is for null and not for empty, so that a row can tell "no file" from "a file
    // without contents".
    if (!c.settings.isNull())
        writeSettings(c.settings);
    if (!c.store.isNull())
        writeStore(c.store);
    // What loaded() returns lives until the end of this statement, so the reference is valid
    // during the call; a check must not keep it for later.
    c.check(*loaded());
}

// Turns the statements into a lambda without captures, so a check can use c and names of namespace
// scope such as defaultAdjustments, but no locals. A braced list inside EXPECT_EQ needs
// parentheses of its own, because the preprocessor does not group by braces and would split {5,
// -12.5} at the comma. The macro adds the last semicolon.
#define CHECK(...) [](const Class_Config &c) { __VA_ARGS__; }

// Some results need working out. Adjustments follow their number, not their place in the file:
// Adjustment2=2.5 before Adjustment1=1 gives {1, 2.5}, and a hole is skipped, so Count=3 can give
// two values. MaxFractions fails on 40000, beyond the 16-bit limit of 32767, while ColumnsModify
// takes it; MaxManagedCustomers fails on 3000000000, beyond 2147483647. The colour -2147483643 is
// read as its unsigned 32-bit pattern, 0x80000005, whereas 4294967296 needs a 33rd bit and leaves
// the default. A shortcut value of abc, 99 or 0 leaves that key's default command.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ConfigLoadCases,
    ::testing::Values(
        // Standard adjustments.
        LoadCase{"countZeroGivesEmptyList", "[cStandardAdjustment]\nCount=0\nAdjustment1=5\n", {},
                 CHECK(EXPECT_TRUE(c.cStandardAdjustment.isEmpty()))},
        LoadCase{"countThreeWithHoleGivesTwo",
                 "[cStandardAdjustment]\nCount=3\nAdjustment1=5\nAdjustment2=\nAdjustment3=-12,5\n", {},
                 CHECK(EXPECT_EQ(c.cStandardAdjustment, (QList<double>{5, -12.5})))},
        LoadCase{"entriesBeyondCountIgnored",
                 "[cStandardAdjustment]\nCount=2\nAdjustment3=9\nAdjustment2=2.5\nAdjustment1=1\n", {},
                 CHECK(EXPECT_EQ(c.cStandardAdjustment, (QList<double>{1, 2.5})))},
        LoadCase{"entryNotANumberSkipped", "[cStandardAdjustment]\nCount=2\nAdjustment1=ten\nAdjustment2=10\n", {},
                 CHECK(EXPECT_EQ(c.cStandardAdjustment, (QList<double>{10})))},
        LoadCase{"negativeCountGivesDefaults", "[cStandardAdjustment]\nCount=-5\nAdjustment1=1\n", {},
                 CHECK(EXPECT_EQ(c.cStandardAdjustment, defaultAdjustments))},
        LoadCase{"damagedCountKeepsPreviousList", "[cStandardAdjustment]\nCount=many\nAdjustment1=1\n", {},
                 CHECK(EXPECT_TRUE(c.cStandardAdjustment.isEmpty()))},
        // Store.Ini.
        LoadCase{"sixDigitStoreNumberKeepsFour", {}, "[Information]\nStoreNumber=123456\nStoreName=Colori Rossi\n",
                 CHECK(EXPECT_EQ(c.StoreNumber, QStringLiteral("1234")); EXPECT_EQ(c.StoreName, QStringLiteral("Colori Rossi")))},
        LoadCase{"fourDigitStoreNumberUnchanged", {}, "[Information]\nStoreNumber=0042\n",
                 CHECK(EXPECT_EQ(c.StoreNumber, QStringLiteral("0042")))},
        LoadCase{"storeKeysInSettingsFileIgnored", "[Information]\nStoreNumber=9999\n", {},
                 CHECK(EXPECT_EQ(c.StoreNumber, QString()))},
        // Folders.
        LoadCase{"extPathTrimmedWithSeparator", "[Settings]\nExtPath=\"  /srv/orders in  \"\n", {},
                 CHECK(EXPECT_EQ(c.ExtPath, QStringLiteral("/srv/orders in/")))},
        LoadCase{"extPathOneCharacterUnchanged", "[Settings]\nExtPath=x\n", {},
                 CHECK(EXPECT_EQ(c.ExtPath, QStringLiteral("x")))},
        LoadCase{"extPathWithSeparatorUnchanged", "[Settings]\nExtPath=/srv/in/\n", {},
                 CHECK(EXPECT_EQ(c.ExtPath, QStringLiteral("/srv/in/")))},
        LoadCase{"backupPathAndNameTrimmed",
                 "[Settings]\nAutoBackupPath=\"  /mnt/backup \"\nAutoBackupFileName=\" Backup.exe \"\n", {},
                 CHECK(EXPECT_EQ(c.AutoBackupPath, QStringLiteral("/mnt/backup"));
                       EXPECT_EQ(c.AutoBackupFileName, QStringLiteral("Backup.exe")))},
        LoadCase{"otherStringsKeepBlanks", "[Settings]\nFormName=\" Shop \"\n", {},
                 CHECK(EXPECT_EQ(c.FormName, QStringLiteral(" Shop ")))},
        // Integers.
        LoadCase{"negativeSelectionLevelReadsZero", "[Settings]\nFormulaSelectionLevel=-3\n", {},
                 CHECK(EXPECT_EQ(c.FormulaSelectionLevel, 0))},
        LoadCase{"positiveSelectionLevelKept", "[Settings]\nFormulaSelectionLevel=2\n", {},
                 CHECK(EXPECT_EQ(c.FormulaSelectionLevel, 2))},
        LoadCase{"integerOverflowFailsTheStep", "[Settings]\nMaxFractions=40000\nAutoBackupDays=-40000\n", {},
                 CHECK(EXPECT_EQ(c.MaxFractions, 0); EXPECT_EQ(c.AutoBackupDays, 0))},
        LoadCase{"longTakesWhatIntegerCannot", "[Settings]\nColumnsModify=40000\nMaxManagedCustomers=3000000000\n", {},
                 CHECK(EXPECT_EQ(c.ColumnsModify, 40000); EXPECT_EQ(c.MaxManagedCustomers, 0))},
        LoadCase{"decimalInIntegerKeyFails", "[Settings]\neMachineType=1.5\n", {},
                 CHECK(EXPECT_EQ(c.eMachineType, 0))},
        // Booleans.
        LoadCase{"booleanLettersLeaveFalse", "[Settings]\nLogoStretch=yes\nLogoCustom=true\n", {},
                 CHECK(EXPECT_FALSE(c.LogoStretch); EXPECT_FALSE(c.LogoCustom))},
        LoadCase{"booleanNonZeroIsTrue", "[Settings]\nLogoCustom=2\nExtEnable=-1\nExtInQueue=1\n", {},
                 CHECK(EXPECT_TRUE(c.LogoCustom); EXPECT_TRUE(c.ExtEnable); EXPECT_TRUE(c.ExtInQueue))},
        LoadCase{"booleanZeroIsFalse", "[Settings]\nLogoStretch=0\n", {}, CHECK(EXPECT_FALSE(c.LogoStretch))},
        // Empty values: strings take them, numbers fail.
        LoadCase{"emptyStringIsNotTheDefault", "[Settings]\nFormName=\nExtCmdInputFileName=\n", {},
                 CHECK(EXPECT_EQ(c.FormName, QString()); EXPECT_EQ(c.ExtCmdInputFileName, QString()))},
        LoadCase{"emptyNumberKeepsPrevious", "[Settings]\nColumnsModify=\nShowRemoveCanMsg=\nScaleDetectAbsT=\n", {},
                 CHECK(EXPECT_EQ(c.ColumnsModify, 0); EXPECT_FALSE(c.ShowRemoveCanMsg);
                       EXPECT_EQ(c.ScaleDetectAbsT, 0.0f))},
        // Decimals.
        LoadCase{"normalisedNumbersTakeEitherSeparator", "[Settings]\nScaleDetectPercT=2,5\nScaleDetectAbsT=150.25\n", {},
                 CHECK(EXPECT_EQ(c.ScaleDetectPercT, 2.5f); EXPECT_EQ(c.ScaleDetectAbsT, 150.25f))},
        LoadCase{"singleOverflowFails", "[Settings]\nScaleDetectAbsT=1e300\n", {},
                 CHECK(EXPECT_EQ(c.ScaleDetectAbsT, 0.0f))},
        LoadCase{"localeNumbers", "[Settings]\nCurrencyFactor=1936.27\nCurrencyDecimalPlaces=2\n", {},
                 CHECK(EXPECT_EQ(c.CurrencyFactor, 1936.27); EXPECT_EQ(c.CurrencyDecimalPlaces, 2.0))},
        LoadCase{"advancedFormulaRoundRead", "[Settings]\nAdvancedFormulaRound=0,5\n", {},
                 CHECK(EXPECT_EQ(c.AdvancedFormulaRound, 0.5))},
        // Colours.
        LoadCase{"colours",
                 "[Settings]\nNoteCustomColor_ForeColor=255\nNoteCustomColor_BackColor=-2147483643\n"
                 "BaseCustomColor_ForeColor=red\nBaseCustomColor_BackColor=4294967296\n",
                 {},
                 CHECK(EXPECT_EQ(c.NoteCustomColor.ForeColor, 255u);
                       EXPECT_EQ(c.NoteCustomColor.BackColor, 0x80000005u);
                       EXPECT_EQ(c.BaseCustomColor, ColourPair()))},
        // Shortcut keys belong to the table.
        LoadCase{"shortcutKeys", "[Shortcut]\nF1=14\nF2=abc\nF3=99\nF4=0\nF12=1\n", {},
                 CHECK(EXPECT_EQ(c.Shortcut->command(1), ShortcutTable::None);
                       EXPECT_EQ(c.Shortcut->command(2), 2); EXPECT_EQ(c.Shortcut->command(3), 3);
                       EXPECT_EQ(c.Shortcut->command(4), 4); EXPECT_EQ(c.Shortcut->command(12), 1))},
        // Damaged file: what can be read is read, the rest keeps its value.
        LoadCase{"damagedFile",
                 QByteArray(1, '\0') + "\xff\xfe\x01garbage\n[Settings\n=\n[]\n==x\n[Units]\nComponents=7\n"
                                        "Bases\n[Settings]\nFormName=Vernici\nColumnsModify=\x01\xff\nLanguage",
                 {},
                 CHECK(EXPECT_EQ(c.UnitIDComponents, 7); EXPECT_EQ(c.UnitIDBase, 3);
                       EXPECT_EQ(c.FormName, QStringLiteral("Vernici")); EXPECT_EQ(c.ColumnsModify, 0))}),
    [](const auto &info) { return std::string(info.param.name); });
#undef CHECK

// The time a load takes must depend on the keys in the file and not on Count: a loop from 1 to
// 2147483647 would look up more than two billion keys. Both entries lie within Count, so both are
// read, and the gap between 1 and 2000000000 leaves no holes in the list.
TEST_F(ConfigLoad, HugeAdjustmentCountDoesNotStall)
{
    writeSettings("[cStandardAdjustment]\nCount=2147483647\nAdjustment1=7\nAdjustment2000000000=8\n");
    const auto c = loaded();
    EXPECT_EQ(c->cStandardAdjustment, (QList<double>{7, 8}));
}

// Loads one object three times to tell a failing key from a missing one. ColumnsModify goes from 4
// to "four", which fails and leaves 4, and then is absent, which gives the default 2. The list
// follows the same rule for a bad Count, but a readable Count replaces it whole.
TEST_F(ConfigLoad, ReloadKeepsMembersWhoseKeysFailAndReplacesTheList)
{
    writeSettings("[Settings]\nFormName=First\nColumnsModify=4\n[cStandardAdjustment]\nCount=1\nAdjustment1=3\n");
    const auto c = loaded();
    // The checks after the second load compare with this 4, so going on without it would prove
    // nothing.
    ASSERT_EQ(c->ColumnsModify, 4);
    // The address is kept to show that a load refills the list where it stands; code that holds a
    // pointer to it sees the new values after a reload.
    const QList<double> *const before = &c->cStandardAdjustment;

    // LogoStretch was absent from the first file and so became true by default; "x" cannot be
    // converted, and a load that cleared the member first would show false here.
    writeSettings("[Settings]\nFormName=Second\nColumnsModify=four\nLogoStretch=x\n"
                  "[cStandardAdjustment]\nCount=2\nAdjustment1=1\nAdjustment2=2\n");
    c->LoadFromINI();
    EXPECT_EQ(c->FormName, QStringLiteral("Second"));
    EXPECT_EQ(c->ColumnsModify, 4);
    EXPECT_TRUE(c->LogoStretch) << "the value of the first load stays";
    EXPECT_EQ(c->cStandardAdjustment, (QList<double>{1, 2}));
    EXPECT_EQ(before, &c->cStandardAdjustment);

    // This file has no Settings section at all, so every key of that section counts as missing and
    // reads its default, while the unreadable Count leaves the list at {1, 2}.
    writeSettings("[cStandardAdjustment]\nCount=bad\n");
    c->LoadFromINI();
    EXPECT_EQ(c->cStandardAdjustment, (QList<double>{1, 2}));
    EXPECT_EQ(c->ColumnsModify, 2) << "a missing key reads its default";
}

// A file that exists but cannot be read is not treated like an absent one. An absent file would
// set FormName back to "Mixora"; here it stays "Kept", so a passing read error does not wipe the
// settings in memory. The adjustments are the defaults because the first load put them there.
TEST_F(ConfigLoad, UnreadableFileKeepsEveryMember)
{
    writeSettings("[Settings]\nFormName=Kept\n");
    const auto c = loaded();
    // A folder where the file should be: it exists but cannot be read.
    QFile::remove(iniPath());
    // The remove has to come first, since mkpath cannot make a folder where a file has that name.
    // The assertion stops the test if the folder was not made, because the load would then find no
    // file and return defaults.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    c->LoadFromINI();
    EXPECT_EQ(c->FormName, QStringLiteral("Kept"));
    EXPECT_EQ(c->cStandardAdjustment, defaultAdjustments);
}

// One row for the command protocol: the two start switches and the file's text go in, and the last
// two members are the results expected after the load and again after a save.
struct SwitchCase
{
    const char *name;
    bool invisible;
    bool verySilent;
    // Kept as text and not as a bool, so that a row can also hold a value that is no number.
    const char *fileExtCmdEnable;
    bool extCmdEnable;
    bool manageCustomer;
};

void PrintTo(const SwitchCase &c, std::ostream *os)
{
    *os << c.name;
}

class ConfigSwitches : public ConfigFixture, public ::testing::WithParamInterface<SwitchCase>
{
};

// The protocol is on when either switch is given or the file says so, and customer management is
// then off whatever the file holds. The second half shows that the forced values are saved too, so
// a later start without switches finds the protocol on.
TEST_P(ConfigSwitches, ForceCommandProtocolAndCustomerManagement)
{
    const SwitchCase &s = GetParam();
    // ManageCustomer is on in the file for every row, so a false after the load can come only from
    // the protocol being on and not from the file.
    writeSettings(QByteArray("[Settings]\nManageCustomer=-1\nExtCmdEnable=") + s.fileExtCmdEnable + "\n");
    const auto c = loaded(s.invisible, s.verySilent);
    EXPECT_EQ(c->ExtCmdEnable, s.extCmdEnable);
    EXPECT_EQ(c->ExtCmdInvisibleMain, s.invisible);
    EXPECT_EQ(c->ExtCmdVerySilentMode, s.verySilent);
    EXPECT_EQ(c->ManageCustomer, s.manageCustomer);
    // The file names no ExtCmdPath, so this is the default folder. Loading creates it when the
    // protocol is on and must leave no folder behind when it is off.
    EXPECT_EQ(QFileInfo(c->ExtCmdPath).isDir(), s.extCmdEnable);

    c->SaveOnINI();
    // The saved text is parsed directly, because a new load would turn "1" and "-1" into the same
    // true and hide which of them was written.
    const IniDocument saved = IniDocument::fromBytes(settingsFile());
    const QString settings = QStringLiteral("Settings");
    EXPECT_EQ(saved.value(settings, QStringLiteral("ExtCmdEnable")), QLatin1String(s.extCmdEnable ? "-1" : "0"));
    EXPECT_EQ(saved.value(settings, QStringLiteral("ManageCustomer")), QLatin1String(s.manageCustomer ? "-1" : "0"));
}

// The row "both" also shows that a switch wins over text that cannot be converted, and
// "noneFileOn" that the file alone is enough. In each row the two expected values are opposites.
INSTANTIATE_TEST_SUITE_P(
    CommandLine, ConfigSwitches,
    ::testing::Values(SwitchCase{"none", false, false, "0", false, true},
                      SwitchCase{"noneFileOn", false, false, "-1", true, false},
                      SwitchCase{"verySilent", false, true, "0", true, false},
                      SwitchCase{"invisible", true, false, "0", true, false},
                      SwitchCase{"both", true, true, "letters", true, false}),
    [](const auto &info) { return std::string(info.param.name); });

// The quotes keep the two blanks at the end of the first path, so the load has to trim them;
// otherwise the folder would get another name than /cmd. The second path lacks its parents, and
// the load then creates nothing.
TEST_F(ConfigLoad, CommandFolderIsCreatedOneLevelOnly)
{
    writeSettings("[Settings]\nExtCmdEnable=1\nExtCmdPath=\"" + (root() + QStringLiteral("/cmd  ")).toUtf8() + "\"\n");
    const auto c = loaded();
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("/cmd")).isDir());

    writeSettings("[Settings]\nExtCmdEnable=1\nExtCmdPath=" + (root() + QStringLiteral("/no/such/cmd")).toUtf8() + "\n");
    c->LoadFromINI();
    // Looks at the topmost folder that is absent, so a half-made chain such as /no/such would be
    // noticed too.
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/no")));
}

// MaxFractions counts only while ShowMoreFraction is on; otherwise the controls get 0. It needs no
// files, because the method works from these two members alone.
TEST(GetMaxFractionsForControls, FollowsShowMoreFraction)
{
    struct Case { bool show; qint16 max; qint16 expected; };
    // The pairs with 3 and with 6 differ in the switch alone: 6 gives 0 with it off and 6 with it
    // on. With the switch on, a maximum of 0 stays 0 and is not replaced by the default of 3.
    for (const Case &k : {Case{false, 3, 0}, Case{true, 3, 3}, Case{true, 0, 0}, Case{false, 6, 0}, Case{true, 6, 6}}) {
        Class_Config c;
        c.ShowMoreFraction = k.show;
        c.MaxFractions = k.max;
        EXPECT_EQ(c.GetMaxFractionsForControls(), k.expected) << k.show << " " << k.max;
    }
}

// The file's plain numbers are written with a point whatever the station's language, so they
// read the same under a locale whose point groups thousands; the money factor follows the
// locale, grouped or not. A colour that is no number keeps the default.
TEST_F(ConfigLoad, NumbersReadTheSameUnderALocaleThatGroupsWithAPoint)
{
    // Must come before the load, which reads the money factor by the default locale. In Italian
    // the point groups thousands and the comma marks decimals, so 1.234,5 is 1234.5.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    writeSettings("[Settings]\r\nAdvancedFormulaRound=1.250\r\nScaleDetectPercT=1.250\r\nCurrencyFactor=1.234,5\r\n"
                  "FormulaCustomColor_BackColor=red\r\n"
                  "[cStandardAdjustment]\r\nCount=1\r\nAdjustment1=1.250\r\n");
    const auto c = loaded();
    // Read by the locale, 1.250 would be a well-formed 1250, so an error here would pass unnoticed
    // as a number a thousand times too large.
    EXPECT_DOUBLE_EQ(c->AdvancedFormulaRound, 1.25);
    EXPECT_FLOAT_EQ(c->ScaleDetectPercT, 1.25f);
    EXPECT_DOUBLE_EQ(c->CurrencyFactor, 1234.5);
    EXPECT_EQ(c->FormulaCustomColor.BackColor, ColourPair::DefaultBackColor);
    EXPECT_EQ(c->cStandardAdjustment, QList<double>{1.25});
}
