/*
 * Turns function keys released in the main window into its commands. eventFilter catches the key
 * and passes it to functionKey, which describes the current tab, panel and queue, has
 * FunctionKeys::action choose the action from that and the shop's shortcuts, and runs it. Several
 * actions use the click handlers of the window's buttons, so key and mouse take the same road.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "outside/messages/Messages.h"
#include "station/Application.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "settings/Class_Config.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>

bool Frm_Main::eventFilter(QObject *watched, QEvent *event)
{
    // The window sees function keys before its controls do; a function key is consumed here,
    // so it never reaches a control nor comes back while propagating to the parents.
    if (event->type() == QEvent::KeyRelease && watched->isWidgetType()
        && static_cast<QWidget *>(watched)->window() == this && isEnabled()) {
        auto *key = static_cast<QKeyEvent *>(event);
        // A key held down sends repeated releases marked as auto-repeat; skipping them gives one
        // command for one press. The key is consumed even when functionKey refuses it.
        if (!key->isAutoRepeat() && FunctionKeys::keyNumber(key->key()) != 0) {
            functionKey(key->key());
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

// Returns true when the action ran to its end, also for a key that has no action. The flag is set
// as the last step, so a failure on the way leaves it false.
bool Frm_Main::functionKey(int qtKey)
{
    // While the machine doses the window takes no command; STOP is in the dose window.
    if (m_dispensing || !m_keyGate.accepts())
        return false;
    const int key = FunctionKeys::keyNumber(qtKey);
    if (key == 0)
        return false;
    bool handled = false;
    trapFailure(ErrorTitle::RunTime, [&] {
        FunctionKeys::Context context;
        context.tab = selectedTab();
        if (context.tab == 1 || context.tab == 2) {
            const ZOR_CanFormula *panel = context.tab == 1 ? FW_Std : FW_Custom;
            context.panelVisible = panel && !panel->isHidden();
            // A hidden panel counts as having no lines, so what it still holds cannot be dispensed
            // by key.
            context.panelHasLines = context.panelVisible && panel->hasFormula()
                                    && panel->currentFormula().inCan().lineCount() > 0;
        }
        if (m_queue) {
            context.queueExists = true;
            context.queueCount = m_queue->count();
            context.queueSelectedRow = DQ_View->selectedPosition();
        }
        const FunctionKeys::Action action = FunctionKeys::action(m_app.config->Shortcut->command(key), context);
        using A = FunctionKeys::Action;
        switch (action) {
        case A::Help:
            ShowHelp();
            break;
        case A::SelectStandardTab:
            selectTab(1);
            break;
        case A::SelectQueueTab:
            selectTab(3);
            break;
        case A::Report:
            if (m_hooks.report)
                runFramed(true, [&] { m_hooks.report(this, QString()); });
            break;
        case A::ManageLog:
            // The prompt is part of the action: no command may run (or close the window) under it.
            if (m_hooks.askJobNumber && m_hooks.report)
                runFramed(true, [&] {
                    QString job = m_hooks.askJobNumber(this);
                    if (job.isEmpty())
                        return;
                    // Quotes and underscores become hyphens before the report sees the number:
                    // A'12_3 turns into A-12-3.
                    job.replace(QLatin1Char('\''), QLatin1Char('-')).replace(QLatin1Char('_'), QLatin1Char('-'));
                    m_hooks.report(this, job);
                });
            break;
        case A::PrintLabel:
            // The key does nothing where the button is disabled or hidden. isVisibleTo asks about
            // the button within the window, so a minimised window does not change the answer.
            if (m_right[2]->isEnabled() && m_right[2]->isVisibleTo(this))
                rightButtonClicked(2);
            break;
        case A::ManualFormula:
            if (m_right[0]->isEnabled() && m_right[0]->isVisibleTo(this))
                rightButtonClicked(0);
            break;
        case A::Login:
            leftButtonClicked(3);
            break;
        case A::Canisters:
            if (m_left[1]->isEnabled() && m_left[1]->isVisibleTo(this))
                leftButtonClicked(1);
            break;
        case A::Close:
            leftButtonClicked(0);
            break;
        case A::CapMaintenance:
            runFramed(true, [&] { m_app.driver->CleanCupperMaintenance(); });
            break;
        case A::DispenseFromPanel:
            dispenseFromSelectedTab();
            break;
        case A::DispenseFromQueue:
            chooseFromQueue();
            break;
        case A::None:
            break;
        }
        handled = true;
    });
    // The gate is told once the action has ended, not when the key arrived, and after a failed
    // action as well.
    m_keyGate.handled();
    return handled;
}
