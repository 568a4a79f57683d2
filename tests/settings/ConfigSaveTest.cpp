/*
 * Checks what SaveOnINI and the contact-line setters leave on disk. A test loads an object,
 * changes members, saves, and then looks at the result as raw bytes, as a parsed IniDocument or
 * through a fresh load, depending on whether layout, stored text or meaning is at stake. The tests
 * cover the exact first save, a full round trip, lines of other programs that must survive, and
 * values adjusted on the way out. The failure tests show that the settings file and the store file
 * are written independently, so one can fail while the other is saved, and that the return value
 * and the error text report it.
 */
#include "ConfigFixture.h"

#include "outside/utilities/IniFile.h"

#include <QFileInfo>

namespace {

// What a station writes on its first save, in the order and layout a station writes it
// (Windows programs put no blank line before a section).
const char freshSettings[] = R"([Units]
Components=1
Bases=3
Levels=3
Fill=3
Capacity=3
[Settings]
Language=English
FormName=Mixora
LogoCustom=0
LogoStretch=-1
ScaleDetectEnable=0
ScaleDetectConfirm=-1
ScaleDetectPercT=1
ScaleDetectAbsT=100
AskStartPurge=-1
AllowIgnoreStartUpPurge=-1
AlwaysLoginOperatorBeforeDispense=0
AlwaysLogoutOperatorAfterDispensed=0
StartWithLastSelection=-1
ExtEnable=0
ExtFileName=
ExtFormat=
ExtPath=
ExtReduce=-1
LayoutNameStd=StandardLabel.INI
LayoutNameCustom=CustomLabel.INI
ExtCmdEnable=0
ExtCmdPath=@SHARED@ExtCommands/
ExtCmdInputFileName=INPUT.dat
ExtCmdOutputFileName=OUTPUT.dat
ExtCmdProcessFileName=PROCESS.dat
ColumnsModify=2
eMachineType=0
ExtInQueue=0
ExtEntireFolder=0
ExtAdviseMessage=-1
ExtAlwaysAskForSavingQueue=0
ShowRemoveCanMsg=-1
ManageCustomer=-1
AlwaysAskCustomerConfirm=-1
ShowMoreFraction=0
MaxFractions=3
ShowDateInFormula=0
ShowFormulaNoteView=-1
ShowFormulaNoteMsg=0
ShowFinishedColor=-1
FormulaSelectionLevel=0
eGridSelectionMode=1
AllowCustomAdjustment=-1
ShowFormulaAdjustmentInMainPage=0
AllowFormulaAdjustment=-1
NumberOfDiscounts=3
GridAutoFilterIfNotFound=-1
ShowBaseQuantity=0
FormulaCustomColor_ForeColor=2367776
FormulaCustomColor_BackColor=16777215
BaseCustomColor_ForeColor=2367776
BaseCustomColor_BackColor=16777215
NoteCustomColor_ForeColor=2367776
NoteCustomColor_BackColor=16777215
CreationDateCustomColor_ForeColor=2367776
CreationDateCustomColor_BackColor=16777215
MainImage=0
CurrencySymbol=
CurrencyFactor=1
CurrencyDecimalPlaces=0
IsCustomCurrency=0
GridFiltered=0
NumberOfCansVisible=-1
ManualFormulaDefaultCanID=0
ManualFormulaSaveAlwaysAsksConfirmation=-1
ManualFormulaForceSelectionBeforeDispense=0
ShowCapWindowAfterPurge=0
NotAssociatedCanisterRule=0
MaxManagedCustomers=30
AutoBackupEnabled=0
AutoBackupPath=
AutoBackupFileName=MixoraBackup.exe
AutoBackupDays=30
BaseCanBarcodeCheck=0
[cStandardAdjustment]
Count=14
Adjustment1=-75
Adjustment2=-50
Adjustment3=-25
Adjustment4=-12.5
Adjustment5=-10
Adjustment6=-5
Adjustment7=0
Adjustment8=5
Adjustment9=10
Adjustment10=12.5
Adjustment11=25
Adjustment12=50
Adjustment13=75
Adjustment14=100
[ShopDatabase]
Enabled=0
Service=
Host=
Port=0
DbName=
User=
Station=
SharedOperators=0
)";

// The store's identity goes to a file of its own, and a key without a value is still written, as
// "StoreName=". The text has plain line feeds here, so it must pass through crlf() before a
// comparison.
const char freshStore[] = R"([Information]
StoreNumber=
StoreName=
StoreLocation=
StoreAdditionalInfo1=
StoreAdditionalInfo2=
StoreAdditionalInfo3=
StoreAdditionalInfo4=
StoreAdditionalInfo5=
)";

// Takes a copy, because replace() changes the array in place. The text must hold bare line feeds,
// since an existing "\r\n" would turn into "\r\r\n".
QByteArray crlf(QByteArray text)
{
    return text.replace("\n", "\r\n");
}

// Every persisted member away from its default, each to a value of its own.
void setEveryMember(Class_Config &c, const QString &commandFolder)
{
    // Neighbouring members get different numbers, so two keys exchanged in both load and save
    // cannot hide behind equal values. Each value must also be one that load and save leave as it
    // is, or the round trip would differ for that reason alone.
    c.UnitIDComponents = 11;
    c.UnitIDBase = 12;
    c.UnitIDLevel = 13;
    c.UnitIDFill = 14;
    c.UnitIDCapacity = 15;
    c.Language = QStringLiteral("Italiano");
    c.FormName = QStringLiteral("Colorificio Bianchi");
    c.LogoCustom = true;
    c.LogoStretch = false;
    // Four characters is the most a load keeps, so a longer number would come back cut. The
    // leading zero shows that the number is handled as text.
    c.StoreNumber = QStringLiteral("0815");
    c.ScaleDetectEnable = true;
    c.ScaleDetectConfirm = false;
    // 0.1 has no exact binary form, so this value tests how a float is turned into text and back.
    c.ScaleDetectPercT = 0.1f;
    c.ScaleDetectAbsT = 250.75f;
    c.AskStartPurge = false;
    c.AllowIgnoreStartUpPurge = false;
    c.AlwaysLoginOperatorBeforeDispense = true;
    c.AlwaysLogoutOperatorAfterDispensed = true;
    c.StartWithLastSelection = false;
    c.ExtEnable = true;
    c.ExtFileName = QStringLiteral("order.txt");
    c.ExtFormat = QStringLiteral("FMT2");
    // Ends in a separator because one would otherwise be added, and the text on disk would no
    // longer be the one set here.
    c.ExtPath = QStringLiteral("/srv/orders/");
    c.ExtReduce = false;
    // With commands on, a load switches customer management off. ManageCustomer therefore has to
    // be false further down: true would be lost on the next load and the second save would differ.
    c.ExtCmdEnable = true;
    // Saving creates this folder when commands are on, so the caller passes one inside the test's
    // own root.
    c.ExtCmdPath = commandFolder;
    c.ExtCmdInputFileName = QStringLiteral("IN.dat");
    c.ExtCmdOutputFileName = QStringLiteral("OUT.dat");
    c.ExtCmdProcessFileName = QStringLiteral("PROC.dat");
    c.ColumnsModify = 4;
    c.LayoutNameStd = QStringLiteral("Std2.INI");
    c.LayoutNameCustom = QStringLiteral("Custom2.INI");
    c.eMachineType = 2;
    c.ExtInQueue = true;
    c.ExtEntireFolder = true;
    c.ExtAdviseMessage = false;
    c.ExtAlwaysAskForSavingQueue = true;
    c.ShowRemoveCanMsg = false;
    c.ManageCustomer = false;
    c.AlwaysAskCustomerConfirm = false;
    c.ShowMoreFraction = true;
    c.MaxFractions = 5;
    c.ShowDateInFormula = true;
    c.ShowFormulaNoteView = false;
    c.ShowFormulaNoteMsg = true;
    c.ShowFinishedColor = false;
    c.FormulaSelectionLevel = 2;
    c.eGridSelectionMode = 0;
    c.AllowCustomAdjustment = false;
    c.ShowFormulaAdjustmentInMainPage = true;
    c.AllowFormulaAdjustment = false;
    c.NumberOfDiscounts = 1;
    c.cStandardAdjustment = {-7.25, 0.1};
    // Adds thirteen values, from 4.6 for n = 3 to 22.6 for n = 15, to the two above. Count becomes
    // 15 against the default 14, so the Count key differs from its default as well.
    for (int n = 3; n <= 15; ++n) // one more than the default list, none at a default value
        c.cStandardAdjustment.append(n * 1.5 + 0.1);
    c.GridAutoFilterIfNotFound = false;
    c.ShowBaseQuantity = true;
    // Eight different numbers, so a foreground swapped with a background, or one pair swapped with
    // another, would show.
    c.FormulaCustomColor = ColourPair{0x000001, 0x000002};
    c.BaseCustomColor = ColourPair{0x000003, 0x000004};
    c.NoteCustomColor = ColourPair{0x000005, 0x000006};
    c.CreationDateCustomColor = ColourPair{0x000007, 0x000008};
    c.MainImage = 1;
    c.CurrencySymbol = QStringLiteral("CHF");
    c.CurrencyFactor = 1936.27;
    c.CurrencyDecimalPlaces = 2;
    c.IsCustomCurrency = true;
    c.GridFiltered = true;
    c.NumberOfCansVisible = false;
    c.ManualFormulaDefaultCanID = 42;
    c.ManualFormulaSaveAlwaysAsksConfirmation = false;
    c.ManualFormulaForceSelectionBeforeDispense = true;
    c.ShowCapWindowAfterPurge = true;
    c.NotAssociatedCanisterRule = 2;
    c.MaxManagedCustomers = 99;
    c.StoreName = QStringLiteral("Bianchi");
    c.StoreLocation = QStringLiteral("Modena");
    c.StoreAdditionalInfo1 = QStringLiteral("a1");
    c.StoreAdditionalInfo2 = QStringLiteral("a2");
    c.StoreAdditionalInfo3 = QStringLiteral("a3");
    c.StoreAdditionalInfo4 = QStringLiteral("a4");
    c.StoreAdditionalInfo5 = QStringLiteral("a5");
    c.AutoBackupEnabled = true;
    c.AutoBackupPath = QStringLiteral("/mnt/usb");
    c.AutoBackupFileName = QStringLiteral("Backup.run");
    c.AutoBackupDays = 7;
    c.BaseCanBarcodeCheck = true;
    // These members go to the ShopDatabase section of the settings file, and the loop over all
    // sections in the round trip covers them with the rest.
    c.ShopDatabaseEnabled = true;
    c.ShopDatabaseService = QStringLiteral("shop");
    c.ShopDatabaseHost = QStringLiteral("server.shop.lan");
    c.ShopDatabasePort = 5433;
    c.ShopDatabaseDbName = QStringLiteral("mixora");
    c.ShopDatabaseUser = QStringLiteral("station");
    c.ShopDatabaseStation = QStringLiteral("counter-2");
    c.ShopDatabaseSharedOperators = true;
}

} // namespace

using ConfigSave = ConfigFixture;

// Compares whole files, so the order of sections and keys, the line ends, and -1 for true are all
// fixed. A new persisted key has to be added to the golden text at the place where the save writes
// it.
TEST_F(ConfigSave, FreshSaveMatchesTheGoldenFiles)
{
    const auto c = loaded();
    c->Language = QStringLiteral("English"); // the machine's language would show here
    c->SaveOnINI();
    // The shared data path differs from run to run, so the golden text holds a placeholder that is
    // filled in here.
    EXPECT_EQ(QString::fromUtf8(settingsFile()),
              QString::fromUtf8(crlf(freshSettings)).replace(QStringLiteral("@SHARED@"), sharedDataPath()));
    EXPECT_EQ(QString::fromUtf8(storeFile()), QString::fromUtf8(crlf(freshStore)));
}

// Runs in three steps: save the defaults, save an object with each persisted member changed, then
// load that into another object and save again. Equal bytes at the end mean that nothing was lost
// or altered on the way, provided each key really differs from its default, which the loops check
// first.
TEST_F(ConfigSave, EveryMemberSurvivesARoundTrip)
{
    const auto fresh = loaded();
    fresh->SaveOnINI();
    // Both files have to be parsed now, because the next save overwrites them.
    const IniDocument defaults = IniDocument::fromBytes(settingsFile());
    const IniDocument defaultStore = IniDocument::fromBytes(storeFile());

    const auto first = loaded();
    setEveryMember(*first, root() + QStringLiteral("/cmd/"));
    first->SaveOnINI();
    const QByteArray settingsBytes = settingsFile();
    const QByteArray storeBytes = storeFile();

    // Each key holds something else than its default, so a key that a load ignored
    // would come back as its default and show in the second save.
    const IniDocument changed = IniDocument::fromBytes(settingsBytes);
    // Walks the keys of the default file and not a list kept by hand. A member that is newly saved
    // but left out of setEveryMember fails here with its key's name, since its value equals the
    // default.
    for (const QString &section : defaults.sections())
        for (const QString &key : defaults.keys(section))
            EXPECT_NE(changed.value(section, key), defaults.value(section, key)) << key.toStdString();
    const IniDocument changedStore = IniDocument::fromBytes(storeBytes);
    for (const QString &key : defaultStore.keys(QStringLiteral("Information")))
        EXPECT_NE(changedStore.value(QStringLiteral("Information"), key),
                  defaultStore.value(QStringLiteral("Information"), key))
            << key.toStdString();

    // A new object, so that its values can come only from the files and not from members left over
    // in first.
    const auto second = loaded();
    second->SaveOnINI();
    EXPECT_EQ(settingsFile(), settingsBytes);
    EXPECT_EQ(storeFile(), storeBytes);
    EXPECT_EQ(second->ScaleDetectPercT, 0.1f);
    EXPECT_EQ(second->CurrencyFactor, 1936.27);
    // Exact equality of doubles asks that the text holds enough digits to give back the same
    // value.
    EXPECT_EQ(second->cStandardAdjustment, first->cStandardAdjustment);
    EXPECT_EQ(second->CreationDateCustomColor, (ColourPair{7, 8}));
    // The float must be written in its own precision; widened to double first, it would appear as
    // 0.10000000149011612.
    EXPECT_EQ(IniDocument::fromBytes(settingsBytes).value(QStringLiteral("Settings"), QStringLiteral("ScaleDetectPercT")),
              QStringLiteral("0.1"));
}

// A save has to fit into a file that a person or another program also edits: comments, unknown
// keys and foreign sections stay, and a known key changes on its own line.
TEST_F(ConfigSave, KeepsUnrelatedLinesAndReplacesKeysInPlace)
{
    writeSettings("; written by hand\r\n"
                  "[Settings]\r\n"
                  "; the shop's name\r\n"
                  "formname=Old name\r\n"
                  "OtherProgramKey=keep me\r\n"
                  "\r\n"
                  "[Shortcut]\r\n"
                  "F1=14\r\n"
                  "\r\n"
                  "[Information]\r\n"
                  "InfoLine1=Our dealer\r\n"
                  "\r\n"
                  "[Foreign]\r\n"
                  "X=1\r\n");
    const auto c = loaded();
    c->FormName = QStringLiteral("New name");
    c->SaveOnINI();
    const QByteArray saved = settingsFile();
    // The key is spelled "formname" in the file. It has to be found regardless of case and to keep
    // its spelling and place, and the start of the file must otherwise be unchanged.
    EXPECT_TRUE(saved.startsWith("; written by hand\r\n[Settings]\r\n; the shop's name\r\nformname=New name\r\n"
                                 "OtherProgramKey=keep me\r\n"));
    EXPECT_TRUE(saved.contains("[Shortcut]\r\nF1=14\r\n"));
    // Store.Ini has a section of the same name, but this one lies in the settings file and holds
    // the contact lines, which a save must not touch.
    EXPECT_TRUE(saved.contains("[Information]\r\nInfoLine1=Our dealer\r\n"));
    EXPECT_TRUE(saved.contains("[Foreign]\r\nX=1\r\n"));
    // count() respects case, so it misses the existing "formname=" and would find just a second
    // key added in the usual spelling.
    EXPECT_EQ(saved.count("FormName="), 0) << "no second FormName key";
}

// This value is read but has no key in the save. The object holds 5 while the file must still say
// 0.25, so a change in memory lasts only until the next load.
TEST_F(ConfigSave, AdvancedFormulaRoundIsNeverWritten)
{
    writeSettings("[Settings]\nAdvancedFormulaRound=0.25\n");
    const auto c = loaded();
    ASSERT_EQ(c->AdvancedFormulaRound, 0.25);
    c->AdvancedFormulaRound = 5;
    c->SaveOnINI();
    c->SaveOnINI();
    EXPECT_EQ(IniFile::read(iniPath(), QStringLiteral("Settings"), QStringLiteral("AdvancedFormulaRound")),
              QStringLiteral("0.25"));
}

// Values corrected on the way in are saved in their corrected form: 2 becomes true and is written
// as -1, -4 becomes 0, and 123456 is cut to 1234.
TEST_F(ConfigSave, WritesWhatTheLoadAdjusted)
{
    writeSettings("[Settings]\nLogoCustom=2\nFormulaSelectionLevel=-4\n");
    writeStore("[Information]\nStoreNumber=123456\n");
    const auto c = loaded();
    // Set after the load, so the trimming and the added separator must come from the save itself,
    // which changes the member as well as the file.
    c->ExtPath = QStringLiteral("  /srv/in ");
    c->SaveOnINI();

    EXPECT_EQ(c->ExtPath, QStringLiteral("/srv/in/"));
    const IniDocument saved = IniDocument::fromBytes(settingsFile());
    const QString s = QStringLiteral("Settings");
    EXPECT_EQ(saved.value(s, QStringLiteral("LogoCustom")), QStringLiteral("-1"));
    EXPECT_EQ(saved.value(s, QStringLiteral("FormulaSelectionLevel")), QStringLiteral("0"));
    EXPECT_EQ(saved.value(s, QStringLiteral("ExtPath")), QStringLiteral("/srv/in/"));
    EXPECT_EQ(IniDocument::fromBytes(storeFile()).value(QStringLiteral("Information"), QStringLiteral("StoreNumber")),
              QStringLiteral("1234"));
}

// The first save writes Count=14 and the second must write Count=0. Leaving the key out for an
// empty list would bring the fourteen defaults back on the next load.
TEST_F(ConfigSave, AdjustmentListShorterThanBefore)
{
    const auto c = loaded();
    c->SaveOnINI();
    c->cStandardAdjustment = {};
    c->SaveOnINI();
    c->LoadFromINI();
    EXPECT_TRUE(c->cStandardAdjustment.isEmpty()) << "Count 0 reads as an empty list, not the defaults";
}

// Two rules for decimals meet in one file: the money factor is written with the locale's comma but
// without a thousands point, giving 1936,27, while the scale limit keeps the point, giving 1250.5.
TEST_F(ConfigSave, LocaleNumbersFollowTheSystemLocaleWithoutGrouping)
{
    // Has to be set before the save, which takes the decimal separator for the money factor from
    // the default locale.
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    const auto c = loaded();
    c->CurrencyFactor = 1936.27;
    c->ScaleDetectAbsT = 1250.5f;
    c->SaveOnINI();
    const IniDocument saved = IniDocument::fromBytes(settingsFile());
    const QString s = QStringLiteral("Settings");
    EXPECT_EQ(saved.value(s, QStringLiteral("CurrencyFactor")), QStringLiteral("1936,27"));
    EXPECT_EQ(saved.value(s, QStringLiteral("ScaleDetectAbsT")), QStringLiteral("1250.5"));

    const auto again = loaded();
    EXPECT_EQ(again->CurrencyFactor, 1936.27);
    EXPECT_EQ(again->ScaleDetectAbsT, 1250.5f);

    // A file written under another locale still loads.
    writeSettings("[Settings]\nCurrencyFactor=0.5\n");
    // In Italian the point groups three digits, so 0.5 is no well-formed grouped number there and
    // must be read with the point as the decimal separator.
    EXPECT_EQ(loaded()->CurrencyFactor, 0.5);
}

// Saving keeps the lines it does not know, which it cannot do for a file it cannot read; it then
// leaves that file alone and reports it, so foreign contents are not lost.
TEST_F(ConfigSave, UnreadableFileIsNotReplaced)
{
    const auto c = loaded();
    // The load comes first, so the object holds ordinary values and the folder standing in the
    // file's place affects the save alone.
    ASSERT_TRUE(QDir().mkpath(iniPath()));
    QString error;
    EXPECT_FALSE(c->SaveOnINI(&error));
    EXPECT_TRUE(QFileInfo(iniPath()).isDir());
    EXPECT_FALSE(storeFile().isEmpty()) << "the other file is still written";
    // The text has an opening line, then the path and the reason; the comparison fixes the "\r\n"
    // between them too.
    EXPECT_EQ(error, QStringLiteral("The settings could not be saved:\r\n") + iniPath()
                         + QStringLiteral(": it could not be read, so it was left as it was"));
    EXPECT_FALSE(c->setInfoLine(1, QStringLiteral("Assistenza"))) << "nothing could be written";
}

// A station that takes commands makes its command folder when its settings are saved, but not
// the folders above it: a missing parent is a wrong path.
TEST_F(ConfigSave, TheCommandFolderIsMadeWithTheSave)
{
    const auto c = loaded();
    c->ExtCmdEnable = true;
    // A list of strings, not of string builders: those would hold the dead temporaries of root().
    const QStringList folders {root() + QStringLiteral("/cmd"), root() + QStringLiteral("/missing/cmd")};
    for (const QString &folder : folders) {
        c->ExtCmdPath = folder;
        // Saving succeeds for both folders: a command folder that cannot be made does not count as
        // a failed save.
        ASSERT_TRUE(c->SaveOnINI());
        EXPECT_EQ(QFileInfo(folder).isDir(), !folder.contains(QStringLiteral("missing"))) << folder.toStdString();
    }
}

// A save that loses the store's identity is said, not reported as done.
TEST_F(ConfigSave, AFileThatCannotBeWrittenIsNamedAndTheOtherIsWritten)
{
    const auto c = loaded();
    QString error;
    // The save that succeeds also creates the Driver folder, which the removal below needs to
    // find.
    EXPECT_TRUE(c->SaveOnINI(&error));
    EXPECT_TRUE(error.isEmpty());

    ASSERT_TRUE(QDir(root() + QStringLiteral("/Driver")).removeRecursively());
    // The QFile is a temporary that closes at the end of the statement and leaves an empty file
    // named Driver, which blocks the folder for Store.Ini.
    ASSERT_TRUE(QFile(root() + QStringLiteral("/Driver")).open(QIODevice::WriteOnly)); // no folder can go there
    c->StoreName = QStringLiteral("Bianchi");
    c->Language = QStringLiteral("Italian");
    EXPECT_FALSE(c->SaveOnINI(&error));
    EXPECT_TRUE(error.contains(storeIniPath())) << error.toStdString();
    EXPECT_FALSE(error.contains(iniPath())) << error.toStdString();
    // A fresh load proves that the settings were written although the save as a whole returned
    // false.
    EXPECT_EQ(loaded()->Language, QStringLiteral("Italian"));
}

TEST_F(ConfigSave, CreatesTheStoreFolderOnAFreshStation)
{
    // The folder must be absent at the start, or the test would not show that the save creates it.
    ASSERT_FALSE(QFileInfo::exists(root() + QStringLiteral("/Driver")));
    const auto c = loaded();
    c->StoreName = QStringLiteral("Bianchi");
    c->SaveOnINI();
    EXPECT_EQ(loaded()->StoreName, QStringLiteral("Bianchi"));
}

// The contact lines bypass the load and save of the members: each getter reads the file and each
// setter writes it at once, so paths are enough and no LoadFromINI is needed at first.
TEST_F(ConfigSave, ContactLines)
{
    Class_Config c;
    c.setPaths(paths());
    EXPECT_EQ(c.InfoLine(5), QString());
    for (qint16 n = 1; n <= 4; ++n)
        EXPECT_FALSE(c.InfoLine(n).isEmpty()) << n;
    EXPECT_EQ(c.InfoEMail(), QStringLiteral("info@orvo-sw.it"));
    EXPECT_EQ(c.InfoWeb(), QStringLiteral("www.orvo-sw.it"));
    EXPECT_FALSE(QFileInfo::exists(iniPath())) << "reading writes nothing";

    EXPECT_TRUE(c.setInfoLine(1, QString()));
    EXPECT_EQ(IniFile::read(iniPath(), QStringLiteral("Information"), QStringLiteral("InfoLine1")), QStringLiteral(" "));
    EXPECT_EQ(c.InfoLine(1), QString());

    EXPECT_TRUE(c.setInfoLine(5, QStringLiteral("Assistenza 24h")));
    EXPECT_TRUE(c.setInfoWeb(QStringLiteral("www.dealer.it")));
    EXPECT_EQ(c.InfoLine(5), QStringLiteral("Assistenza 24h"));
    EXPECT_EQ(c.InfoWeb(), QStringLiteral("www.dealer.it"));

    // The settings save and the contact lines share the file without disturbing each other.
    c.LoadFromINI();
    // Needs the load before it: this object has not been loaded until then, and a save would write
    // the zeros and empty strings of a new object over the settings.
    c.SaveOnINI();
    EXPECT_EQ(c.InfoLine(5), QStringLiteral("Assistenza 24h"));
    EXPECT_EQ(c.InfoLine(1), QString());
}
