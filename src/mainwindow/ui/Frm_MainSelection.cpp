/*
 * Runs the selection pages of the main window: formulas found in a grid, by a search or from the
 * last session go to a can panel and on to m_currentFormula. placeSelectionControls builds the
 * controls and wires their signals to the handlers. A choice in a grid loads the panel beside it,
 * and PrepareCurrentFormula later takes the formula from the source that fits the window's state.
 * The advanced search needs an index that may still have to be built, so a request can wait in
 * m_pendingWholeSearch until advancedSearchReady. FreeAndReconnectDB closes and reopens the
 * controls around work on the database.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Permissions.h"
#include "station/Application.h"
#include "mainwindow/SelectionRules.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/login/LoginComponent.h"
#include "settings/Class_Config.h"
#include "dispensing/CheckDispenseRules.h"
#include "mainwindow/LatestSettings.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "widgets/Frm_Wait.h"

#include <QHBoxLayout>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <utility>

// Tabs 1 and 2 hold a selection grid beside the can panel that shows the chosen formula;
// tab 4 holds the advanced search, whose found formula goes to the standard panel.
void Frm_Main::placeSelectionControls()
{
    // The custom grid has the shop's keys besides base, can, date and colour: it takes more of
    // the page, so that its columns fit a 1366 pixel screen.
    auto place = [this](QWidget *page, QWidget *grid, ZOR_CanFormula *panel, int gridShare) {
        // The stretch factors share the width: 3 to 2 gives the standard grid 60 percent, 4 to 2
        // gives the custom grid two thirds. The cast below is unchecked, so a page handed in must
        // have a box layout.
        auto *row = new QHBoxLayout;
        row->addWidget(grid, gridShare);
        row->addWidget(panel, 2);
        static_cast<QBoxLayout *>(page->layout())->addLayout(row);
    };
    FS_Std = new ZOR_FormulaSel(m_pages[0]);
    FS_Std->setObjectName(QStringLiteral("FS_Std"));
    FW_Std = new ZOR_CanFormula(m_pages[0]);
    FW_Std->setObjectName(QStringLiteral("FW_Std"));
    place(m_pages[0], FS_Std, FW_Std, 3);
    FS_Custom = new ZOR_CustomFormulaSel(m_pages[1]);
    FS_Custom->setObjectName(QStringLiteral("FS_Custom"));
    FW_Custom = new ZOR_CanFormula(m_pages[1]);
    FW_Custom->setObjectName(QStringLiteral("FW_Custom"));
    FW_Custom->setCustom(true);
    place(m_pages[1], FS_Custom, FW_Custom, 4);
    FS_Adv = new ZOR_AdvSel(m_pages[3]);
    FS_Adv->setObjectName(QStringLiteral("FS_Adv"));
    m_pages[3]->layout()->addWidget(FS_Adv);
    FS_Adv->hide();
    placeColourButton();

    FormulaDbConnection *db = m_app.db.get();
    FW_Std->setConnection(db);
    FW_Custom->setConnection(db);
    FW_Std->hide();
    FW_Custom->hide();
    const bool touch = m_app.config->UseTouchScreen;
    FS_Std->setTouchScreen(touch);
    FS_Custom->setTouchScreen(touch);
    FS_Adv->setTouchScreen(touch);
    FW_Std->setTouchScreen(touch);
    FW_Custom->setTouchScreen(touch);
    connect(FS_Std, &ZOR_FormulaSel::searchStarted, this, &Frm_Main::openSearchWait);
    connect(FS_Std, &ZOR_FormulaSel::searchFinished, this, &Frm_Main::closeSearchWait);
    connect(FS_Std, &ZOR_FormulaSel::formulaChosen, this, &Frm_Main::standardFormulaChosen);
    connect(FS_Custom, &ZOR_CustomFormulaSel::formulaChosen, this, &Frm_Main::customFormulaChosen);
    connect(FS_Adv, &ZOR_AdvSel::formulaFound, this, &Frm_Main::advancedFormulaFound);
    connect(FS_Std->grid(), &SelectionGrid::widerSearchRequested, this, &Frm_Main::searchWholeDatabase);
    // The offer is a callback, so the login right and the state of the database are looked up when
    // the grid asks, not fixed while the controls are being built.
    FS_Std->grid()->setWiderSearchOffer([this] { return wholeDatabaseSearchAllowed(); });
    connect(FS_Adv, &ZOR_AdvSel::customFormulaFound, this, [this](qint64 customId) {
        runFramed(false, [this, customId] {
            if (!loadCustomHit(customId))
                ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")), MsgStyle::Exclamation,
                            warningTitle());
        });
    });
    connect(FW_Std, &ZOR_CanFormula::dispenseRequested, this, [this] { dispenseFromPanel(false); });
    connect(FW_Custom, &ZOR_CanFormula::dispenseRequested, this, [this] { dispenseFromPanel(true); });
    for (ZOR_CanFormula *panel : {FW_Std, FW_Custom}) {
        connect(panel, &ZOR_CanFormula::canWeightRequested, this, [this, panel] {
            trapFailure(ErrorTitle::RunTime, [&] {
                // A weight of zero or less is not passed on to the panel.
                const double grams = m_app.driver->PailWeight(Translate(31504, QStringLiteral("Autodetect can size")));
                if (grams > 0)
                    panel->canWeighed(grams);
            });
        });
    }
}

void Frm_Main::openSearchWait()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        // A second start while the window is open changes nothing, so one closeSearchWait is
        // enough however many starts came before it.
        if (m_wait)
            return;
        m_wait = std::make_unique<Frm_Wait>(this);
        m_wait->showAndPaint();
        // Lets the wait window paint before the search goes on; user input is held back, so a
        // click is not handled in the middle of it.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
}

void Frm_Main::closeSearchWait()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        if (!m_wait)
            return;
        m_wait->close();
        m_wait.reset();
    });
}

// Moves the standard grid's choice to its panel. ApplySettings and restoreSelection call it too,
// to load the formula again, and a call with no current formula leaves the panel and the job
// number as they are.
void Frm_Main::standardFormulaChosen()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        if (!FS_Std->formulaIsCurrent())
            return;
        FW_Std->load(FS_Std->currentFormula());
        FW_Std->show();
        m_stdSource = 0;
        m_app.config->JobNumber.clear();
    });
}

// Choosing from the custom grid ends the hold of an external formula, so a caller that wants to
// keep one has to check m_externalHeld first, as ApplySettings does.
void Frm_Main::customFormulaChosen()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        m_externalHeld = m_externalShown = false;
        if (!m_firstActivation)
            m_app.markers.SetProcessingMarker(false, true);
        const Formula &formula = FS_Custom->currentFormula();
        // A formula without lines in the can is not shown, but the external flags and the job
        // number are cleared all the same.
        if (formula.inCan().lineCount() > 0) {
            FW_Custom->load(formula);
            FW_Custom->show();
            m_customSource = 0;
        }
        m_app.config->JobNumber.clear();
    });
}

// The connection is tested before databaseInfo is asked. An index that is available need not be
// built yet: searchWholeDatabase then starts the build.
bool Frm_Main::wholeDatabaseSearchAllowed() const
{
    return m_app.db && m_app.db->isConnected() && m_app.db->databaseInfo().advancedSearchAvailable
           && m_app.login->hasPermission(Permission::UseAdvancedSearch);
}

// Takes a text from the standard grid to the advanced search in tab 4. The right is tested again
// here, since the text may have waited for an index build in the meantime.
void Frm_Main::searchWholeDatabase(const QString &text)
{
    trapFailure(ErrorTitle::RunTime, [&] {
        if (text.isEmpty() || !wholeDatabaseSearchAllowed())
            return;
        if (!EnsureAdvancedSearchLoaded()) {
            // No index yet: it is built in the background (the status bar shows how far) and
            // the search runs when it is ready, without a second touch.
            m_pendingWholeSearch = text;
            // While a build is already running this returns at once, so a newer text simply
            // replaces the one that was waiting.
            CreateAdvancedSearch();
            return;
        }
        m_tabs->setTabVisible(3, true);
        FS_Std->grid()->clearSearch();
        selectTab(4);
        FS_Adv->search(text);
    });
}

// The hit is not handed over as an argument: it is read back from the search control's key text
// when PrepareCurrentFormula settles on the advanced search as its source.
void Frm_Main::advancedFormulaFound()
{
    if (!PrepareCurrentFormula(true, true))
        ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")), MsgStyle::Exclamation,
                    warningTitle());
}

// Load steps 12 to 15: the formulas the operator left at the last close come back.
void Frm_Main::restoreSelection()
{
    Class_Config &config = *m_app.config;
    FormulaDbConnection &db = *m_app.db;
    if (!db.isConnected())
        return;
    const int levels = db.databaseInfo().levelCount;
    // The second argument is 3 for a database of 4 levels; qMax keeps it from becoming -1 when
    // there are none.
    const LatestSelection last = LatestSettings::read(m_latestSettingsPath, qMax(0, levels - 1));
    // The restore runs in separately guarded steps, so a custom formula that fails to load does
    // not cost the operator the standard one.
    ignoreFailure([&] {
        if (const std::optional<Formula> formula = SelectionRules::restoreStandard(db, last, levels))
            m_currentFormula = FS_Std->showFormula(*formula);
    });
    ignoreFailure([&] {
        Formula formula;
        if (last.customId != 0 && formula.loadCustom(db, last.customId)) {
            FS_Custom->setCurrentFormula(formula);
            FS_Custom->showFormula();
        }
    });
    ignoreFailure([&] {
        if (!FS_Custom->isLoaded())
            return;
        customFormulaChosen();
        // When the last selection is not wanted at start, the grid is reset and the panel filled a
        // moment ago is emptied and hidden again.
        if (!config.StartWithLastSelection) {
            FS_Custom->setResetFlag(true);
            FS_Custom->reset();
            FW_Custom->clear();
            FW_Custom->hide();
        }
    });
    ignoreFailure([&] {
        if (!FS_Std->isLoaded())
            return;
        standardFormulaChosen();
        if (!config.StartWithLastSelection) {
            LatestSettings::writeTab(m_latestSettingsPath, 1);
            FS_Std->setResetFlag(1, true);
            FS_Std->reset();
            FW_Std->clear();
            FW_Std->hide();
        }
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
    return FS_Adv && FS_Adv->isLoaded();
}

// Tabs are counted from 1 in this class and from 0 in QTabWidget, so tab 4 is index 3. With no
// current tab Qt gives -1, which becomes 0 here.
int Frm_Main::selectedTab() const
{
    return m_tabs->currentIndex() + 1;
}

// A number outside 1 to 4 is ignored and the present tab stays.
void Frm_Main::selectTab(int tab)
{
    if (tab >= 1 && tab <= 4)
        m_tabs->setCurrentIndex(tab - 1);
}

bool Frm_Main::isTabVisible(int tab) const
{
    return m_tabs->isTabVisible(tab - 1);
}

// Lays the rules of the selected tab over the rights of the operator. tabButtons returns optional
// values: an empty one leaves the button's entry in m_rightsEnabled as it was.
void Frm_Main::applyTabButtons()
{
    const Class_Config &c = *m_app.config;
    const SelectionRules::TabButtons b = SelectionRules::tabButtons(
        selectedTab(), m_app.login->hasPermission(Permission::EditStandardFormula), c.AllowManageQueue,
        c.AllowSaveFormula);
    // Both must agree: a tab that allows editing still leaves the button off when AllowEditFormula
    // is false.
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

// Hides the grids, the search and the queue view, then shows again the one that belongs to the
// selected tab if it is ready. The grids of tabs 1 and 2 are opened here on first use, provided
// the database is connected.
void Frm_Main::Tab_Main_TabSelected()
{
    trapFailure(
        ErrorTitle::TabSelected,
        [&] {
            const int tab = selectedTab();
            setProperty("helpContext", SelectionRules::helpContext(tab));
            FormulaDbConnection *db = m_app.db.get();
            FS_Adv->hide();
            FS_Custom->hide();
            FS_Std->hide();
            DQ_View->hide();
            switch (tab) {
            case 1:
                if (!stdLoaded() && db && db->isConnected())
                    FS_Std->initialise(db);
                FS_Std->setVisible(stdLoaded());
                m_tabs->setTabVisible(0, stdLoaded());
                if (!stdLoaded()) {
                    // The standard page could not be opened, so its tab has been hidden and tab 2
                    // comes forward. The return skips applyTabButtons for this pass.
                    selectTab(2);
                    return;
                }
                break;
            case 2: {
                if (!customLoaded() && db && db->isConnected())
                    FS_Custom->initialise(db);
                const Formula &held = FS_Custom->currentFormula();
                // An empty list has nothing to offer; a list with rows is always worth showing.
                const int lines = held.inCan().lineCount();
                FS_Custom->setVisible(SelectionRules::customGridVisible(customLoaded(), held.id(), lines, m_externalHeld)
                                      || (customLoaded() && FS_Custom->model()->rowCount() > 0));
                break;
            }
            case 3:
                if (m_queue) {
                    DQ_View->setVisible(m_queue->count() > 0);
                    DQ_View->refresh();
                }
                break;
            case 4:
                FS_Adv->setVisible(advLoaded());
                break;
            default:
                break;
            }
            applyTabButtons();
        },
        MsgStyle::Exclamation);
}

// Copies the formula the operator is working with into m_currentFormula and returns whether there
// was one. The window's state is collected in a PrepareContext, so prepareSource can choose the
// source without touching a widget. The show flag matters to the search and queue sources alone,
// as the panels already display their formula.
bool Frm_Main::PrepareCurrentFormula(bool allowHeldExternal, bool show)
{
    bool result = false;
    trapFailure(
        ErrorTitle::Zor,
        [&] {
            SelectionRules::PrepareContext context;
            context.tab = selectedTab();
            context.stdLoaded = stdLoaded();
            // isHidden tells whether the widget itself was hidden, so the test still holds while
            // the window is not on screen; isVisible would then say false.
            context.stdVisible = !FS_Std->isHidden();
            context.customLoaded = customLoaded();
            context.customPanelVisible = FW_Custom && !FW_Custom->isHidden();
            context.windowVisible = isVisible();
            context.externalHeld = m_externalHeld;
            context.allowHeldExternal = allowHeldExternal;
            switch (SelectionRules::prepareSource(context)) {
            case SelectionRules::Source::StandardPanel:
                if (FW_Std->hasFormula()) {
                    FS_Std->setStateNumber(0);
                    m_currentFormula = FW_Std->currentFormula();
                    result = true;
                }
                break;
            case SelectionRules::Source::CustomPanel:
                if (FW_Custom->hasFormula()) {
                    FS_Custom->setStateFlag(false);
                    m_currentFormula = FW_Custom->currentFormula();
                    result = true;
                }
                break;
            case SelectionRules::Source::AdvancedSearch:
                result = prepareFromAdvancedSearch(show);
                break;
            case SelectionRules::Source::Queue:
                result = prepareFromQueue(show);
                break;
            default:
                result = false;
                break;
            }
        },
        MsgStyle::Exclamation);
    return result;
}

// Looks up the formula behind the search control's key; an empty key, or one that yields no
// formula, returns false before m_currentFormula is changed. With show set, the formula also goes
// to the standard grid and panel, and tab 1 comes forward.
bool Frm_Main::prepareFromAdvancedSearch(bool show)
{
    const QString key = FS_Adv->keyText();
    if (key.isEmpty())
        return false;
    const std::optional<Formula> formula =
        SelectionRules::formulaFromAdvancedKey(*m_app.db, key, m_app.db->databaseInfo().levelCount);
    if (!formula)
        return false;
    m_currentFormula = *formula;
    if (show) {
        FS_Std->showFormula(m_currentFormula);
        FS_Std->setStateNumber(0);
        FW_Std->load(m_currentFormula);
        FW_Std->setHandOver(true);
        FW_Std->show();
        selectTab(1);
    }
    // Set last: standardFormulaChosen writes 0 here, so should it run while the formula is being
    // shown, it must not have the final word.
    m_stdSource = 3;
    return true;
}

// Asks about building the index when the chosen selection level needs it. Nothing is asked while a
// build runs, when the index exists, or when the level lies outside the database: with 4 levels, 1
// to 3 lead to the question.
void Frm_Main::CheckIfAdvSearchNeeded()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        Class_Config &c = *m_app.config;
        if (!m_app.db->isConnected() || m_app.db->advancedSearchBuilding())
            return;
        const FormulaDb::DatabaseInfo info = m_app.db->databaseInfo();
        if (info.advancedSearchBuilt)
            return;
        // Built once for an earlier version of the database: the operator chose it then.
        if (m_app.db->advancedSearchOutdated() && info.advancedSearchAvailable) {
            CreateAdvancedSearch();
            return;
        }
        const int sel = c.FormulaSelectionLevel;
        if (sel <= 0 || sel >= info.levelCount)
            return;
        const int answer = ShowMessage(
            Translate(561, QStringLiteral("For the selected standard formula selection mode the creation of the "
                                          "advanced search is needed"))
                + QStringLiteral("\r\n")
                + Translate(306, QStringLiteral("This operation may take several minutes, create advanced search now?")),
            MsgStyle::YesNoCancel | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")));
        // The Cancel of a station nobody stands at ("/S") is nobody's choice: the shop's
        // selection mode stays, in memory and in its file, and the next operator is asked.
        if (answer == MsgResult::Cancel && !m_app.switches.verySilent) {
            // Cancel gives up the selection level and saves that, whereas No keeps the level and
            // leaves the index unbuilt, so the question returns at the next check.
            c.FormulaSelectionLevel = 0;
            QString error;
            if (!c.SaveOnINI(&error))
                ShowMessage(error, MsgStyle::Exclamation, warningTitle());
        } else if (answer == MsgResult::Yes) {
            CreateAdvancedSearch();
        }
    });
}

// Starts the build; advancedSearchReady takes over at its end. A second call during a build does
// nothing, and a refused start is thrown as a Failure so that trapFailure handles it like other
// errors.
void Frm_Main::CreateAdvancedSearch()
{
    trapFailure(ErrorTitle::RunTime, [&] {
        if (m_app.db->advancedSearchBuilding())
            return;
        if (!m_app.db->startAdvancedSearchBuild())
            throw Failure(FailureNo::PathFileAccess, m_app.db->lastError());
        showAdvancedSearchProgress(0);
    });
}

void Frm_Main::showAdvancedSearchProgress(int percent)
{
    m_statusAdvSearch->setText(Translate(28800, QStringLiteral("Building the advanced search:"))
                               + QLatin1Char(' ') + QString::number(percent) + QLatin1Char('%'));
    m_statusAdvSearch->show();
}

void Frm_Main::showPreparationProgress(int percent)
{
    m_statusPrepare->setText(Translate(29750, QStringLiteral("Preparing the formula database:")) + QLatin1Char(' ')
                             + QString::number(percent) + QLatin1Char('%'));
    m_statusPrepare->show();
}

// A loaded search control must be closed first: EnsureAdvancedSearchLoaded returns early on a
// loaded one and would go on with the old index. Without the search right the && stops before the
// control is opened, yet the standard grid is still listed again.
void Frm_Main::advancedSearchReady(bool ok, const QString &error)
{
    m_statusAdvSearch->hide();
    trapFailure(ErrorTitle::RunTime, [&] {
        if (!ok)
            throw Failure(FailureNo::PathFileAccess, error);
        // The search control reads the new index from the start.
        if (advLoaded())
            FS_Adv->close();
        // Built in the background for the standard grid's levels: the tab itself stays the
        // right of those who may search.
        m_tabs->setTabVisible(3, m_app.login->hasPermission(Permission::UseAdvancedSearch)
                                     && EnsureAdvancedSearchLoaded());
        // The search the operator asked for while the index was being built.
        const QString pending = std::exchange(m_pendingWholeSearch, QString());
        // The text has already been taken out of the member, so it is searched for once; without a
        // loaded search control it is dropped.
        if (!pending.isEmpty() && advLoaded())
            searchWholeDatabase(pending);
        // A grid listing from a selection level takes its formulas from the index: it lists
        // again now that the index can serve it.
        const int level = m_app.config->FormulaSelectionLevel;
        // Going through 0 makes the level a real change for the grid, which would otherwise be
        // given the value it already has.
        if (level > 0 && FS_Std->selectionLevel() == level) {
            FS_Std->setSelectionLevel(0);
            FS_Std->setSelectionLevel(level);
        } else {
            FS_Std->setSelectionLevel(level);
        }
    });
}

// Opens the search control on first need and says whether it is ready. An index still to be built,
// or a standard grid not yet open, gives false, so the standard grid has to be opened first.
bool Frm_Main::EnsureAdvancedSearchLoaded()
{
    bool loaded = false;
    ignoreFailure([&] {
        if (advLoaded()) {
            loaded = true;
            return;
        }
        const FormulaDb::DatabaseInfo info = m_app.db->databaseInfo();
        if (info.advancedSearchAvailable && info.advancedSearchBuilt && stdLoaded()) {
            FS_Adv->initialise(m_app.db.get());
            loaded = advLoaded();
        }
    });
    return loaded;
}

// Meant to be called in two halves around work on the database: with Bool_Free true to close the
// controls and disable the window, then with false to reopen them. Bool_DBChanged counts in the
// second half alone, where it also empties the panels, since their formulas belong to the former
// database. The wait cursor is set and restored within each half.
void Frm_Main::FreeAndReconnectDB(bool Bool_Free, bool Bool_DBChanged)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        if (Bool_Free) {
            // The window stays disabled until the caller reconnects.
            setEnabled(false);
            FS_Custom->close();
            FS_Std->close();
            if (advLoaded())
                FS_Adv->close();
            // The next dispense opens the rules of whichever database is then in use.
            DispenseRulesCheck::resetEngine();
        } else {
            FormulaDbConnection *db = m_app.db.get();
            if (Bool_DBChanged) {
                FS_Std->databaseChanged();
                FS_Custom->databaseChanged();
                FW_Std->clear();
                FW_Std->hide();
                FW_Custom->clear();
                FW_Custom->hide();
            }
            FS_Custom->initialise(db);
            if (m_externalShown)
                FS_Custom->highlightNothing();
            CheckIfAdvSearchNeeded();
            FS_Std->initialise(db);
            if (Bool_DBChanged) {
                m_tabs->setTabVisible(0, db->isConnected());
                FS_Custom->setVisible(customLoaded());
                m_tabs->setTabVisible(3, m_app.login->hasPermission(Permission::UseAdvancedSearch)
                                             && EnsureAdvancedSearchLoaded());
            }
            // Serves the reopening without a change of database, where the first half closed the
            // search but tab 4 stayed visible.
            if (m_tabs->isTabVisible(3) && !advLoaded())
                FS_Adv->initialise(db);
            setEnabled(true);
        }
    } catch (...) {
        reportFailure(currentFailure(std::current_exception()), ErrorTitle::Main, MsgStyle::Exclamation);
        // A failure in either half enables the window again; otherwise the operator would be left
        // with one that takes no input.
        setEnabled(true);
    }
    QApplication::restoreOverrideCursor();
}
