#include "mainwindow/ui/Frm_Main.h"

#include "app/messages/Messages.h"
#include "app/messages/Translate.h"
#include "app/rights/Permissions.h"
#include "app/startup/Application.h"
#include "mainwindow/SelectionRules.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "widgets/Frm_Wait.h"

#include <QHBoxLayout>

#include <QApplication>
#include <QPushButton>
#include <QTabWidget>

// Tabs 1 and 2 hold a selection grid beside the can panel that shows the chosen formula.
void Frm_Main::placeSelectionControls()
{
    auto place = [this](QWidget *page, QWidget *grid, ZOR_CanFormula *panel) {
        auto *row = new QHBoxLayout;
        row->addWidget(grid, 3);
        row->addWidget(panel, 2);
        static_cast<QBoxLayout *>(page->layout())->addLayout(row);
    };
    FS_Std = new ZOR_FormulaSel(m_pages[0]);
    FS_Std->setObjectName(QStringLiteral("FS_Std"));
    FW_Std = new ZOR_CanFormula(m_pages[0]);
    FW_Std->setObjectName(QStringLiteral("FW_Std"));
    place(m_pages[0], FS_Std, FW_Std);
    FS_Custom = new ZOR_CustomFormulaSel(m_pages[1]);
    FS_Custom->setObjectName(QStringLiteral("FS_Custom"));
    FW_Custom = new ZOR_CanFormula(m_pages[1]);
    FW_Custom->setObjectName(QStringLiteral("FW_Custom"));
    FW_Custom->setCustom(true);
    place(m_pages[1], FS_Custom, FW_Custom);

    FormulaDbConnection *db = m_app.db.get();
    FW_Std->setConnection(db);
    FW_Custom->setConnection(db);
    FW_Std->hide();
    FW_Custom->hide();
    const bool touch = m_app.config->UseTouchScreen;
    FS_Std->setTouchScreen(touch);
    FS_Custom->setTouchScreen(touch);
    FW_Std->setTouchScreen(touch);
    FW_Custom->setTouchScreen(touch);
    if (db && db->isConnected()) {
        FS_Std->initialise(db);
        FS_Custom->initialise(db);
    }
    connect(FS_Std, &ZOR_FormulaSel::formulaChosen, this, [this] {
        trapFailure(ErrorTitle::RunTime, [this] {
            if (!FS_Std->formulaIsCurrent())
                return;
            FW_Std->load(FS_Std->currentFormula());
            FW_Std->show();
            m_app.config->JobNumber.clear();
        });
    });
    connect(FS_Custom, &ZOR_CustomFormulaSel::formulaChosen, this, [this] {
        trapFailure(ErrorTitle::RunTime, [this] {
            if (!FS_Custom->formulaIsCurrent())
                return;
            FW_Custom->load(FS_Custom->currentFormula());
            FW_Custom->show();
            m_app.config->JobNumber.clear();
        });
    });
}

bool Frm_Main::stdLoaded() const
{
    return FS_Std && FS_Std->isLoaded();
}

bool Frm_Main::customLoaded() const
{
    return FS_Custom && FS_Custom->isLoaded();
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
            // The queue and the search control hand their formulas over once they join.
            switch (SelectionRules::prepareSource(context)) {
            case SelectionRules::Source::StandardPanel:
                if (FW_Std && FW_Std->hasFormula()) {
                    m_currentFormula = FW_Std->currentFormula();
                    result = true;
                }
                break;
            case SelectionRules::Source::CustomPanel:
                if (FW_Custom && FW_Custom->hasFormula()) {
                    m_currentFormula = FW_Custom->currentFormula();
                    result = true;
                }
                break;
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
