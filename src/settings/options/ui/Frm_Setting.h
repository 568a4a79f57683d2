#pragma once

#include "settings/options/SettingsForm.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

struct Class_ParForm;
class Dictionary;
class MyTextBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QVBoxLayout;
class Class_Config;
class ZOR_ExtFormula;
class ColourPair;

// The options dialog: seven pages over the station's options and the few values the formula
// database keeps. It writes into the settings object only on Save (the background choice
// alone at once); saving the file and applying the options are the caller's.
class Frm_Setting : public QDialog
{
    Q_OBJECT
public:
    // The smaller dialogs the pages open; a button whose dialog is not there stays disabled.
    struct SubDialogs
    {
        std::function<void(QWidget *owner)> shortcuts;
        std::function<void(QWidget *owner)> storeInformation;
        std::function<void(QWidget *owner)> automaticBackup;
        // Edits the pair; false when the operator undid.
        std::function<bool(QWidget *owner, ColourPair &pair)> customColor;
    };
    const SubDialogs &subDialogs() const { return m_dialogs; }

    Frm_Setting(SettingsFormSources sources, bool touchScreen, bool operatorsInUse, QWidget *parent = nullptr,
                SubDialogs dialogs = {});
    ~Frm_Setting() override;

    // The caller's arguments: Bool_Undo is true while nothing was saved.
    Class_ParForm *cRisp = nullptr;
    // The external-formula reader, for its formats; may be null.
    ZOR_ExtFormula *cExt = nullptr;

    // Opens the dialog for the caller and answers whether the operator saved.
    static bool run(QWidget *owner, SettingsFormSources sources, bool touchScreen, bool operatorsInUse,
                    ZOR_ExtFormula *reader, SubDialogs dialogs = {});

    int exec() override;
    // Escape and the window's close button leave as Undo does.
    void reject() override;
    SettingsForm &form() { return m_form; }
    // The values as the pages show them now.
    SettingsFormValues shownValues() const;

    // Named as the station's controls are; public for the tests that drive the window.
    QTabWidget *Tab_Setting = nullptr;
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Undo = nullptr;
    // "General"
    QComboBox *Cbo_Language = nullptr;
    QComboBox *Cbo_FormulaLevel = nullptr;
    QComboBox *Cbo_GridSelectionMode = nullptr;
    QComboBox *cboNotAssociatedRule = nullptr;
    QCheckBox *Check_Date = nullptr;
    QCheckBox *Check_RemoveCan = nullptr;
    QCheckBox *Check_ManageCustomers = nullptr;
    QCheckBox *Check_AlwaysShowCustomerConfirm = nullptr;
    QDoubleSpinBox *UT_MaxManagedCustomers = nullptr;
    QCheckBox *Check_FinishedColor = nullptr;
    QCheckBox *Check_FormulaNoteMsg = nullptr;
    QCheckBox *Check_FormulaNoteView = nullptr;
    QCheckBox *Check_GridAutoFilter = nullptr;
    QCheckBox *Check_GridFiltered = nullptr;
    QCheckBox *Check_AllowFormulaAdjustment = nullptr;
    QCheckBox *Check_AllowCustomAdjustment = nullptr;
    QCheckBox *Check_ShowFormulaAdjustmentInMainPage = nullptr;
    QCheckBox *Check_ShowBaseQuantity = nullptr;
    QCheckBox *Check_NumberOfCansVisible = nullptr;
    QPushButton *cmdFormulaComponents = nullptr;
    QPushButton *cmdBaseQuantity = nullptr;
    QPushButton *cmdCreationDate = nullptr;
    QPushButton *cmdFormulaNotes = nullptr;
    // "Unit of measurement"
    std::array<QComboBox *, 5> Cbo_Unit {};
    QGroupBox *Fra_MoreFractions = nullptr;
    QCheckBox *Check_MoreFractions = nullptr;
    QLabel *Lbl_MoreFractions = nullptr;
    QDoubleSpinBox *UT_MoreFractions = nullptr;
    // "Price"
    std::array<QRadioButton *, 2> Opt_Currency {};
    QWidget *pnl_CustomCurrency = nullptr;
    MyTextBox *Text_Symbol = nullptr;
    QDoubleSpinBox *UT_PriceFactor = nullptr;
    QDoubleSpinBox *UT_DecimalPlaces = nullptr;
    QDoubleSpinBox *UT_NumberOfDiscounts = nullptr;
    QDoubleSpinBox *UT_IVA = nullptr;
    QDoubleSpinBox *UT_PriceGainBase = nullptr;
    QDoubleSpinBox *UT_PriceGainComponents = nullptr;
    MyTextBox *txt_Price1 = nullptr;
    QGroupBox *Pic_Price2 = nullptr;
    MyTextBox *txt_Price2 = nullptr;
    QDoubleSpinBox *UT_VAT2 = nullptr;
    QDoubleSpinBox *UT_PriceGainBase2 = nullptr;
    QDoubleSpinBox *UT_PriceGainComponents2 = nullptr;
    // "External formula"
    QCheckBox *Check_Ext = nullptr;
    MyTextBox *Text_ExtPath = nullptr;
    QPushButton *Cmd_Sfoglia = nullptr;
    QLabel *Lbl_ExtFileName = nullptr;
    MyTextBox *Text_Ext = nullptr;
    QCheckBox *Check_ExtEntireFolder = nullptr;
    QCheckBox *Check_ExtInQueue = nullptr;
    QCheckBox *Check_ExtMessage = nullptr;
    QCheckBox *Check_ExtIcon = nullptr;
    QCheckBox *Check_ExtAlwaysAskSave = nullptr;
    QLabel *Lbl_Format = nullptr;
    QPushButton *Cmd_ChangeFormat = nullptr;
    // "External commands"
    QCheckBox *Check_ExtCmd = nullptr;
    MyTextBox *Text_ExtCmdPath = nullptr;
    QPushButton *Cmd_ExtCmdPath = nullptr;
    MyTextBox *Text_ExtCmdInput = nullptr;
    MyTextBox *Text_ExtCmdOutput = nullptr;
    MyTextBox *Text_ExtCmdProcess = nullptr;
    QCheckBox *Check_ExtCmdInvisible = nullptr;
    // "Logo"
    MyTextBox *Text_FormName = nullptr;
    QCheckBox *Check_LogoCustom = nullptr;
    QCheckBox *Check_LogoStretch = nullptr;
    QPushButton *Cmd_OpenLogo = nullptr;
    QLabel *Img_ZOR = nullptr;
    std::array<MyTextBox *, 5> Text_InfoLine {};
    MyTextBox *Text_InfoEMail = nullptr;
    MyTextBox *Text_InfoWeb = nullptr;
    std::array<QRadioButton *, 3> Opt_MainImage {};
    QPushButton *Cmd_OpenMainImage = nullptr;
    // "Advanced"
    QCheckBox *Check_StartPurge = nullptr;
    QCheckBox *Check_AllowIgnoreStartupPurge = nullptr;
    QCheckBox *Check_StartSelection = nullptr;
    QCheckBox *Check_ScaleDetectEnable = nullptr;
    QCheckBox *Check_ScaleDetectConfirm = nullptr;
    QDoubleSpinBox *UT_ScaleDetectAbsT = nullptr;
    QDoubleSpinBox *UT_ScaleDetectPercT = nullptr;
    QComboBox *Cbo_Machine = nullptr;
    QCheckBox *Check_ConfCustom = nullptr;
    QDoubleSpinBox *UT_Columns = nullptr;
    QDoubleSpinBox *UT_NKeys = nullptr;
    std::array<MyTextBox *, 8> Text_CustomKey {};
    std::array<QLabel *, 8> Lbl_CustomKey {};
    QPushButton *cmd_Shortcut = nullptr;
    QCheckBox *check_ForceSelections = nullptr;
    QCheckBox *check_SaveFormulaConfirmation = nullptr;
    QCheckBox *check_ShowCapMessageAfterPurges = nullptr;
    QComboBox *Cbo_DefaultCanOnManualFormula = nullptr;
    QCheckBox *check_OperatorLogin = nullptr;
    QCheckBox *check_OperatorLogout = nullptr;
    QCheckBox *check_BaseCanBarcode = nullptr;
    QPushButton *cmd_StoreInformation = nullptr;
    QPushButton *cmd_AutoBackup = nullptr;
    // "Shop database"
    QCheckBox *Check_ShopDatabase = nullptr;
    MyTextBox *Text_ShopService = nullptr;
    MyTextBox *Text_ShopHost = nullptr;
    QDoubleSpinBox *UT_ShopPort = nullptr;
    MyTextBox *Text_ShopDbName = nullptr;
    MyTextBox *Text_ShopUser = nullptr;
    MyTextBox *Text_ShopStation = nullptr;
    QCheckBox *Check_ShopSharedOperators = nullptr;
    QLabel *Lbl_ShopPassword = nullptr;
    QLabel *Lbl_ShopTestStatus = nullptr;
    QPushButton *Cmd_TestConnection = nullptr;

    // Reactions of the pages, public so that tests reach them as the operator does.
    void languageChosen();
    void componentsUnitChosen();
    void currencyChosen();
    void entireFolderToggled();
    void customKeyCountChanged();
    void mainImageChosen(int index);
    void pickLogo(const QString &file);
    void pickBackground(const QString &file);
    void editColour(QPushButton *button);
    // Asks the server the page names and tells what it answered; saves nothing.
    void testShopConnection();

private:
    QWidget *buildGeneralPage();
    QWidget *buildUnitsPage();
    QWidget *buildPricePage();
    QWidget *buildExternalFormulaPage();
    QWidget *buildExternalCommandsPage();
    QWidget *buildLogoPage();
    QWidget *buildAdvancedPage();
    QWidget *buildShopDatabasePage();
    void fillTranslatedLists();
    void fill(const SettingsFormValues &v);
    void fillGeneral(const SettingsFormValues &v);
    void fillExternal(const SettingsFormValues &v);
    void fillLogo(const SettingsFormValues &v);
    void fillAdvanced(const SettingsFormValues &v);
    void fillShopDatabase(const SettingsFormValues &v);
    void collectGeneral(SettingsFormValues &v) const;
    void collectExternal(SettingsFormValues &v) const;
    void collectLogo(SettingsFormValues &v) const;
    void collectAdvanced(SettingsFormValues &v) const;
    void collectShopDatabase(SettingsFormValues &v) const;
    void setPageNames();
    void fitToPages();
    void save();
    void undo();
    void browseFolder(MyTextBox *field);
    void changeFormat();
    bool showPicture(const QString &file, bool stretch);
    QString text(int id, const QString &english) const;

    // Small builders shared by the pages.
    QCheckBox *check(QWidget *page, const char *name, int textId, const QString &english);
    QDoubleSpinBox *number(QWidget *page, const char *name, int decimals);
    MyTextBox *textBox(QWidget *page, const char *name);
    QLabel *label(QWidget *page, int textId, const QString &english);
    QPushButton *button(QWidget *page, const char *name, int textId, const QString &english);
    QComboBox *list(QWidget *page, const char *name);

    SettingsForm m_form;
    QString m_formatDictionary; // the external formula reader's format dictionary
    const Class_Config *m_settings = nullptr; // its language
    SubDialogs m_dialogs;
    bool m_touch = false;
    bool m_operatorsInUse = false;
    bool m_loading = false;
    bool m_logoPage = false;
    bool m_advancedPage = false;
    bool m_shopPage = false;
    QList<FormulaDb::Unit> m_units;
    QList<FormulaDb::Can> m_cans;
    // The dictionary the window is shown in after a language was chosen in the list.
    std::unique_ptr<Dictionary> m_preview;
};
