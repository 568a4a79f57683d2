/*
 * Builds the main window, runs its start-up and shutdown, and switches the inputs from other
 * programs on and off. The constructor creates the controls and ends in load, which fills them;
 * the first showing or activation then queues firstActivation, which restores the tab and turns
 * the inputs on. SetExternalInputs brackets work that must not be interrupted, counting nested
 * calls in m_inputsOffDepth. m_loading keeps tab changes made by code from running the tab
 * handler. Closing goes from closeEvent through confirmClose to shutDown, which saves the
 * selection before it closes the controls and the database.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "station/InfoTexts.h"
#include "export/AutomaticBackup.h"
#include "export/ui/Frm_Inno.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "station/MaintenanceCheck.h"
#include "dispensing/Sub_UpdateDriver.h"
#include "editor/CustomerHooks.h"
#include "external/CommandProtocol.h"
#include "mainwindow/LatestSettings.h"
#include "mainwindow/StartMinimised.h"
#include "mainwindow/ui/MainCommandHost.h"
#include "mainwindow/ui/MainDispenseHost.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/driver/Driver.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/file_watch/ZOR_FileEvent.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/ZOR_AdvSel.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/login/LoginComponent.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopStatus.h"
#include "station/ShopReconnect.h"
#include "outside/utilities/Clock.h"
#include "outside/utilities/IniFile.h"
#include "reports/ReportStartup.h"
#include "settings/Class_Config.h"
#include "settings/Class_Configurations.h"
#include "station/ShopDatabaseUse.h"
#include "widgets/Frm_Wait.h"
#include "widgets/Twips.h"
#include "widgets/WindowTranslator.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {
// Long enough to read after carrying the can away, short enough not to mislead the next.
constexpr int DoseOutcomeShownMs = 3 * 60 * 1000;
// One row of a button table. The row's index is also the index in m_left or m_right, the number
// given to the click handler and the argument for the object name, so moving a row changes what
// the button does.
struct ButtonSpec
{
    const char16_t *caption;
    int textId; // 0: the caption has no text id
};
// Captions of the two columns, bottom-up: "EXIT" is the lowest button on the left.
constexpr ButtonSpec LeftButtons[6] = {
    {u"EXIT", 92}, {u"CANISTERS", 42}, {u"LOGOUT", 101}, {u"LOGIN", 100}, {u"CUSTOMER", 514}, {u"CONFIGURATION", 25007},
};
// Each row here has a text id, which is why buildControls tags the right column without the test
// for 0 that it makes on the left.
constexpr ButtonSpec RightButtons[6] = {
    {u"MANUAL FORMULA", 193}, {u"EDIT FORMULA", 192}, {u"PRINT LABEL", 191},
    {u"PRICE", 190},          {u"ADD TO QUEUE", 294}, {u"DELETE FORMULA", 189},
};
} // namespace

Frm_Main::Frm_Main(Application &app, QWidget *parent)
    : QMainWindow(parent), m_app(app),
      m_loginCommands(*app.login, *app.config, app.driver.get(), [this] { ApplyRights(); })
{
    setObjectName(QStringLiteral("Frm_Main"));
    // The hosts come before the command protocol because it is built on a reference to
    // m_commandHost.
    m_dispenseHost = std::make_unique<MainDispenseHost>(*this);
    m_commandHost = std::make_unique<MainCommandHost>(*this);
    m_commands = std::make_unique<CommandProtocol>(app, *m_commandHost);
    FE_DBExtQueue = new ZOR_FileEvent(this);
    FE_DBExtQueue->setObjectName(QStringLiteral("FE_DBExtQueue"));
    // The customer question lives beside the window and shows its answer on our button.
    CustomerHooks::setCaptionHandler([this](const QString &caption) { SetCustomer(caption); });
    buildControls();
    placeSelectionControls();
    buildQueueControls();
    buildExternalReader();
    buildMenus();
    buildConfigurationMenu();
    buildStatusBar();
    // The filter goes on the whole application, so it sees events of other windows and of child
    // controls too. The destructor takes it off again.
    qApp->installEventFilter(this);
    // Runs last because its steps use the tabs, buttons, selection controls and menu actions made
    // above.
    load();
}

Frm_Main::~Frm_Main()
{
    // The handler captured this window's pointer; left in place, a later caption change would call
    // into a destroyed window.
    CustomerHooks::setCaptionHandler(nullptr);
    qApp->removeEventFilter(this);
}

void Frm_Main::buildControls()
{
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("MainArea"));
    setCentralWidget(central);

    m_tabs = new QTabWidget(central);
    m_tabs->setObjectName(QStringLiteral("Tab_Main"));
    buildDatabaseOffer();
    const QString pageNames[4] = {QStringLiteral("Page_Std"), QStringLiteral("Page_Custom"),
                                  QStringLiteral("Page_Queue"), QStringLiteral("Page_Adv")};
    const QString captions[4] = {QStringLiteral("Standard"), QStringLiteral("Custom"),
                                 QStringLiteral("Dispense queue"), QStringLiteral("Search")};
    const int margin = Twips::toPixelsX(120);
    for (int i = 0; i < 4; ++i) {
        m_pages[size_t(i)] = new QWidget(m_tabs);
        m_pages[size_t(i)]->setObjectName(pageNames[i]);
        auto *layout = new QVBoxLayout(m_pages[size_t(i)]);
        layout->setContentsMargins(margin, margin, margin, margin);
        m_tabs->addTab(m_pages[size_t(i)], captions[i]);
    }
    // The number after the bar is the text id of each page's caption, in page order; load
    // translates the custom caption with the same id 86.
    m_tabs->setProperty("tabTags", QStringList {QStringLiteral("|85"), QStringLiteral("|86"),
                                                QStringLiteral("|295"), QStringLiteral("|305")});
    // Connected after the pages are added, because a tab widget reports a change of current tab
    // when it receives its first page. During load and firstActivation m_loading holds the handler
    // back.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this] {
        if (!m_loading)
            Tab_Main_TabSelected();
    });

    for (int i = 0; i < 6; ++i) {
        auto *left = new QPushButton(QString::fromUtf16(LeftButtons[i].caption), central);
        left->setObjectName(RightsRules::leftButton(i));
        if (LeftButtons[i].textId)
            setTextTag(left, LeftButtons[i].textId);
        // Without focus on click, the control the operator was working in keeps the keyboard when
        // a side button is pressed.
        left->setFocusPolicy(Qt::NoFocus);
        connect(left, &QPushButton::clicked, this, [this, i] { leftButtonClicked(i); });
        m_left[size_t(i)] = left;

        auto *right = new QPushButton(QString::fromUtf16(RightButtons[i].caption), central);
        right->setObjectName(RightsRules::rightButton(i));
        setTextTag(right, RightButtons[i].textId);
        right->setFocusPolicy(Qt::NoFocus);
        connect(right, &QPushButton::clicked, this, [this, i] { rightButtonClicked(i); });
        m_right[size_t(i)] = right;
    }

    m_logo = new QLabel(central);
    m_logo->setObjectName(QStringLiteral("Im_Logo"));
    m_logo->setAlignment(Qt::AlignCenter);

    // The configuration selector fills itself with the named configurations; until there are
    // any it stays hidden.
    m_configuration = new QWidget(central);
    m_configuration->setObjectName(QStringLiteral("Pic_Configuration"));
    m_configuration->hide();

    m_maintenanceTimer = new QTimer(this);
    m_maintenanceTimer->setObjectName(QStringLiteral("timCheckMaintenance"));
    connect(m_maintenanceTimer, &QTimer::timeout, this, &Frm_Main::checkMaintenance);
}

void Frm_Main::buildShopStatus()
{
    m_statusShop = new QLabel(this);
    m_statusShop->setObjectName(QStringLiteral("kShopDatabase"));
    statusBar()->addWidget(m_statusShop);
    // The lambda captures only this, so the copy held by the connection stays usable after the
    // function returns. It is called once by hand as well, since the signal reports later changes
    // and not the state at start-up.
    const auto show = [this] {
        const bool away = ShopDatabaseUse::enabled(m_app) && ShopStatus::instance().away();
        m_statusShop->setVisible(away);
        m_statusShop->setText(away ? Translate(28903, QStringLiteral("Shop database away")) : QString());
        m_statusShop->setToolTip(away ? ShopStatus::instance().reason() : QString());
    };
    connect(&ShopStatus::instance(), &ShopStatus::changed, this, show);
    show();
    m_shopReconnect = new ShopReconnect(m_app, this);
    m_shopReconnect->start();
}

void Frm_Main::buildStatusBar()
{
    const QString keys[3] = {QStringLiteral("kMode"), QStringLiteral("kLogin"), QStringLiteral("kDatabase")};
    for (const QString &key : keys) {
        auto *panel = new QLabel(this);
        panel->setObjectName(key);
        // Who is logged in is a name, not a caption.
        panel->setProperty("dataText", key == keys[1]);
        panel->setMinimumWidth(Twips::toPixelsX(1800));
        // Only the database panel gets a stretch factor, so it takes spare width while the mode
        // and login panels keep to their own size.
        statusBar()->addWidget(panel, key == keys[2] ? 1 : 0);
        m_status.insert(key, panel);
    }
    // Shown while the advanced search is built in the background.
    m_statusAdvSearch = new QLabel(this);
    m_statusAdvSearch->setObjectName(QStringLiteral("kAdvSearch"));
    m_statusAdvSearch->hide();
    statusBar()->addWidget(m_statusAdvSearch);
    connect(m_app.db.get(), &FormulaDbConnection::advancedSearchProgress, this,
            &Frm_Main::showAdvancedSearchProgress);
    connect(m_app.db.get(), &FormulaDbConnection::advancedSearchFinished, this, &Frm_Main::advancedSearchReady);
    // Shown while the formula database builds the tables it derives from its formulas.
    m_statusPrepare = new QLabel(this);
    m_statusPrepare->setObjectName(QStringLiteral("kPrepare"));
    m_statusPrepare->hide();
    statusBar()->addWidget(m_statusPrepare);
    connect(m_app.db.get(), &FormulaDbConnection::preparationProgress, this, &Frm_Main::showPreparationProgress);
    connect(m_app.db.get(), &FormulaDbConnection::preparationFinished, m_statusPrepare, &QLabel::hide);
    // The preparation may have begun before this window connected to its signals. Showing 0 makes
    // it visible at once instead of at the next progress report.
    if (m_app.db->preparingDatabase())
        showPreparationProgress(0);
    buildShopStatus();
    m_statusDose = new QLabel(this);
    m_statusDose->setObjectName(QStringLiteral("kLastDose"));
    // The formula's names and the job number are data, not captions.
    m_statusDose->setProperty("dataText", true);
    m_statusDose->hide();
    statusBar()->addWidget(m_statusDose, 2);
    m_statusDoseTimer = new QTimer(this);
    // Single shot: the outcome of a dose is hidden once, 180000 ms after the timer was last
    // started, and starting it again for a newer dose restarts the full time.
    m_statusDoseTimer->setSingleShot(true);
    m_statusDoseTimer->setInterval(DoseOutcomeShownMs);
    connect(m_statusDoseTimer, &QTimer::timeout, m_statusDose, &QLabel::hide);
    m_statusDate = new QLabel(this);
    m_statusTime = new QLabel(this);
    m_statusDate->setProperty("dataText", true);
    m_statusTime->setProperty("dataText", true);
    statusBar()->addPermanentWidget(m_statusDate);
    statusBar()->addPermanentWidget(m_statusTime);
    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &Frm_Main::showClock);
    // Filled once by hand, otherwise both labels would stay empty until the first tick a second
    // later.
    showClock();
    m_clockTimer->start(1000);
}

void Frm_Main::showClock()
{
    const QDateTime now = Clock::instance().now();
    m_statusDate->setText(QLocale().toString(now.date(), QLocale::ShortFormat));
    m_statusTime->setText(QLocale().toString(now.time(), QLocale::ShortFormat));
}

QString Frm_Main::statusText(const QString &key) const
{
    // These three labels can be hidden, and a hidden one answers an empty text whatever it still
    // holds. isVisibleTo asks about the label relative to this window, so the answer stays right
    // while the window itself is minimised or hidden.
    for (const QLabel *shown : {m_statusAdvSearch, m_statusPrepare, m_statusDose})
        if (key == shown->objectName())
            return shown->isVisibleTo(this) ? shown->text() : QString();
    // An unknown key finds a null pointer in the map and answers an empty text.
    const QLabel *panel = m_status.value(key);
    return panel ? panel->text() : QString();
}

void Frm_Main::applyTouchScreenSizes()
{
    // Buttons big enough for a finger; ArrangeMainWindow keeps 120 twips between them.
    const int height = Twips::toPixelsY(1300);
    for (QPushButton *b : m_left)
        b->setFixedHeight(height);
    for (QPushButton *b : m_right)
        b->setFixedHeight(height);
    QFont font = m_tabs->tabBar()->font();
    font.setPointSize(15);
    font.setBold(false);
    m_tabs->tabBar()->setFont(font);
    // On the tab bar alone: a style sheet on the tab widget would put every control of the
    // pages under the style-sheet style, which sizes spin boxes without the touch style.
    m_tabs->tabBar()->setStyleSheet(QStringLiteral("QTabBar::tab { height: 48px; }"));
}

// Each step stands alone: a failing one is skipped and the next runs.
void Frm_Main::load()
{
    // Stays set to the end of load, so that the tab selection and the restoring of the last
    // formula don't run the tab handler on a window that is only half filled.
    m_loading = true;
    Class_Config &config = *m_app.config;
    ignoreFailure([&] {
        m_externalHeld = m_externalShown = false;
        // The path is needed by the later steps that restore the selection, reset the tab and read
        // the price list, and by writeLatestSettings at the end of the run.
        m_latestSettingsPath = LatestSettings::fileName(m_app.paths.AppDataPath);
    });
    ignoreFailure([&] {
        m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("MixoraStarted"), InfoTexts::programVersionForLog());
    });
    ignoreFailure([&] {
        // An unattended station (very silent) has nobody to answer the reminder.
        if (m_app.config && !m_app.switches.verySilent)
            CheckAutomaticBackup(m_app, [this] { Frm_Inno::run(m_app, this, true); });
    });
    ignoreFailure([&] {
        const QString notice = ReportStartup::prepare(m_app);
        if (!notice.isEmpty())
            ShowMessage(notice, MsgStyle::Exclamation, warningTitle());
    });
    // A twip is 1/1440 inch, so the touch height of 1300 is about 0.9 inch and the ordinary 900
    // about 0.63 inch.
    const int buttonHeight = Twips::toPixelsY(config.UseTouchScreen ? 1300 : 900);
    for (QPushButton *b : m_left)
        b->setFixedSize(Twips::toPixelsX(3300), buttonHeight);
    for (QPushButton *b : m_right)
        b->setFixedSize(Twips::toPixelsX(3300), buttonHeight);
    if (config.UseTouchScreen)
        ignoreFailure([&] { applyTouchScreenSizes(); });
    ignoreFailure([&] {
        if (!m_app.switches.verySilent) {
            // A very silent station gets no wait window, so m_wait stays null and the closing step
            // below tests it. The wait cursor is set in both cases and must be matched by one
            // restoreOverrideCursor, because override cursors stack.
            m_wait = std::make_unique<Frm_Wait>(this);
            m_wait->showAndPaint();
        }
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_quitRequested = false;
        m_wasMinimised = false;
        // Arms firstActivation. It is set here, before the window is shown, so that the first show
        // or activation event finds it.
        m_firstActivation = true;
    });
    ignoreFailure([&] {
        TranslateWindow(this, m_app.dictionary.get());
        SetGridCaptions();
    });
    ignoreFailure([&] { setWindowTitle(config.FormName); });
    // The caption is the shop's setting FormName, not a text of the dictionary.
    setProperty("dataTitle", true);
    ignoreFailure([&] { cExt->setFormatsFolder(m_app.paths.SharedDataPath + QStringLiteral("ExtFormats/")); });
    ignoreFailure([&] {
        m_currentFormula = Formula();
        selectTab(1);
        CheckIfAdvSearchNeeded();
        // Without a connection the selection controls are left uninitialised and the window still
        // opens; firstActivation then hides the standard tab if its control is not loaded.
        if (m_app.db->isConnected()) {
            FS_Std->initialise(m_app.db.get());
            FS_Custom->initialise(m_app.db.get());
        }
    });
    ignoreFailure([&] {
        // The settings go in after the controls were initialised, and before restoreSelection puts
        // a formula into them.
        ApplySettings();
        FW_Std->setScaleDetect(config.ScaleDetectEnable);
        FW_Custom->setScaleDetect(config.ScaleDetectEnable);
    });
    ignoreFailure([&] { restoreSelection(); });
    ignoreFailure([&] {
        // firstActivation takes the tab from this file, so storing 1 here makes the run open on
        // the standard tab instead of the one left last.
        if (!config.StartWithLastSelection)
            LatestSettings::writeTab(m_latestSettingsPath, 1);
    });
    ignoreFailure([&] {
        if (QAction *byOperator = m_actions.value(QStringLiteral("MnuLogOperatore")))
            byOperator->setVisible(m_app.login->operatorsInUse());
        ApplyRights();
    });
    ignoreFailure([&] {
        if (m_app.db->isConnected())
            Sub_UpdateDriver(*m_app.driver, *m_app.db);
    });
    // True is the value that remains if the check below fails, since a failing step is skipped.
    m_startMinimised = true;
    ignoreFailure([&] { m_startMinimised = StartMinimised(config); });
    ignoreFailure([&] {
        m_tabs->setTabText(1, Translate(86, QStringLiteral("Custom")));
        for (const char *name : {"MnuHelp", "MnuSepHelp"}) {
            if (QAction *a = m_actions.value(QLatin1String(name))) {
                a->setVisible(true);
                a->setEnabled(true);
            }
        }
    });
    ignoreFailure([&] {
        FormulaDbSettings &s = m_app.db->settings();
        // Level count 0 skips the stored selection ids; only the price list number is wanted from
        // the file.
        if (s.hasSecondPriceList())
            s.setCurrentPriceList(LatestSettings::read(m_latestSettingsPath, 0).currentPriceType);
    });
    ignoreFailure([&] {
        if (m_app.db->isConnected())
            m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("DatabaseConnection"), m_app.db->databaseName());
    });
    ignoreFailure([&] {
        SetGridColumnsWidth();
        // The timer ticks every 60 s, and checkMaintenance decides on each tick whether the check
        // is due.
        if (config.AskStartPurge)
            m_maintenanceTimer->start(60000);
    });
    ignoreFailure([&] {
        // Undoes the wait step in its own guarded step, so a failure in any step between them
        // can't leave the wait window or cursor behind.
        if (m_wait) {
            m_wait->close();
            m_wait.reset();
        }
        QApplication::restoreOverrideCursor();
    });
    ignoreFailure([&] { showDatabaseOffer(); });
    m_loading = false;
}

// A minimised or hidden window may never be activated by the window manager (a station fed
// by other programs starts minimised): being shown is enough to take over from start-up.
void Frm_Main::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    // Showing and activation can each queue a call before either has run. Both are harmless
    // because firstActivation clears the flag at its start and returns when it finds it cleared.
    if (m_firstActivation)
        QTimer::singleShot(0, this, &Frm_Main::firstActivation);
}

bool Frm_Main::event(QEvent *event)
{
    const bool handled = QMainWindow::event(event);
    if (event->type() == QEvent::WindowActivate && m_firstActivation)
        // Leave the activation event first, as a window system would.
        QTimer::singleShot(0, this, &Frm_Main::firstActivation);
    return handled;
}

void Frm_Main::firstActivation()
{
    if (!m_firstActivation)
        return;
    m_firstActivation = false;
    ignoreFailure([&] {
        const LatestSelection last = LatestSettings::read(m_latestSettingsPath, 0);
        // The index here counts from 0 while selectTab counts from 1, so this is the standard tab.
        m_tabs->setTabVisible(0, stdLoaded());
        // The handler is held back during selectTab and then called by hand. It thus runs once,
        // whether or not the stored tab differs from the current one; a change signal alone would
        // not come for an unchanged tab.
        m_loading = true;
        selectTab(last.tab);
        m_loading = false;
        Tab_Main_TabSelected();
    });
    ignoreFailure([&] {
        const Class_Config &config = *m_app.config;
        // Formula files are watched unless the command interface runs in very silent mode. With
        // ExtEnable, ExtCmdEnable and ExtCmdVerySilentMode all true, m_extWatching is false and
        // m_cmdWatching true.
        m_extWatching = config.ExtEnable && !(config.ExtCmdEnable && config.ExtCmdVerySilentMode);
        m_cmdWatching = config.ExtCmdEnable;
        m_commands->setSilentDispenser(config.ExtCmdEnable && config.ExtCmdVerySilentMode);
    });
    ignoreFailure([&] {
        ShowConfigurationSelector();
        // A station with several configurations opens with its selector in view.
        if (!m_configurationOptions.isEmpty()) {
            m_configuration->show();
            ArrangeMainWindow();
        }
    });
    // Runs after the two watching flags are decided, because it applies them. The depth is
    // normally 0 here, so the call passes the nesting test and switches the inputs on.
    SetExternalInputs(true, true);
    Q_EMIT ready();
}

void Frm_Main::SetExternalInputs(bool on, bool touchProcessingMarker)
{
    // Actions nest (a queue choice checks the login, asks, then doses, each switching): the
    // inputs come back when the outermost one ends, never under a box still open.
    if (on && m_inputsOffDepth > 0 && --m_inputsOffDepth > 0)
        return;
    // Two nested actions bring the depth to 2. The first "on" lowers it to 1 and returns; the
    // second lowers it to 0 and goes on to restore the inputs. Each "off" therefore needs its own
    // "on", on every way out of an action.
    if (!on)
        ++m_inputsOffDepth;
    if (on) {
        if (m_app.config->AskStartPurge)
            m_maintenanceTimer->start(60000);
        m_app.markers.SetBusyMarker(false);
        // While a formula is held for another program the processing marker stays, since that work
        // isn't finished.
        if (touchProcessingMarker && !m_externalHeld)
            m_app.markers.SetProcessingMarker(false, true);
        // The watchers return to what firstActivation chose, not simply to on, so an input that
        // was not in use stays off.
        cExt->setEnabled(m_extWatching);
        m_commands->setCommandWatcherEnabled(m_cmdWatching && m_app.config->ExtCmdEnable);
        FE_DBExtQueue->setEnabled(!FE_DBExtQueue->folder().isEmpty());
    } else {
        // Stopping the timer keeps a maintenance check from starting in the middle of another
        // action; the outermost "on" starts a fresh 60 s.
        m_maintenanceTimer->stop();
        m_app.markers.SetBusyMarker(true);
        cExt->setEnabled(false);
        m_commands->setCommandWatcherEnabled(false);
        if (touchProcessingMarker)
            m_app.markers.SetProcessingMarker(true);
        FE_DBExtQueue->setEnabled(false);
    }
}

void Frm_Main::checkMaintenance()
{
    const QDateTime now = Clock::instance().now();
    // 0.2 of a day: the shop is open by 04:48, not before.
    const bool pastMorning = now.time() > QTime(4, 48);
    if (!m_app.config->AskStartPurge || !pastMorning)
        return;
    // A check dated today or later counts as done. An invalid date means no check is recorded, so
    // it falls through and runs.
    if (m_app.state.LastMaintenanceCheckDate.isValid() && m_app.state.LastMaintenanceCheckDate >= now.date())
        return;
    // This also stops the timer that called us, so a check left open longer than a minute isn't
    // started a second time. The failure guard around the check lets the matching "on" below run
    // even when the check fails.
    SetExternalInputs(false, true);
    ignoreFailure([&] { RunMaintenanceCheck(m_app); });
    SetExternalInputs(true, true);
}

void Frm_Main::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // A language switch while running: what the status bar says and the date's format.
    if (event->type() == QEvent::LanguageChange && !m_closed && m_statusDate) {
        // A language change can arrive before buildStatusBar has made its labels, hence the test
        // of m_statusDate above.
        UpdateStatusBar();
        showClock();
        return;
    }
    if (event->type() != QEvent::WindowStateChange || m_closed)
        return;
    ignoreFailure([&] {
        if (isMinimized()) {
            m_wasMinimised = true;
            // Queued so that the window is hidden after the state change has been dealt with, not
            // from inside its own event.
            if (m_app.config->ExtCmdEnable && m_app.config->ExtCmdInvisibleMain)
                QTimer::singleShot(0, this, &QWidget::hide);
        } else if (isMaximized() || isFullScreen()) {
            ArrangeMainWindow();
            // Only a return from minimised refreshes the tab, to show what may have changed
            // meanwhile. An ordinary maximise just arranges the controls.
            if (m_wasMinimised) {
                m_wasMinimised = false;
                Tab_Main_TabSelected();
            }
        } else if (isVisible()) {
            // The main window is always maximised, minimised or hidden.
            QTimer::singleShot(0, this, &Frm_Main::showMaximisedOnScreen);
        }
    });
}

void Frm_Main::showMaximisedOnScreen()
{
    // The window first gets the free area of the screen it is on, without the taskbar, and is then
    // maximised there.
    if (const QScreen *display = screen())
        setGeometry(display->availableGeometry());
    showMaximized();
}

void Frm_Main::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    ArrangeMainWindow();
}

bool Frm_Main::confirmClose()
{
    // A quit already requested, or an Exit.cmd in the temporary folder, closes without a question,
    // so a station with nobody in front of it doesn't wait for an answer.
    if (m_quitRequested || QFileInfo::exists(QDir(m_app.paths.TmpPath).filePath(QStringLiteral("Exit.cmd"))))
        return true;
    // The question is the operator's: no command runs (or closes the window) under it.
    SetExternalInputs(false, true);
    const bool confirmed = ShowMessage(Translate(196, QStringLiteral("Exit from application?")),
                                       MsgStyle::YesNo | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")))
                           == MsgResult::Yes;
    // Switched on again even after a yes, to balance the "off" above; shutDown makes its own
    // "off".
    SetExternalInputs(true, true);
    return confirmed;
}

void Frm_Main::closeEvent(QCloseEvent *event)
{
    // shutDown has already run, so a further close event is just accepted: no second question, and
    // no second saving or closing.
    if (m_closed) {
        event->accept();
        return;
    }
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    shutDown();
    event->accept();
}

void Frm_Main::writeLatestSettings()
{
    LatestSelection last = LatestSettings::read(m_latestSettingsPath, 0);
    last.tab = selectedTab();
    last.stdSel.clear();
    // restoreStandard reads index 0 as level 1, so the ids must go in from the top level down.
    for (const FormulaDb::SelectionEntry &entry : FS_Std->currentSelection())
        last.stdSel.append(entry.id);
    last.stdId = FS_Std->currentFormula().id();
    last.customId = FS_Custom->currentFormula().id();
    last.currentPriceType = m_app.db->settings().currentPriceList();
    LatestSettings::write(m_latestSettingsPath, last);
}

void Frm_Main::shutDown()
{
    // The steps below are guarded one by one, so a failure in one doesn't keep the database, queue
    // or login from being closed. Their order matters: what reads a control or the connection
    // comes before the step that closes it.
    m_closing = true;
    ignoreFailure([&] {
        m_externalHeld = m_externalShown = false;
        // The inputs go off first, then pending events run with no new work able to arrive through
        // them. Switching off sets the busy marker, so both markers are cleared only afterwards.
        SetExternalInputs(false, false);
        QCoreApplication::processEvents();
        m_app.markers.SetProcessingMarker(false, true);
        m_app.markers.SetBusyMarker(false);
    });
    ignoreFailure([&] { SendCanHandlingCommand(*m_app.config, QStringLiteral("QUIT")); });
    // Reads the current formulas from the selection controls and the price list from the database
    // settings, so it has to come before those are closed.
    ignoreFailure([&] { writeLatestSettings(); });
    ignoreFailure([&] {
        QString error;
        // Nobody may be at the screen any more (a quit by command): the failure goes to the log.
        if (m_app.configurations && !m_app.configurations->SaveOnINI(&error))
            throw Failure(FailureNo::PathFileAccess, error);
    });
    ignoreFailure([&] { m_app.driver->CloseConnection(); });
    ignoreFailure([&] {
        // The controls were initialised with the connection and are closed before it is. The
        // search control is closed only if it was loaded.
        FS_Custom->close();
        FS_Std->close();
        if (advLoaded())
            FS_Adv->close();
    });
    ignoreFailure([&] { m_app.db->connect(false); });
    ignoreFailure([&] { SaveGridColumnsWidth(); });
    ignoreFailure([&] {
        if (m_queue)
            DQ_View->saveColumns();
        // The view lets go of the queue before the queue is destroyed, so it isn't left with a
        // pointer to a deleted object. The columns are saved while the queue is still attached.
        DQ_View->setQueue(nullptr);
        m_queue.reset();
    });
    ignoreFailure([&] { m_app.login->close(); });
    m_maintenanceTimer->stop();
    // Set before the signal, so that a receiver that closes the window again gets the short way
    // through closeEvent. changeEvent also ignores state and language changes from here on.
    m_closed = true;
    Q_EMIT closed();
}
