/*
 * Builds the main window's menu bar and carries out its commands, along with those of the left and
 * right button columns. buildMenus files every action in m_actions under its object name and
 * connects many of them afterwards by looking that name up; refreshCommands uses the same names to
 * enable what the hooks and the current state allow, so it needs buildMenus to have run. Commands
 * do their work inside trapFailure, many with the external inputs switched off meanwhile. Handlers
 * that change formulas, cans or the database then bring the lists, panels, driver and report store
 * into line.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "external/CommandProtocol.h"

#include "station/InfoTexts.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Permissions.h"
#include "station/Application.h"
#include "mainwindow/HelpFile.h"
#include "dispensing/Sub_UpdateDriver.h"
#include "outside/driver/Driver.h"
#include "outside/report_store/ReportStore.h"
#include "station/ShopDatabaseUse.h"
#include "reports/ui/Frm_Statistics.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/login/LoginComponent.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "settings/Class_Config.h"
#include "widgets/Frm_Info.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "widgets/WindowTranslator.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QMenuBar>
#include <QPushButton>
#include <QUrl>

namespace {
QString name(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

// A null parent puts the menu on the menu bar; any other parent makes it a submenu. The menu and
// its own action share one object name, and the action goes into m_actions, so a whole submenu can
// be looked up there like a single entry. A textId of 0, as the "?" menu has, leaves the caption
// without a text tag.
QMenu *Frm_Main::addMenu(QMenu *parent, const QString &objectName, const QString &caption, int textId)
{
    QMenu *menu = parent ? parent->addMenu(caption) : menuBar()->addMenu(caption);
    menu->setObjectName(objectName);
    if (textId)
        setTextTag(menu, textId);
    menu->menuAction()->setObjectName(objectName);
    m_actions.insert(objectName, menu->menuAction());
    return menu;
}

// With a slot, a click runs it through runFramed. With a null slot the entry starts disabled and
// switchInputs has no effect: buildMenus then has to connect it by name further down. Object names
// must be unique, because a second insert under the same name replaces the first action in
// m_actions.
QAction *Frm_Main::addAction(QMenu *parent, const QString &objectName, const QString &caption, int textId,
                             void (Frm_Main::*slot)(), bool switchInputs)
{
    QAction *action = parent->addAction(caption);
    action->setObjectName(objectName);
    if (textId)
        setTextTag(action, textId);
    // The slot and the switch are captured by value, since the lambda is called long after this
    // method has returned.
    if (slot)
        connect(action, &QAction::triggered, this, [this, slot, switchInputs] { runFramed(switchInputs, [this, slot] { (this->*slot)(); }); });
    else
        // Its part of the program has not been wired in yet (see MainWindowHooks).
        action->setEnabled(false);
    m_actions.insert(objectName, action);
    return action;
}

// Separators are filed by name as well, so they can be found in m_actions like the entries around
// them.
void Frm_Main::addSeparator(QMenu *parent, const QString &objectName)
{
    QAction *separator = parent->addSeparator();
    separator->setObjectName(objectName);
    m_actions.insert(objectName, separator);
}

// The frame around a command: external inputs off, the body inside trapFailure, inputs on again. A
// body may leave early with a plain return and the inputs still come back. With switchInputs false
// the inputs are left as they are and only the failure handling remains.
void Frm_Main::runFramed(bool switchInputs, const std::function<void()> &body)
{
    if (switchInputs)
        SetExternalInputs(false, true);
    trapFailure(ErrorTitle::RunTime, body);
    if (switchInputs)
        SetExternalInputs(true, true);
}

// Entries appear in the order in which they are added here. Those given a null slot are connected
// in a second step, either from the table of driver windows, from the table of hooked entries, or
// one by one for export and database management. These steps look the actions up in m_actions, so
// they have to come after the entries are created.
void Frm_Main::buildMenus()
{
    QMenu *file = addMenu(nullptr, name("MnuFile"), QStringLiteral("File"), 102);
    QMenu *data = addMenu(file, name("MnuDati"), QStringLiteral("Data"), 103);
    QMenu *prices = addMenu(data, name("MnuPrices"), QStringLiteral("Prices"), 105);
    addAction(prices, name("MnuPriceComponents"), QStringLiteral("Components"), 106, nullptr);
    addAction(prices, name("MnuPriceBases"), QStringLiteral("Bases"), 107, nullptr);
    addAction(prices, name("MnuPriceCans"), QStringLiteral("Pails"), 66, nullptr);
    QMenu *custom = addMenu(data, name("MnuCustom"), QStringLiteral("Customize"), 204);
    addAction(custom, name("MnuAnComponents"), QStringLiteral("Components"), 106, nullptr);
    addAction(custom, name("MnuAnCans"), QStringLiteral("Cans"), 66, nullptr);
    QMenu *labels = addMenu(custom, name("MnuLabels"), QStringLiteral("Labels"), 205);
    addAction(labels, name("MnuStdLabel"), QStringLiteral("Standard"), 67, nullptr);
    addAction(labels, name("MnuCustomLabel"), QStringLiteral("Custom"), 68, nullptr);
    addAction(data, name("MunMisure"), QStringLiteral("Unit of measurement"), 108, nullptr);
    addSeparator(data, name("MnuSepData"));
    // Export and database management get handlers of their own at the end of this method, because
    // the database has to be released before their hook runs and taken back after it.
    addAction(data, name("MnuExport"), QStringLiteral("Export"), 266, nullptr, false);
    addSeparator(data, name("MnuSepAdv"));
    addAction(data, name("MnuAdvSearch"), QStringLiteral("Create Advanced Search"), 309, &Frm_Main::mnuAdvSearch, false);
    addAction(data, name("MnuSelectDB"), QStringLiteral("Database management"), 311, nullptr, false);
    addAction(data, name("MnuAddConfiguration"), QStringLiteral("Add Configuration"), 322, nullptr);
    QMenu *login = addMenu(file, name("MnuLogin"), QStringLiteral("Login"), 100);
    addAction(login, name("MnuLogOperatore"), QStringLiteral("by operator"), 109, &Frm_Main::mnuLogOperatore);
    addAction(login, name("MnuLogLivello"), QStringLiteral("by level"), 110, &Frm_Main::mnuLogLivello);
    addSeparator(login, name("SepLog"));
    addAction(login, name("MnuPWD"), QStringLiteral("Change password"), 111, &Frm_Main::mnuPWD);
    addAction(file, name("MnuLogout"), QStringLiteral("Logout"), 101, &Frm_Main::mnuLogout, false);
    addSeparator(file, name("sepFile"));
    addAction(file, name("MnuEsci"), QStringLiteral("Exit"), 92, &Frm_Main::mnuEsci, false);

    QMenu *machine = addMenu(nullptr, name("MnuGestione"), QStringLiteral("Machine management"), 112);
    addAction(machine, name("MnuCanestri"), QStringLiteral("Tanks"), 42, nullptr);
    connect(m_actions.value(name("MnuCanestri")), &QAction::triggered, this, [this] { driverWindow(&Driver::ShowTanks); });
    addSeparator(machine, name("SepGestione"));
    QMenu *maintenance = addMenu(machine, name("MnuMaintenance"), QStringLiteral("Maintenance"), 166);
    addAction(maintenance, name("mnuWetCupper"), QStringLiteral("Cap sponge wetting"), 548, nullptr);
    addAction(maintenance, name("mnuCleanCupper"), QStringLiteral("Cap cleaning"), 549, nullptr);
    addSeparator(maintenance, name("sepMaintenance"));
    addAction(maintenance, name("mnuPipesMaintenance"), QStringLiteral("Pipes maintenance"), 547, nullptr);
    addAction(machine, name("MnuDiagnostica"), QStringLiteral("Autodiagnostic"), 113, nullptr);
    QMenu *manual = addMenu(machine, name("MnuManuali"), QStringLiteral("Manual commands"), 114);
    addAction(manual, name("mnuManDispenser"), QStringLiteral("Dispenser"), 44, nullptr);
    addAction(manual, name("mnuManQBX"), QStringLiteral("QBX"), 25012, &Frm_Main::mnuManQBX);
    addAction(machine, name("MnuParMacchina"), QStringLiteral("Machine parameters"), 115, nullptr);
    addAction(machine, name("MnuTest"), QStringLiteral("Test"), 287, nullptr);
    // These entries need only the driver and no hook, so they are enabled here and refreshCommands
    // does not touch them. Each is paired with the Driver member function that driverWindow calls
    // for it.
    const std::pair<const char *, bool (Driver::*)()> driverWindows[] = {
        {"MnuCanestri", &Driver::ShowTanks},
        {"mnuWetCupper", &Driver::WetCupperMaintenance},
        {"mnuCleanCupper", &Driver::CleanCupperMaintenance},
        {"mnuPipesMaintenance", &Driver::ShowMaintenance},
        {"MnuDiagnostica", &Driver::ShowDiagnostic},
        {"mnuManDispenser", &Driver::ShowManualCommands},
        {"MnuParMacchina", &Driver::ShowParameters},
        {"MnuTest", &Driver::ShowTest},
    };
    for (const auto &[objectName, window] : driverWindows) {
        QAction *action = m_actions.value(name(objectName));
        action->setEnabled(true);
        // Drops what was connected to this window before, such as the handler MnuCanestri received
        // above. Without it, one click there would call ShowTanks twice.
        action->disconnect(this);
        connect(action, &QAction::triggered, this, [this, window] { driverWindow(window); });
    }

    QMenu *tools = addMenu(nullptr, name("MnuStrumenti"), QStringLiteral("Tools"), 116);
    addAction(tools, name("mnuReport"), QStringLiteral("Report"), 520, nullptr);
    addAction(tools, name("mnuStatistics"), QStringLiteral("Statistics"), 328, &Frm_Main::mnuStatistics, false);
    addAction(tools, name("mnuShade"), QStringLiteral("Shade a trial..."), 37566, nullptr);
    addSeparator(tools, name("sepTools"));
    addAction(tools, name("MnuOpzioni"), QStringLiteral("Options"), 117, nullptr);
    addAction(tools, name("MnuOrgLogin"), QStringLiteral("Organize Login"), 118, &Frm_Main::mnuOrgLogin);

    QMenu *help = addMenu(nullptr, name("MnuInt"), QStringLiteral("?"), 0);
    addAction(help, name("MnuHelp"), QStringLiteral("Help"), 25011, &Frm_Main::ShowHelp, false);
    addSeparator(help, name("MnuSepHelp"));
    addAction(help, name("MnuInfo"), QStringLiteral("Informations"), 121, &Frm_Main::mnuInfo);

    // Hooked entries: enabled by refreshCommands once their part is wired in.
    const std::pair<const char *, std::function<void()>> hooked[] = {
        {"MnuPriceComponents", [this] {
             // The number tells the price editor what to edit: 0 for components, 1 for bases, 2
             // for cans. The report's reference lists are stored again only after the component
             // editor returns true.
             if (m_hooks.priceEditor(this, 0))
                 storeReportReferences();
         }},
        {"MnuPriceBases", [this] { m_hooks.priceEditor(this, 1); }},
        {"MnuPriceCans", [this] { m_hooks.priceEditor(this, 2); }},
        {"MnuAnComponents", [this] {
             // Changed components matter to the driver as well as to the report, so both are
             // brought up to date, but only when the editor returns true.
             if (m_hooks.componentEditor(this)) {
                 Sub_UpdateDriver(*m_app.driver, *m_app.db);
                 storeReportReferences();
             }
         }},
        {"MnuAnCans", [this] {
             if (m_hooks.canEditor(this))
                 storeReportCans();
         }},
        {"MunMisure", [this] { m_hooks.unitEditor(this); }},
        {"MnuStdLabel", [this] { m_hooks.labelLayout(this, 0); }},
        {"MnuCustomLabel", [this] { m_hooks.labelLayout(this, 1); }},
        {"MnuAddConfiguration", [this] { m_hooks.addConfiguration(this); }},
        {"mnuReport", [this] { m_hooks.report(this, QString()); }},
        {"mnuShade", [this] {
             // refreshCommands already keeps this entry disabled until something has been dosed.
             // The test stays because dereferencing an empty optional is undefined behaviour.
             if (m_lastDosed)
                 m_hooks.shadeTrial(this, *m_lastDosed);
         }},
        {"MnuOpzioni", [this] {
             if (m_hooks.options(this)) {
                 ApplySettings();
                 CheckIfAdvSearchNeeded();
             }
         }},
    };
    // The bodies call their hooks without testing them, so these entries depend on refreshCommands
    // to stay disabled while a hook is empty. Each body is copied into its lambda because the
    // table is gone once buildMenus returns.
    for (const auto &[objectName, body] : hooked)
        connect(m_actions.value(name(objectName)), &QAction::triggered, this,
                [this, body] { runFramed(true, body); });
    connect(m_actions.value(name("MnuExport")), &QAction::triggered, this, [this] {
        trapFailure(ErrorTitle::RunTime, [this] {
            // A first argument of true releases the database, false takes it back. Every release
            // needs its matching call, which is why the failing path below makes it too before
            // passing the exception on.
            FreeAndReconnectDB(true, false);
            // The window was disabled by the release: it comes back whatever the export did.
            try {
                m_hooks.exportData(this);
            } catch (...) {
                FreeAndReconnectDB(false, false);
                throw;
            }
            FreeAndReconnectDB(false, false);
        });
    });
    connect(m_actions.value(name("MnuSelectDB")), &QAction::triggered, this, [this] {
        trapFailure(ErrorTitle::RunTime, [this] {
            FreeAndReconnectDB(true, true);
            bool changed = false;
            // A hook that throws must not skip the reconnect below. If it throws before returning,
            // changed is still false and the rest is treated as no change.
            ignoreFailure([&] { changed = m_hooks.databaseManagement(this); });
            FreeAndReconnectDB(false, changed);
            if (changed) {
                // What is on show was loaded before the database changed, so the standard and
                // custom choices are gone through again first; the driver, the status bar and the
                // settings follow.
                if (stdLoaded())
                    standardFormulaChosen();
                if (customLoaded())
                    customFormulaChosen();
                Sub_UpdateDriver(*m_app.driver, *m_app.db);
                UpdateStatusBar();
                ApplySettings();
                // The new database name is logged only when there is a connection, as the change
                // may have left the station without one.
                if (m_app.db->isConnected())
                    m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("DatabaseConnection"),
                                         m_app.db->databaseName());
            }
        });
    });
}

// Works out afresh what can be used, from the hooks, the configuration, the rights, the selected
// tab and the loaded formulas. It keeps no record of its own, so it has to be called again after
// any of these changes, for instance when a first formula has been dosed and mnuShade becomes
// available.
void Frm_Main::refreshCommands()
{
    const std::pair<const char *, bool> hooked[] = {
        {"MnuPriceComponents", bool(m_hooks.priceEditor)}, {"MnuPriceBases", bool(m_hooks.priceEditor)},
        {"MnuPriceCans", bool(m_hooks.priceEditor)},       {"MnuAnComponents", bool(m_hooks.componentEditor)},
        {"MnuAnCans", bool(m_hooks.canEditor)},            {"MunMisure", bool(m_hooks.unitEditor)},
        {"MnuStdLabel", bool(m_hooks.labelLayout)},        {"MnuCustomLabel", bool(m_hooks.labelLayout)},
        {"MnuAddConfiguration", bool(m_hooks.addConfiguration)},
        {"mnuReport", bool(m_hooks.report)},               {"MnuOpzioni", bool(m_hooks.options)},
        {"mnuShade", bool(m_hooks.shadeTrial) && m_lastDosed.has_value()},
        {"MnuExport", bool(m_hooks.exportData)},           {"MnuSelectDB", bool(m_hooks.databaseManagement)},
    };
    // value() returns a null pointer for an unknown key, so each name in the table must match one
    // filed by buildMenus letter for letter, MunMisure included.
    for (const auto &[objectName, available] : hooked)
        m_actions.value(name(objectName))->setEnabled(available);

    const Class_Config &c = *m_app.config;
    // A button needs its right (ApplyRights) and its part of the program.
    auto gate = [this](QPushButton *button, bool available) {
        // A button without an entry in m_rightsEnabled counts as permitted, because value() falls
        // back to true. The entry alone cannot enable a button whose part is unavailable.
        button->setEnabled(m_rightsEnabled.value(button->objectName(), true) && available);
    };
    gate(m_left[4], bool(m_hooks.askCustomer) && c.ManageCustomer);
    gate(m_right[0], bool(m_hooks.formulaEditor));
    gate(m_right[1], bool(m_hooks.formulaEditor));
    gate(m_right[2], bool(m_hooks.printLabels));
    gate(m_right[3], bool(m_hooks.priceSheet));
    // Adding to the queue needs no hook, so the right alone decides.
    gate(m_right[4], true);
    // "DELETE FORMULA" works on the custom formula the custom tab shows, or on the queue's entries.
    gate(m_right[5], (selectedTab() == 2 && (customLoaded() || m_externalShown)) || selectedTab() == 3);
    // The configuration button stays off as long as its panel has no layout. It does not go
    // through gate, so m_rightsEnabled has no say in it.
    m_left[5]->setEnabled(m_configuration->layout() != nullptr);
}

// The index is the button's place in m_left. While the command runs the window is disabled and the
// external inputs are off, so neither a second click nor an outside command can cut in.
void Frm_Main::leftButtonClicked(int index)
{
    SetExternalInputs(false, true);
    setEnabled(false);
    trapFailure(ErrorTitle::RunTime, [&] {
        switch (index) {
        case 1:
            QApplication::setOverrideCursor(Qt::WaitCursor);
            m_app.driver->ShowTanks();
            QApplication::restoreOverrideCursor();
            break;
        case 2:
            m_loginCommands.logout();
            break;
        case 3:
            m_loginCommands.loginButton();
            break;
        case 4:
            if (m_hooks.askCustomer)
                m_hooks.askCustomer(this);
            break;
        case 5:
            m_configuration->setVisible(!m_configuration->isVisible());
            break;
        default:
            break;
        }
    });
    setEnabled(true);
    SetExternalInputs(true, true);
    // Index 0 does nothing in the switch. The window closes only here, after it has been enabled
    // and the external inputs are on again.
    if (index == 0)
        close();
}

// The index is the button's place in m_right. Cases that work on a formula first let
// PrepareCurrentFormula fill m_currentFormula and do nothing when it returns false. addToQueue and
// removeQueueEntry report trouble by throwing Failure, so they must be called from inside
// trapFailure, as they are here.
void Frm_Main::rightButtonClicked(int index)
{
    SetExternalInputs(false, true);
    setEnabled(false);
    trapFailure(ErrorTitle::RunTime, [&] {
        switch (index) {
        case 0:
            // A null formula opens the editor with nothing to start from. Once the login check has
            // returned true, the matching logout follows whether or not the editor reports a
            // change.
            if (m_hooks.formulaEditor && LoginOperatorBeforeDispense()) {
                if (m_hooks.formulaEditor(this, nullptr))
                    customFormulasChanged();
                LogoutOperatorAfterDispense();
            }
            break;
        case 1:
            if (m_hooks.formulaEditor && LoginOperatorBeforeDispense()) {
                // Past the login check a custom formula may be edited as it is, while a standard
                // one also needs the EditStandardFormula permission.
                if (PrepareCurrentFormula(true, false)
                    && (m_currentFormula.isCustom() || m_app.login->hasPermission(Permission::EditStandardFormula))) {
                    // The editor works on a copy, so m_currentFormula stays as it was prepared
                    // even if the operator changes something and then gives up.
                    Formula edited = m_currentFormula;
                    if (m_hooks.formulaEditor(this, &edited))
                        customFormulasChanged();
                }
                LogoutOperatorAfterDispense();
            }
            break;
        case 2:
            if (m_hooks.printLabels && PrepareCurrentFormula(true, false))
                m_hooks.printLabels(this, m_currentFormula);
            break;
        case 3:
            if (m_hooks.priceSheet && PrepareCurrentFormula(true, false)) {
                m_hooks.priceSheet(this, m_currentFormula);
                // Has to come after the hook, since it compares the can that m_currentFormula
                // holds now with the one on the panel.
                takeCanFromPriceSheet();
            }
            break;
        case 4:
            if (PrepareCurrentFormula(true, false))
                addToQueue();
            break;
        case 5:
            // An external formula on the custom tab is tested first, because it is discarded
            // rather than deleted from the database. Only without one does tab 2 mean the stored
            // custom formula; on tab 3 the selected queue entry goes.
            if (selectedTab() == 2 && m_externalShown)
                discardExternalFormula();
            else if (selectedTab() == 2 && PrepareCurrentFormula(false, false))
                deleteCustomFormula();
            else if (selectedTab() == 3)
                removeQueueEntry();
            break;
        default:
            break;
        }
    });
    setEnabled(true);
    SetExternalInputs(true, true);
}

// The can chosen on the price sheet becomes the panel's can, so that the next dispense or
// label is for the can the customer was quoted.
void Frm_Main::takeCanFromPriceSheet()
{
    ZOR_CanFormula *panel = selectedTab() == 1 ? FW_Std : FW_Custom;
    if (!panel->hasFormula() || !m_currentFormula.inCan().hasCan())
        return;
    const qint32 canId = m_currentFormula.inCan().can().id;
    const Formula &shown = panel->currentFormula();
    // The panel already shows this can, so it is not selected a second time.
    if (shown.inCan().hasCan() && shown.inCan().can().id == canId)
        return;
    // selectCan counts from 1 and the list from 0, which leaves 0 free to mean "not found". With
    // can ids 7, 9 and 12 and a canId of 9, the match is at index 1 and position becomes 2. A can
    // that is not in the list leaves the panel's choice alone.
    int position = 0;
    const QList<FormulaDb::Can> cans = m_currentFormula.cans();
    for (int i = 0; i < cans.size(); ++i)
        if (cans.at(i).id == canId)
            position = i + 1;
    if (position > 0)
        panel->selectCan(position);
}

// A deleted formula must leave neither the list nor the panel: it could still be dispensed.
void Frm_Main::deleteCustomFormula()
{
    // Expects m_currentFormula to be the custom formula on show, which rightButtonClicked prepares
    // beforehand. Nothing changes on screen until the operator has said yes and the database has
    // confirmed the deletion.
    const QString question = Translate(21000, QStringLiteral("Delete this custom formula?"))
                             + QStringLiteral("\r\n") + m_currentFormula.title();
    if (ShowMessage(question, MsgStyle::YesNo + MsgStyle::Question, Translate(38, QStringLiteral("Confirm")))
        != MsgResult::Yes)
        return;
    if (!m_currentFormula.deleteCustom(*m_app.db)) {
        ShowMessage(Translate(21001, QStringLiteral("The formula could not be deleted.")), MsgStyle::Exclamation,
                    warningTitle());
        return;
    }
    // Reached only after a successful deletion. The list is reset and read again, the panel
    // emptied and hidden, and the source mark and job number cleared, so nothing left on the
    // custom tab refers to the deleted formula.
    FS_Custom->setResetFlag(true);
    FS_Custom->reset();
    FS_Custom->refreshList();
    FS_Custom->setStateFlag(true);
    FW_Custom->clear();
    FW_Custom->hide();
    m_customSource = 0;
    m_app.config->JobNumber.clear();
}

// Files the colorants and bases under the name of the connected database. Without a connection, or
// when the report store cannot be opened, it returns without a message and stores nothing.
void Frm_Main::storeReportReferences()
{
    // The report names colorants and bases of past dispenses from these lists.
    if (!m_app.db || !m_app.db->isConnected())
        return;
    ReportStore store;
    if (ShopDatabaseUse::openReportStore(store, m_app))
        store.storeReferenceLists(m_app.db->databaseName(), m_app.db->colorants(), m_app.db->bases());
}

// Does for the cans what storeReportReferences does for colorants and bases, under the same
// conditions.
void Frm_Main::storeReportCans()
{
    if (!m_app.db || !m_app.db->isConnected())
        return;
    ReportStore store;
    if (ShopDatabaseUse::openReportStore(store, m_app))
        store.storeCanList(m_app.db->databaseName(), m_app.db->cans());
}

void Frm_Main::customFormulasChanged()
{
    FS_Custom->refreshList();
    FS_Custom->setStateFlag(true);
    // If the custom tab is open while its list is hidden, the tab's selection handler runs again
    // to set the page up for the changed list.
    if (selectedTab() == 2 && FS_Custom->isHidden())
        Tab_Main_TabSelected();
}

void Frm_Main::driverWindow(bool (Driver::*window)())
{
    // get() is needed because the standard smart pointers have no ->* operator.
    runFramed(true, [&] { (m_app.driver.get()->*window)(); });
}

// Does nothing unless QBX management is enabled and a command file is configured, since the wait
// below watches that very file.
void Frm_Main::mnuManQBX()
{
    const Class_Config &c = *m_app.config;
    if (!c.QBXManagementEnabled || c.QBXCommandsINIFile.isEmpty())
        return;
    setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SendCanHandlingCommand(c, QStringLiteral("MANUALCOMMANDS"));
    // The manager takes the file once it has read the command. A manager that is not running
    // never does: give up after a minute rather than block the station for good.
    Clock::instance().pause(300);
    // The first pause is counted in the starting value of 300. If the file never goes, the loop
    // adds 199 more pauses, 200 in all, which makes 60,000 ms. The file is looked at between
    // pauses, so the wait ends at most about 300 ms after it has gone.
    for (int waited = 300; QFileInfo::exists(c.QBXCommandsINIFile) && waited < 60000; waited += 300)
        Clock::instance().pause(300);
    QApplication::restoreOverrideCursor();
    setEnabled(true);
}

void Frm_Main::mnuStatistics()
{
    // Our own window over the dispense history takes the place of an outside statistics program;
    // with the shop database on it counts the shop's history, as the report window lists it.
    Frm_Statistics window([this](ReportStore &store) { return ShopDatabaseUse::openReportStore(store, m_app); },
                          m_app.config->UseTouchScreen, this);
    // The window lives on the stack and its opener captures this; both hold because exec returns
    // only when the window is closed.
    ModalSeam::exec(window);
}

void Frm_Main::mnuAdvSearch()
{
    if (ShowMessage(Translate(306, QStringLiteral("This operation may take several minutes, create advanced search now?")),
                    MsgStyle::YesNo | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")))
        == MsgResult::Yes)
        CreateAdvancedSearch();
}

void Frm_Main::mnuInfo()
{
    Frm_Info info(collectInfoWindowData(m_app), this);
    ModalSeam::exec(info);
}

void Frm_Main::mnuEsci()
{
    close();
}

// Tells two failures apart: no help document found, and a document that no installed program could
// open. "Help" is appended to ProgramPath without a slash, so that path must already end in a
// separator.
void Frm_Main::ShowHelp()
{
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        const QString file = HelpFile::find(m_app.paths.ProgramPath + QStringLiteral("Help"), m_app.config->Language,
                                            InfoTexts::programVersionForLog());
        // Silence would leave the operator wondering whether the key was pressed at all.
        if (file.isEmpty())
            ShowMessage(Translate(23050, QStringLiteral("No help document was found in %1."))
                            .arg(QDir::toNativeSeparators(m_app.paths.ProgramPath + QStringLiteral("Help"))),
                        MsgStyle::Exclamation, Translate(23051, QStringLiteral("Help")));
        else if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file)))
            ShowMessage(Translate(23052, QStringLiteral("No program to show %1 is installed.")).arg(file),
                        MsgStyle::Exclamation, Translate(23051, QStringLiteral("Help")));
    });
}

