#pragma once

#include "outside/shortcuts/ShortcutTable.h"
#include "settings/ColourPair.h"
#include "settings/ConfigPaths.h"
#include "settings/MachineFamily.h"

#include <QList>
#include <QString>

// The station's options. One instance lives for the whole run; every part of the program
// reads its options from the public members and never reads the settings file itself.
// Members are zero, false or empty until the first LoadFromINI; the colour pairs and
// the shortcut table start with their own defaults.
class Class_Config
{
public:
    Class_Config();
    ~Class_Config();
    Q_DISABLE_COPY_MOVE(Class_Config)

    void setPaths(const ConfigPaths &paths) { m_paths = paths; }
    const ConfigPaths &paths() const { return m_paths; }

    // Never fails: a key that cannot be read or converted keeps the member's value.
    void LoadFromINI();
    // Never fails: a file that cannot be written keeps its old content.
    // Writes both files, each whole; one that cannot be written keeps its old contents and
    // the other is written all the same. False with a sentence naming what was not saved.
    bool SaveOnINI(QString *error = nullptr);

    qint16 GetMaxFractionsForControls() const;

    // Contact lines, read from and written to the settings file on every access.
    QString InfoLine(qint16 n) const;
    bool setInfoLine(qint16 n, const QString &value);
    QString InfoEMail() const;
    bool setInfoEMail(const QString &value);
    QString InfoWeb() const;
    bool setInfoWeb(const QString &value);

    // Persisted, in load order.
    qint32 UnitIDComponents = 0;
    qint32 UnitIDBase = 0;
    qint32 UnitIDLevel = 0;
    qint32 UnitIDFill = 0;
    qint32 UnitIDCapacity = 0;
    QString Language;
    QString FormName;
    bool LogoCustom = false;
    bool LogoStretch = false;
    QString StoreNumber;
    bool ScaleDetectEnable = false;
    bool ScaleDetectConfirm = false;
    float ScaleDetectPercT = 0;
    float ScaleDetectAbsT = 0;
    bool AskStartPurge = false;
    bool AllowIgnoreStartUpPurge = false;
    // The operator scans the base can before dosing and a can that is not the formula's
    // base in the formula's can is refused. Ours, off by default; it belongs on the
    // advanced page of the options dialog once that page exists.
    bool BaseCanBarcodeCheck = false;
    bool AlwaysLoginOperatorBeforeDispense = false;
    bool AlwaysLogoutOperatorAfterDispensed = false;
    bool StartWithLastSelection = false;
    bool ExtEnable = false;
    QString ExtFileName;
    QString ExtFormat;
    QString ExtPath;
    bool ExtReduce = false;
    bool ExtCmdEnable = false;
    QString ExtCmdPath;
    QString ExtCmdInputFileName;
    QString ExtCmdOutputFileName;
    QString ExtCmdProcessFileName;
    qint32 ColumnsModify = 0;
    QString LayoutNameStd;
    QString LayoutNameCustom;
    qint32 eMachineType = MachineFamily::Tessaro;
    bool ExtInQueue = false;
    bool ExtEntireFolder = false;
    bool ExtAdviseMessage = false;
    bool ExtAlwaysAskForSavingQueue = false;
    bool ShowRemoveCanMsg = false;
    bool ManageCustomer = false;
    bool AlwaysAskCustomerConfirm = false;
    bool ShowMoreFraction = false;
    qint16 MaxFractions = 0;
    bool ShowDateInFormula = false;
    bool ShowFormulaNoteView = false;
    bool ShowFormulaNoteMsg = false;
    bool ShowFinishedColor = false;
    qint16 FormulaSelectionLevel = 0;
    qint32 eGridSelectionMode = 0;
    bool AllowCustomAdjustment = false;
    bool ShowFormulaAdjustmentInMainPage = false;
    bool AllowFormulaAdjustment = false;
    qint16 NumberOfDiscounts = 0;
    QList<double> cStandardAdjustment;
    bool GridAutoFilterIfNotFound = false;
    bool ShowBaseQuantity = false;
    ColourPair FormulaCustomColor;
    ColourPair BaseCustomColor;
    ColourPair NoteCustomColor;
    ColourPair CreationDateCustomColor;
    qint32 MainImage = 0;
    QString CurrencySymbol;
    double CurrencyFactor = 0;
    double CurrencyDecimalPlaces = 0;
    bool IsCustomCurrency = false;
    bool GridFiltered = false;
    bool NumberOfCansVisible = false;
    qint32 ManualFormulaDefaultCanID = 0;
    bool ManualFormulaSaveAlwaysAsksConfirmation = false;
    bool ManualFormulaForceSelectionBeforeDispense = false;
    bool ShowCapWindowAfterPurge = false;
    qint32 NotAssociatedCanisterRule = 0;
    qint32 MaxManagedCustomers = 0;
    QString StoreName;
    QString StoreLocation;
    QString StoreAdditionalInfo1;
    QString StoreAdditionalInfo2;
    QString StoreAdditionalInfo3;
    QString StoreAdditionalInfo4;
    QString StoreAdditionalInfo5;
    bool AutoBackupEnabled = false;
    QString AutoBackupPath;
    QString AutoBackupFileName;
    qint16 AutoBackupDays = 0;
    double AdvancedFormulaRound = 0; // read only: never written back
    // The shop database the stations of a shop share (a PostgreSQL server named by a libpq
    // service or by host, port, database and user; the password stays with libpq). Off: every
    // store is this station's own file.
    bool ShopDatabaseEnabled = false;
    QString ShopDatabaseService;
    QString ShopDatabaseHost;
    qint32 ShopDatabasePort = 0;
    QString ShopDatabaseDbName;
    QString ShopDatabaseUser;
    // This station's name on the records it makes; empty: host name and instance number.
    QString ShopDatabaseStation;
    // With the shop database on: the operators and levels are the shop's too.
    bool ShopDatabaseSharedOperators = false;
    // The spectrophotometer: the spotread program and its arguments (empty program: the station
    // has none, and the measure buttons are hidden). Set by whoever installs the instrument;
    // the options dialog does not write them.
    QString SpectrophotometerProgram;
    QString SpectrophotometerArguments;
    qint32 SpectrophotometerTimeoutSeconds = 60;

    // Run-time state, never written to a file.
    bool ExtCmdInvisibleMain = false;
    bool ExtCmdVerySilentMode = false;
    bool UseTouchScreen = false;
    bool AllowSaveFormula = false;
    bool AllowEditFormula = false;
    bool AllowCustomizeLogo = false;
    bool AllowAdvancedOptions = false;
    bool AllowManageQueue = false;
    bool QBXManagementEnabled = false;
    QString QBXDispensedIniFile;
    QString QBXCommandsINIFile;
    QString CurrentCustomer;
    bool KeepCustomerChecked = false;
    QString JobNumber;

private:
    void createCommandFolder() const;
    QString contactValue(const QString &key) const;
    bool setContactValue(const QString &key, const QString &value);

    ShortcutTable m_shortcut;
    ConfigPaths m_paths;

public:
    // Commands of the function keys; owned here, handed to the driver and the dialogs.
    ShortcutTable *const Shortcut = &m_shortcut;
};
