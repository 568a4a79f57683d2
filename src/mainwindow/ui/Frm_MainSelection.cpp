#include "mainwindow/ui/Frm_Main.h"

#include "app/messages/Messages.h"
#include "app/messages/Translate.h"
#include "app/rights/Permissions.h"
#include "app/startup/Application.h"
#include "mainwindow/SelectionRules.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"
#include "widgets/Frm_Wait.h"

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

// The selection controls and can panels of the formula database join the tab pages; until
// they do, no tab holds a formula and every question about them answers "not loaded".
bool Frm_Main::stdLoaded() const
{
    return false;
}

bool Frm_Main::customLoaded() const
{
    return false;
}

bool Frm_Main::advLoaded() const
{
    return false;
}

int Frm_Main::selectedTab() const
{
    return m_tabs->currentIndex() + 1;
}

void Frm_Main::selectTab(int tab)
{
    if (tab >= 1 && tab <= 4)
        m_tabs->setCurrentIndex(tab - 1);
}

bool Frm_Main::isTabVisible(int tab) const
{
    return m_tabs->isTabVisible(tab - 1);
}

void Frm_Main::applyTabButtons()
{
    const Class_Config &c = *m_app.config;
    const SelectionRules::TabButtons b = SelectionRules::tabButtons(
        selectedTab(), m_app.login->hasPermission(Permission::EditStandardFormula), c.AllowManageQueue,
        c.AllowSaveFormula);
    if (b.edit)
        m_rightsEnabled.insert(m_right[1]->objectName(), *b.edit && c.AllowEditFormula);
    if (b.addToQueue)
        m_rightsEnabled.insert(m_right[4]->objectName(), *b.addToQueue);
    if (b.remove)
        m_rightsEnabled.insert(m_right[5]->objectName(), *b.remove);
    for (QPushButton *button : m_right)
        button->setEnabled(m_rightsEnabled.value(button->objectName(), true));
    refreshCommands();
}

void Frm_Main::Tab_Main_TabSelected()
{
    trapFailure(
        ErrorTitle::TabSelected,
        [&] {
            const int tab = selectedTab();
            setProperty("helpContext", SelectionRules::helpContext(tab));
            switch (tab) {
            case 1:
                m_tabs->setTabVisible(0, stdLoaded());
                if (!stdLoaded()) {
                    selectTab(2);
                    return;
                }
                break;
            default:
                break;
            }
            applyTabButtons();
        },
        MsgStyle::Exclamation);
}

bool Frm_Main::PrepareCurrentFormula(bool allowHeldExternal, bool show)
{
    Q_UNUSED(show)
    bool result = false;
    trapFailure(
        ErrorTitle::Zor,
        [&] {
            SelectionRules::PrepareContext context;
            context.tab = selectedTab();
            context.stdLoaded = stdLoaded();
            context.stdVisible = stdLoaded();
            context.customLoaded = customLoaded();
            context.windowVisible = isVisible();
            context.externalHeld = m_externalHeld;
            context.allowHeldExternal = allowHeldExternal;
            // The panels, the queue and the search control hand their formulas over once
            // they join; without them no source can give one.
            switch (SelectionRules::prepareSource(context)) {
            default:
                result = false;
                break;
            }
        },
        MsgStyle::Exclamation);
    return result;
}

void Frm_Main::CheckIfAdvSearchNeeded()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        Class_Config &c = *m_app.config;
        if (!m_app.db->isConnected())
            return;
        const FormulaDb::DatabaseInfo info = m_app.db->databaseInfo();
        if (info.advancedSearchBuilt)
            return;
        const int sel = c.FormulaSelectionLevel;
        if (sel <= 0 || sel >= info.levelCount)
            return;
        const int answer = ShowMessage(
            Translate(561, QStringLiteral("For the selected standard formula selection mode the creation of the "
                                          "advanced search is needed"))
                + QStringLiteral("\r\n")
                + Translate(306, QStringLiteral("This operation may take several minutes, create advanced search now?")),
            MsgStyle::YesNoCancel | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")));
        if (answer == MsgResult::Cancel) {
            c.FormulaSelectionLevel = 0;
            c.SaveOnINI();
        } else if (answer == MsgResult::Yes) {
            CreateAdvancedSearch();
        }
    });
}

void Frm_Main::CreateAdvancedSearch()
{
    setEnabled(false);
    bool openedWait = false;
    trapFailure(ErrorTitle::RunTime, [&] {
        if (!m_wait) {
            m_wait = std::make_unique<Frm_Wait>(this);
            m_wait->showAndPaint();
            openedWait = true;
        }
        QCoreApplication::processEvents();
        if (!m_app.db->createAdvancedSearch([](int) {
                QCoreApplication::processEvents();
                return true;
            }))
            throw Failure(FailureNo::PathFileAccess, m_app.db->lastError());
        m_tabs->setTabVisible(3, EnsureAdvancedSearchLoaded());
    });
    if (openedWait && m_wait) {
        m_wait->close();
        m_wait.reset();
    }
    setEnabled(true);
}

bool Frm_Main::EnsureAdvancedSearchLoaded()
{
    bool loaded = false;
    ignoreFailure([&] {
        if (advLoaded()) {
            loaded = true;
            return;
        }
        const FormulaDb::DatabaseInfo info = m_app.db->databaseInfo();
        loaded = info.advancedSearchAvailable && info.advancedSearchBuilt && stdLoaded() && advLoaded();
    });
    return loaded;
}

void Frm_Main::FreeAndReconnectDB(bool Bool_Free, bool Bool_DBChanged)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (Bool_Free) {
            // The window stays disabled until the caller reconnects.
            setEnabled(false);
        } else {
            CheckIfAdvSearchNeeded();
            if (Bool_DBChanged) {
                m_tabs->setTabVisible(0, m_app.db->isConnected() && stdLoaded());
                m_tabs->setTabVisible(3, m_app.login->hasPermission(Permission::UseAdvancedSearch)
                                             && EnsureAdvancedSearchLoaded());
            }
            setEnabled(true);
        }
    } catch (...) {
        reportFailure(currentFailure(std::current_exception()), ErrorTitle::Main, MsgStyle::Exclamation);
        setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
}
