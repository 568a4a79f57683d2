/*
 * Works out what the current operator may do and brings the main window into line with it.
 * ApplyRights is the centre: rightsFacts gathers the present state, RightsRules::evaluate turns it
 * into a RightsView, and applyRightsView puts that on menus, buttons and tabs. The outcome also
 * lives on in the configuration's Allow flags and in m_rightsEnabled, which the button handling
 * reads later. The login menu handlers hand over to m_loginCommands, while mnuOrgLogin applies the
 * rights itself.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

// The callbacks hold references to the login component and to this window, so the facts are meant
// for use on the spot and must not outlive either. ensureAdvancedSearchLoaded is a call rather
// than a value because it may open the search control.
RightsFacts Frm_Main::rightsFacts()
{
    const LoginComponent &login = *m_app.login;
    RightsFacts f;
    f.hasPermission = [&login](int n) { return login.hasPermission(n); };
    f.mayManageLevels = login.mayManageLevels();
    f.mayManageOperators = login.mayManageOperators();
    f.levelName = login.levelName();
    f.changePasswordFlag = login.changePasswordFlag();
    f.startLevelFlag = login.startLevelFlag();
    f.operatorsInUse = login.operatorsInUse();
    f.operatorName = login.operatorName();
    f.machineType = m_app.state.MachineType;
    f.qbxManagementEnabled = m_app.config->QBXManagementEnabled;
    f.hasStandardDatabase = !m_app.db->standardDatabases().isEmpty();
    f.selectedTab = selectedTab();
    f.tab1Visible = isTabVisible(1);
    f.ensureAdvancedSearchLoaded = [this] { return EnsureAdvancedSearchLoaded(); };
    return f;
}

void Frm_Main::applyRightsView(const RightsView &view)
{
    for (auto it = view.visible.cbegin(); it != view.visible.cend(); ++it) {
        // A key is tried as a menu action first and as a button's object name second; a name that
        // fits neither is passed over.
        if (QAction *action = m_actions.value(it.key()))
            action->setVisible(it.value());
        else if (auto *button = findChild<QPushButton *>(it.key()))
            button->setVisible(it.value());
    }
    for (auto it = view.enabled.cbegin(); it != view.enabled.cend(); ++it)
        m_rightsEnabled.insert(it.key(), it.value());
    // Names the view says nothing about keep their earlier entry in m_rightsEnabled, and a button
    // without an entry counts as enabled.
    for (QPushButton *button : m_left)
        button->setEnabled(m_rightsEnabled.value(button->objectName(), true));
    for (QPushButton *button : m_right)
        button->setEnabled(m_rightsEnabled.value(button->objectName(), true));
    m_tabs->setTabVisible(3, view.tab4Visible);
    applyColourRight();
    if (view.selectTab)
        selectTab(view.selectTab);
}

void Frm_Main::ApplyRights()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    trapFailureTitled(QString(), [&] {
        {
            Class_Config &c = *m_app.config;
            const RightsView view = RightsRules::evaluate(rightsFacts());
            // The flags go into the configuration before the view is applied, because
            // applyTabButtons combines them with the tab's own rules and would otherwise work from
            // the previous operator's rights.
            c.AllowSaveFormula = view.AllowSaveFormula;
            c.AllowEditFormula = view.AllowEditFormula;
            c.AllowManageQueue = view.AllowManageQueue;
            DQ_View->setManageFlag(c.AllowManageQueue);
            c.AllowCustomizeLogo = view.AllowCustomizeLogo;
            c.AllowAdvancedOptions = view.AllowAdvancedOptions;
            const LoginComponent &login = *m_app.login;
            RightsRules::applyDriverCapabilities(m_app.driver->cEnable(),
                                                 [&login](int n) { return login.hasPermission(n); });
            applyRightsView(view);
            refreshCommands();
            ArrangeMainWindow();
            UpdateStatusBar();
            QString error;
            // Another program would go on granting the level written before.
            if (!WriteLoginFile(m_app.paths.TmpPath, login.levelNumber(), &error)) {
                m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("LoginFileFailed"), error);
                ShowMessage(Translate(31503, QStringLiteral("The login file for other programs could not be written:"))
                                + QStringLiteral("\r\n") + error,
                            MsgStyle::Exclamation, warningTitle());
            }
        }
    }, MsgStyle::Exclamation);
    // Placed after the trapped body, so that a failure reported there does not leave the window
    // disabled or the wait cursor on.
    setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void Frm_Main::UpdateStatusBar()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        m_status.value(QStringLiteral("kMode"))
            ->setText(m_app.driver->cParameters().DemoMode ? Translate(197, QStringLiteral("Demo"))
                                                           : Translate(198, QStringLiteral("Connected")));
        // The operator's name wins; without one the level name is shown, in the form the login
        // setup gives it.
        const QString operatorName = m_app.login->operatorName();
        m_status.value(QStringLiteral("kLogin"))
            ->setText(operatorName.isEmpty() ? m_app.login->setup().shownLevelName(m_app.login->levelName()) : operatorName);
        if (m_app.db->isConnected())
            m_status.value(QStringLiteral("kDatabase"))
                ->setText(Translate(25008, QStringLiteral("Database")) + QStringLiteral(": ") + m_app.db->databaseName());
    });
}

void Frm_Main::mnuLogLivello()
{
    m_loginCommands.loginByLevel();
}

void Frm_Main::mnuLogOperatore()
{
    m_loginCommands.loginByOperator();
}

void Frm_Main::mnuLogout()
{
    m_loginCommands.logout();
}

void Frm_Main::mnuPWD()
{
    m_loginCommands.changePassword();
}

void Frm_Main::mnuOrgLogin()
{
    m_app.login->organise();
    // The menu entry is set again from operatorsInUse after organise, before the rights are worked
    // out anew.
    if (QAction *byOperator = m_actions.value(QStringLiteral("MnuLogOperatore")))
        byOperator->setVisible(m_app.login->operatorsInUse());
    ApplyRights();
}
