#pragma once

#include "station/LoginCommands.h"
#include "station/RightsRules.h"
#include "mainwindow/FunctionKeys.h"
#include "mainwindow/ui/MainWindowHooks.h"
#include "matching/MatchSession.h"
#include "outside/formula_db/Formula.h"

#include <QHash>
#include <QMainWindow>

#include <array>
#include <memory>
#include <optional>

class ShopReconnect;
class Application;
class CommandProtocol;
class MainCommandHost;
class MainDispenseHost;
class ZOR_FileEvent;
class ZOR_AdvSel;
class ZOR_CanFormula;
class ZOR_CustomFormulaSel;
class ZOR_FormulaSel;
class Frm_Wait;
class ZOR_DispenseQueue;
class ZOR_ExtFormula;
class ZOR_QueueView;
class QAction;
class QFrame;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTimer;

// The station's main window. It owns the run from start-up to the end of the program:
// the selection tabs, the two button columns, the menus, the status bar, the maintenance
// timer and the switch between ready and busy for the other programs.
//
// The class is split by concern: Frm_Main.cpp (building and life), Frm_MainMenus.cpp (menus
// and commands), Frm_MainRights.cpp (rights, login, status bar), Frm_MainSettings.cpp
// (settings, layout, captions), Frm_MainSelection.cpp (tabs and current formula),
// Frm_MainKeys.cpp (function keys).
class Frm_Main : public QMainWindow
{
    Q_OBJECT
public:
    explicit Frm_Main(Application &app, QWidget *parent = nullptr);
    ~Frm_Main() override;

    bool firstActivationPending() const { return m_firstActivation; }
    MainWindowHooks &hooks() { return m_hooks; }
    // Enables the commands whose hooks were set after the window was built.
    void refreshCommands();

    void UpdateStatusBar();
    void ApplySettings();
    void ApplyRights();

    // Shown while there is no formula database: what is missing, and the demo to make.
    QLabel *Lbl_NoDatabase = nullptr;
    QPushButton *Cmd_MakeDemoDatabase = nullptr;
    void ArrangeMainWindow();
    void SetBackgroundImage(const QString &fileName);
    void SetGridCaptions();
    void SetCustomer(const QString &text);
    void SetGridColumnsWidth();
    void SaveGridColumnsWidth();
    void CheckIfAdvSearchNeeded();
    // Starts building the advanced search in the background (the window goes on working);
    // the status bar shows its progress and tab 4 appears when it is ready.
    void CreateAdvancedSearch();
    bool EnsureAdvancedSearchLoaded();
    void FreeAndReconnectDB(bool Bool_Free, bool Bool_DBChanged);
    void Tab_Main_TabSelected();
    bool PrepareCurrentFormula(bool allowHeldExternal, bool show);
    void SetExternalInputs(bool on, bool touchProcessingMarker);
    // Maximised, also where no window manager maximises (a bare X server, a kiosk): the
    // window then covers the screen's available area itself.
    void showMaximisedOnScreen();
    // The dispense queue (Frm_MainQueue.cpp).
    void RefreshDispenseQueue();
    void DispenseFromQueue();
    // The operator chose an entry: the login check, DispenseFromQueue and the logout, with
    // the external inputs off throughout.
    void chooseFromQueue();
    ZOR_DispenseQueue *dispenseQueue() const { return m_queue.get(); }
    ZOR_QueueView *queueView() const { return DQ_View; }
    // Formulas from other programs (Frm_MainExternal.cpp).
    // The reader's new formula: queued or loaded; false, with the reason, when it was neither.
    bool cExt_NewFormula(const Formula &formula, const QString &fileName, const QString &folder, QString *error = nullptr);
    void cExt_EndProcessing();
    void LoadExternalFormula(const Formula &formula, bool interactive, bool &success);
    ZOR_ExtFormula *externalReader() const { return cExt; }
    bool externalFormulaHeld() const { return m_externalHeld; }
    // The external "QUIT" command: the next close does not ask.
    void requestQuit() { m_quitRequested = true; }
    CommandProtocol &commands() { return *m_commands; }
    // The queue folder's watcher; it runs with the external inputs once it has a folder.
    ZOR_FileEvent *queueWatcher() const { return FE_DBExtQueue; }
    bool holdsExternalFormula() const { return m_externalHeld; }

    bool LoginOperatorBeforeDispense() { return m_loginCommands.LoginOperatorBeforeDispense(); }
    void LogoutOperatorAfterDispense() { m_loginCommands.LogoutOperatorAfterDispense(); }

    const Formula &currentFormula() const { return m_currentFormula; }
    // Where each can panel's formula came from: 0 its own grid, 1 another program, 2 the
    // dispense queue, 3 the advanced search.
    int dispenseSource(bool customPanel) const { return customPanel ? m_customSource : m_stdSource; }
    // Decided while loading: the window starts minimised (the external inputs ask for it).
    bool startsMinimised() const { return m_startMinimised; }
    // The can panel's dispense request: the whole dispense road for its formula.
    void dispenseFromPanel(bool customPanel);
    // The status bar says what the last dose dosed, for a few minutes ("kLastDose").
    void showDispenseOutcome(const QString &outcome);
    // A can panel's formula was dosed: "Shade a trial..." works on it.
    void noteDosed(const Formula &formula);
    const std::optional<Formula> &lastDosed() const { return m_lastDosed; }
    // Function-key code 2 on tabs 1 and 2.
    void dispenseFromSelectedTab();
    // The report window, opened on a job number when one is given; a past dispense the
    // operator chose comes back in the custom tab (Frm_MainReport.cpp).
    void ShowReport(const QString &jobNumber);
    bool DispenseFromReport(const Formula &formula);

    ZOR_FormulaSel *standardSelection() const { return FS_Std; }
    ZOR_CustomFormulaSel *customSelection() const { return FS_Custom; }
    ZOR_AdvSel *advancedSelection() const { return FS_Adv; }
    ZOR_CanFormula *standardPanel() const { return FW_Std; }
    // "FIND BY COLOUR" in the tab strip's corner (Frm_MainColour.cpp): the nearest formulas to
    // a colour; the one chosen is loaded as its selection grid loads it.
    QPushButton *colourButton() const { return Cmd_FindByColour; }
    void findByColour();
    // "MATCH SAMPLE" beside it (Frm_MainMatch.cpp): the match window, on the colour last
    // searched for when carried over, else on the sample the formula on screen was matched to;
    // the proposal chosen is loaded as any formula.
    QPushButton *matchButton() const { return Cmd_MatchSample; }
    void matchSample(bool carryColour);
    bool loadColourHit(const FormulaDb::ColourHit &hit);
    bool loadCustomHit(qint64 customId);
    ZOR_CanFormula *customPanel() const { return FW_Custom; }
    int selectedTab() const; // 1..4
    void selectTab(int tab);
    bool isTabVisible(int tab) const;

    // Controls by their names, for the rights and for tests.
    QPushButton *leftButton(int index) const { return m_left.at(size_t(index)); }
    QPushButton *rightButton(int index) const { return m_right.at(size_t(index)); }
    QAction *menuAction(const QString &name) const { return m_actions.value(name); }
    QTabWidget *tabs() const { return m_tabs; }
    QString statusText(const QString &key) const;
    QTimer *maintenanceTimer() const { return m_maintenanceTimer; }

    // The named configurations (Frm_MainConfigurations.cpp): the selector beside the left
    // buttons, a click on one of its options switches to it, a right click opens the
    // "Configurations" pop-up menu for it.
    void ShowConfigurationSelector();
    void chooseConfiguration(int position);
    void configurationMenuRequested(int position, const QPoint &globalPos);
    QMenu *configurationsMenu() const { return m_configurationsMenu; }
    QWidget *configurationSelector() const { return m_configuration; }
    QList<QRadioButton *> configurationOptions() const;

    void leftButtonClicked(int index);
    void rightButtonClicked(int index);
    // A released function key (Qt key code); answers whether it was handled.
    bool functionKey(int qtKey);

Q_SIGNALS:
    // The window is up and has taken over from start-up.
    void ready();
    // The window has closed for good: the program ends.
    void closed();

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // Frm_Main.cpp
    void buildControls();
    void buildDatabaseOffer();
    void showDatabaseOffer();
    void placeDatabaseOffer();
    void makeDemoDatabase();
    void buildStatusBar();
    void showClock();
    void showAdvancedSearchProgress(int percent);
    void advancedSearchReady(bool ok, const QString &error);
    void showPreparationProgress(int percent);
    // The shop database's panel: shown while the server is away; a timer delivers the
    // dispenses that waited meanwhile.
    void buildShopStatus();
    void load();
    void firstActivation();
    void checkMaintenance();
    bool confirmClose();
    void shutDown();
    void writeLatestSettings();
    void applyTouchScreenSizes();

    // Frm_MainMenus.cpp
    void buildMenus();
    QMenu *addMenu(QMenu *parent, const QString &name, const QString &caption, int textId);
    QAction *addAction(QMenu *parent, const QString &name, const QString &caption, int textId,
                       void (Frm_Main::*slot)(), bool switchInputs = true);
    void addSeparator(QMenu *parent, const QString &name);
    void runFramed(bool switchInputs, const std::function<void()> &body);
    void driverWindow(bool (Driver::*window)());
    void takeCanFromPriceSheet();
    void deleteCustomFormula();
    // A custom formula was saved or deleted: the custom tab shows the list anew.
    void customFormulasChanged();
    // The report store takes the database's colorant and base lists.
    void storeReportReferences();
    void storeReportCans();
    void mnuManQBX();
    void mnuStatistics();
    void mnuAdvSearch();
    void mnuInfo();
    void mnuEsci();
    void ShowHelp();

    // Frm_MainConfigurations.cpp
    void buildConfigurationMenu();
    void showActiveConfiguration();
    void followConfigurationFolder();
    std::optional<QString> askConfigurationName(const QString &proposal);
    void addConfiguration();
    void renameConfiguration();
    void removeConfiguration();

    // Frm_MainRights.cpp
    RightsFacts rightsFacts();
    void applyRightsView(const RightsView &view);
    void mnuLogLivello();
    void mnuLogOperatore();
    void mnuLogout();
    void mnuPWD();
    void mnuOrgLogin();

    // Frm_MainSettings.cpp
    void applyLogo(const QString &file, bool stretch);
    void applyButtonFonts();

    // Frm_MainQueue.cpp
    void buildQueueControls();
    QString queueIntakeFolder() const;
    void queueFilesArrived(const QStringList &names);
    bool prepareFromQueue(bool show);
    void queueDispensed(int cans);
    void queueLoadFailed(bool questionIcon);
    void removeQueueEntry();
    void addToQueue();

    // Frm_MainExternal.cpp
    void buildExternalReader();
    void applyExternalSettings();
    // Where a formula shown like one from outside came from: only a formula another program
    // sent is held for its reply and dosed at once in command mode.
    enum class ExternalOrigin { Outside, Queue, Report, Match };
    void loadExternal(const Formula &formula, bool interactive, ExternalOrigin origin, bool &success);
    // "<codes> not recognized" for the colorants the last load refused the formula for.
    QString unknownColorantsText() const;
    void discardExternalFormula();

    // Frm_MainSelection.cpp
    void applyTabButtons();
    bool stdLoaded() const;
    bool customLoaded() const;
    bool advLoaded() const;
    void restoreSelection();
    void standardFormulaChosen();
    void customFormulaChosen();
    void advancedFormulaFound();
    // A search that found nothing in the standard grid, taken to the advanced search.
    void searchWholeDatabase(const QString &text);
    bool wholeDatabaseSearchAllowed() const;
    void openSearchWait();
    void closeSearchWait();
    bool prepareFromAdvancedSearch(bool show);
    void placePanels();
    // Frm_MainColour.cpp
    void placeColourButton();
    // Frm_MainMatch.cpp
    void placeMatchButton();
    const Formula *formulaOnScreen() const;
    bool loadMatchOffer(const MatchSession::Offer &offer);
    void applyColourRight();
    void applyPanelSettings();

    Application &m_app;
    MainWindowHooks m_hooks;
    LoginCommands m_loginCommands;
    FunctionKeyGate m_keyGate;

    QTabWidget *m_tabs = nullptr;
    QFrame *m_databaseOffer = nullptr;
    std::array<QWidget *, 4> m_pages {};
    ZOR_FormulaSel *FS_Std = nullptr;
    ZOR_CustomFormulaSel *FS_Custom = nullptr;
    ZOR_CanFormula *FW_Std = nullptr;
    ZOR_CanFormula *FW_Custom = nullptr;
    ZOR_AdvSel *FS_Adv = nullptr;
    ZOR_QueueView *DQ_View = nullptr;
    QPushButton *Cmd_FindByColour = nullptr;
    QPushButton *Cmd_MatchSample = nullptr;
    // The last colour searched, offered again at the next opening.
    int m_colourKind = 0;
    QString m_colourText;
    qint32 m_colourProduct = 0;
    std::unique_ptr<ZOR_DispenseQueue> m_queue;
    qint64 m_queueReloadTick = 0;
    // The shop's queue refused the entry (another station has it, the server is away): the
    // operator was told why, and the entry is no broken formula to offer for removal.
    bool m_queueTakeRefused = false;
    // The colorant codes the database does not know that refused the last external load.
    QStringList m_externalUnknown;
    // How many actions running one inside the other switched the external inputs off.
    int m_inputsOffDepth = 0;
    // Why the queue's entry could not be loaded, when the entry is the reason.
    QString m_queueRefusal;
    ZOR_ExtFormula *cExt = nullptr;
    void placeSelectionControls();
    friend class MainDispenseHost;
    friend class MainCommandHost;
    std::unique_ptr<MainDispenseHost> m_dispenseHost;
    std::unique_ptr<MainCommandHost> m_commandHost;
    std::unique_ptr<CommandProtocol> m_commands;
    ZOR_FileEvent *FE_DBExtQueue = nullptr;
    int m_stdSource = 0;
    int m_customSource = 0;
    bool m_startMinimised = false;
    bool m_dispensing = false;
    std::array<QPushButton *, 6> m_left {};
    std::array<QPushButton *, 6> m_right {};
    QLabel *m_logo = nullptr;
    QWidget *m_configuration = nullptr;
    QList<QRadioButton *> m_configurationOptions;
    QMenu *m_configurationsMenu = nullptr;
    bool m_followingFolder = false;
    QHash<QString, QLabel *> m_status;
    QLabel *m_statusDate = nullptr;
    QLabel *m_statusAdvSearch = nullptr;
    QLabel *m_statusPrepare = nullptr;
    QLabel *m_statusTime = nullptr;
    QHash<QString, QAction *> m_actions;
    QHash<QString, bool> m_rightsEnabled;
    QTimer *m_maintenanceTimer = nullptr;
    QTimer *m_clockTimer = nullptr;
    QLabel *m_statusShop = nullptr;
    QLabel *m_statusDose = nullptr;
    QTimer *m_statusDoseTimer = nullptr;
    QString m_pendingWholeSearch;
    ShopReconnect *m_shopReconnect = nullptr;
    std::unique_ptr<Frm_Wait> m_wait;
    QString m_backgroundFile;

    QString m_latestSettingsPath;
    Formula m_currentFormula;
    std::optional<Formula> m_lastDosed;
    bool m_firstActivation = true;
    bool m_loading = false;
    bool m_externalHeld = false;
    bool m_externalShown = false;
    bool m_extWatching = false;
    bool m_cmdWatching = false;
    bool m_quitRequested = false;
    bool m_wasMinimised = false;
    bool m_closing = false;
    bool m_closed = false;
};
