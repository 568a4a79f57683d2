/*
 * Runs the dispense queue's part of the main window, from files and formulas coming in to entries
 * being loaded, dosed and removed. RefreshDispenseQueue opens the queue on first use and
 * afterwards keeps its contents, its tab and the watched folders current; the other methods call
 * it after changing the queue. An entry is taken by prepareFromQueue, which fills m_currentFormula
 * and sets m_stdSource or m_customSource to 2, the mark that the formula belongs to the queue.
 * Dosed cans are credited to the entry afterwards, and queueLoadFailed handles entries that cannot
 * be loaded.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "station/Application.h"
#include "external/QueueIntake.h"
#include "mainwindow/SelectionRules.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/dispense_queue/ui/ZOR_QueueView.h"
#include "outside/driver/Driver.h"
#include "outside/file_watch/ZOR_FileEvent.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/SelectionPath.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/Clock.h"
#include "settings/Class_Config.h"
#include "station/ShopDatabaseUse.h"
#include "dispensing/DispenseFormula.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QPushButton>
#include <QTabWidget>

namespace {
// The queue is read again from its store after three minutes; other stations may share it.
constexpr qint64 ReloadAfterMs = 180001;
// Passed to the intake folder's watcher in milliseconds, so 5 seconds.
constexpr int IntakeIntervalMs = 5000;

// How an entry is named in message boxes: number 12 with the name White gives "12: White".
QString entryText(const QueueEntry &entry)
{
    return QString::number(entry.number) + QStringLiteral(": ") + entry.name;
}
} // namespace

// Creates the view without a queue; RefreshDispenseQueue hands it one when the queue is first
// opened. The handlers connected here can therefore run while m_queue is still null, which the
// methods behind them test for.
void Frm_Main::buildQueueControls()
{
    DQ_View = new ZOR_QueueView(m_pages[2]);
    DQ_View->setObjectName(QStringLiteral("DQ_View"));
    m_pages[2]->layout()->addWidget(DQ_View);
    DQ_View->hide();
    connect(DQ_View, &ZOR_QueueView::chosen, this, &Frm_Main::chooseFromQueue);
    connect(DQ_View, &ZOR_QueueView::displayRequested, this, [this] {
        runFramed(true, [this] {
            // Displaying an entry loads it without dosing. If that fails, the operator may be
            // offered its removal.
            if (!PrepareCurrentFormula(true, true))
                queueLoadFailed(true);
        });
    });
    connect(DQ_View, &ZOR_QueueView::removeRequested, this, [this] {
        // Removal from the view takes the same way as the button, so it is refused whenever the
        // button is disabled.
        if (selectedTab() == 3 && m_right[5]->isEnabled())
            rightButtonClicked(5);
    });
    connect(FE_DBExtQueue, &ZOR_FileEvent::NewFiles, this, &Frm_Main::queueFilesArrived);
}

QString Frm_Main::queueIntakeFolder() const
{
    return m_app.paths.MainPath + QStringLiteral("/DispQueue/DBExtToProcess");
}

// Safe to call repeatedly is what its callers count on: the queue is opened once, and later calls
// only reload it when due and bring the tab into line. A failure to open is trapped here, so
// callers must still test m_queue afterwards.
void Frm_Main::RefreshDispenseQueue()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        const Class_Config &c = *m_app.config;
        // The new queue stays in a local pointer until it is open and set up. If opening throws,
        // m_queue remains null and the next refresh tries again.
        if (!m_queue) {
            auto queue = std::make_unique<ZOR_DispenseQueue>();
            queue->setTouchScreen(c.UseTouchScreen);
            queue->setBaseCaption(Translate(63, QStringLiteral("Base")));
            const QString folder = m_app.paths.MainPath + QStringLiteral("/DispQueue");
            if (ShopDatabaseUse::enabled(m_app)) {
                // With the server away the queue stays empty and the station keeps dosing; the
                // status bar says why, and the next reload finds the server again.
                queue->openShop(folder, ShopDatabaseUse::settings(m_app));
            } else if (!queue->open(folder)) {
                throw Failure(FailureNo::PathFileAccess, queue->lastError());
            }
            // A dropped file must be a formula we can read; anything else is refused at the door.
            queue->setFileCheck([this](const QByteArray &bytes, QString *name, int *cans, QString *error) {
                // The entry is named by its code and, if there is one, the description: code A1
                // with description Blue gives "A1 Blue". When parsing fails, error carries the
                // reason.
                ExtFormulaData data;
                if (!cExt->parse(bytes, data, error))
                    return false;
                *cans = data.cans;
                *name = data.description.isEmpty() ? data.code : data.code + QStringLiteral(" ") + data.description;
                return true;
            });
            m_queue = std::move(queue);
            // Counting starts at the opening, so the first reload is not due at once.
            m_queueReloadTick = Clock::instance().ticks();
            DQ_View->setQueue(m_queue.get());
            DQ_View->setColumnsFile(m_queue->folder() + QStringLiteral("/Columns.ini"));
            DQ_View->setManageFlag(c.AllowManageQueue);
        }
        const qint64 now = Clock::instance().ticks();
        if (now - m_queueReloadTick >= ReloadAfterMs) {
            m_queue->reload();
            m_queueReloadTick = now;
        }
        // The entry being dosed went to another station while the server was away: the
        // operator must know that this can is no longer the queue's.
        if (m_queue->takeLostHold())
            ShowMessage(m_queue->lastError(), MsgStyle::Exclamation, Translate(77, QStringLiteral("Warning")));
        // The queue follows the reader's watched folder only while both settings are on. When
        // either is switched off, the folder is cleared.
        if (c.ExtInQueue && c.ExtEntireFolder) {
            if (m_queue->externalFolder() != cExt->watchedFolder())
                m_queue->setExternalFolder(cExt->watchedFolder());
        } else if (!m_queue->externalFolder().isEmpty()) {
            m_queue->setExternalFolder(QString());
        }
        const QString intake = queueIntakeFolder();
        // The intake folder is optional. It is watched only if it exists, and a refresh picks it
        // up if it is created later.
        if (QFileInfo(intake).isDir() && QDir::cleanPath(FE_DBExtQueue->folder()) != intake) {
            FE_DBExtQueue->setFolder(intake);
            FE_DBExtQueue->setInterval(IntakeIntervalMs);
        }
        if (selectedTab() == 3)
            DQ_View->refresh();
        const int count = m_queue->count();
        // Compacting waits until no entries are left in the queue.
        if (count == 0)
            m_queue->compact();
        QString caption = Translate(295, QStringLiteral("Dispense queue"));
        if (count > 0)
            caption += QStringLiteral(" (") + QString::number(count) + QStringLiteral(")");
        // The tab widget counts from 0, selectedTab and selectTab from 1, so index 2 here is tab 3
        // there. With four entries the caption reads "Dispense queue (4)".
        m_tabs->setTabText(2, caption);
        // Hiding the current tab makes the tab strip move to its neighbour on its own: whether
        // the queue was showing is known only before.
        const bool queueShowing = selectedTab() == 3;
        m_tabs->setTabVisible(2, count > 0);
        m_tabs->setTabEnabled(2, count > 0);
        DQ_View->setVisible(count > 0 && selectedTab() == 3);
        DQ_View->setEnabled(count > 0);
        // With the queue empty no formula can belong to it any more, so the mark 2 is taken off
        // both sources. A formula already on a panel stays there.
        if (count == 0) {
            if (m_stdSource == 2)
                m_stdSource = 0;
            if (m_customSource == 2)
                m_customSource = 0;
            // The operator is moved only if the queue was showing: to the standard tab if visible,
            // otherwise to the custom one.
            if (queueShowing) {
                if (isTabVisible(1))
                    selectTab(1);
                else if (isTabVisible(2))
                    selectTab(2);
            }
        }
    });
}

void Frm_Main::queueFilesArrived(const QStringList &names)
{
    trapFailureTitled(ErrorTitle::RunTimeNoNumber, [&] {
        // Files can arrive before the queue has been opened, so it is opened now; the second test
        // covers an opening that failed.
        if (!m_queue)
            RefreshDispenseQueue();
        if (!m_queue)
            return;
        const QueueIntake::Result result = QueueIntake::importFiles(*m_queue, FE_DBExtQueue->folder(), names);
        // Each refusal is logged under its own ignoreFailure, so trouble with the log costs
        // neither the other entries nor the refresh.
        for (const QString &refused : result.refused)
            ignoreFailure([&] { m_app.driver->AddLog(QStringLiteral("Queue"), QStringLiteral("ImportRefused"), refused); });
        // Files that could not be imported this time are handed back to the watcher, to be offered
        // again, while refused ones are only logged.
        if (!result.retry.isEmpty()) {
            ignoreFailure([&] {
                m_app.driver->AddLog(QStringLiteral("Queue"), QStringLiteral("ImportFailed"), result.retry.join(u','),
                                     result.error);
            });
            FE_DBExtQueue->offerAgain(result.retry);
        }
        RefreshDispenseQueue();
    }, MsgStyle::Critical);
}

// Loads the selected entry into m_currentFormula, and onto its panel if show is true. It returns
// false as soon as the entry no longer matches the database. For standard and custom entries
// m_currentFormula is replaced only after all checks have passed.
bool Frm_Main::prepareFromQueue(bool show)
{
    if (!m_queue)
        return false;
    const int position = DQ_View->selectedPosition();
    if (position <= 0 || position > m_queue->count())
        return false;
    const QueueEntry entry = m_queue->entry(position);
    // queueLoadFailed reads both of these afterwards, so what an earlier entry left behind must be
    // cleared first.
    m_queueTakeRefused = false;
    m_queueRefusal.clear();
    // A refused entry is explained here. The flag then keeps queueLoadFailed from showing a second
    // box and offering to remove the entry.
    if (!m_queue->take(position)) {
        m_queueTakeRefused = true;
        ShowMessage(m_queue->lastError(), MsgStyle::Exclamation, Translate(77, QStringLiteral("Warning")));
        RefreshDispenseQueue();
        return false;
    }
    FormulaDbConnection &db = *m_app.db;
    // The cans already dosed for this entry are not dosed again.
    const int cans = qMax(1, entry.cans - entry.dosedCans);
    Formula formula;
    if (entry.kind == QueueEntry::External) {
        // The copy kept by the queue is preferred. Only if it is empty is the file read from the
        // external folder, by its bare name and up to MaxFileSize bytes.
        QByteArray text = m_queue->fileData(entry.number);
        if (text.isEmpty() && !m_queue->externalFolder().isEmpty())
            text = [&] {
                QFile file(QDir(m_queue->externalFolder()).filePath(QFileInfo(entry.fileName).fileName()));
                return file.open(QIODevice::ReadOnly) ? file.read(ZOR_DispenseQueue::MaxFileSize) : QByteArray();
            }();
        if (!cExt->readBytes(text, formula))
            return false;
        formula.setNumberOfCans(cans);
        SelectionRules::applyQueueComment(formula, entry.comment, db.databaseInfo().keyFieldNames.size());
        bool success = false;
        loadExternal(formula, show, ExternalOrigin::Queue, success);
        // If unknown colorants are the reason, their text is kept for the box that queueLoadFailed
        // shows.
        if (!success) {
            if (!m_externalUnknown.isEmpty())
                m_queueRefusal = unknownColorantsText();
            return false;
        }
        // The custom panel's formula comes from the queue, whatever the reader said.
        m_customSource = 2;
        return true;
    }
    if (entry.kind == QueueEntry::Standard) {
        // An entry stores one selection for each level except the last: a database with four
        // levels needs exactly three. A different count means the entry does not fit this
        // database.
        const int levels = db.databaseInfo().levelCount;
        if (levels != entry.selections.size() + 1)
            return false;
        SelectionPath path;
        for (int level = 1; level < levels; ++level) {
            // Levels count from 1 and the stored selections from 0. The id must lead to the same
            // name as when the entry was made, apart from upper and lower case, so an id that now
            // stands for something else is refused.
            const QueueEntry::Selection &item = entry.selections.at(level - 1);
            if (!db.chooseLevel(path, level, item.id.toLongLong())
                || path.name(level).compare(item.name, Qt::CaseInsensitive) != 0)
                return false;
        }
        if (!formula.loadStandard(db, path, entry.formulaId))
            return false;
    } else if (entry.kind == QueueEntry::Custom) {
        if (!formula.loadCustom(db, entry.formulaId))
            return false;
    } else {
        return false;
    }
    formula.setIdValue(entry.idValue);
    SelectionRules::applyQueueComment(formula, entry.comment, db.databaseInfo().keyFieldNames.size());
    if (formula.id() != entry.formulaId)
        return false;
    // A can that the formula no longer offers makes the entry unusable; no other can is put in its
    // place.
    const int can = SelectionRules::SelectCanById(formula, entry.canId);
    if (can <= 0)
        return false;
    formula.setNumberOfCans(cans);
    m_currentFormula = formula;
    const bool standard = entry.kind == QueueEntry::Standard;
    // The panel is loaded before its can is selected, and its tab is brought forward last. The
    // source mark is set after all this, so nothing done while loading can overwrite it.
    if (show) {
        if (standard) {
            FS_Std->showFormula(m_currentFormula);
            FS_Std->setStateNumber(0);
            FW_Std->load(m_currentFormula);
            FW_Std->setHandOver(true);
            FW_Std->show();
            FW_Std->selectCan(can);
            selectTab(1);
        } else {
            FS_Custom->setCurrentFormula(m_currentFormula);
            FW_Custom->load(m_currentFormula);
            FW_Custom->setHandOver(true);
            FW_Custom->show();
            FW_Custom->selectCan(can);
            selectTab(2);
        }
    }
    (standard ? m_stdSource : m_customSource) = 2;
    return true;
}

// The operator's choice of an entry, from its row or its key: the login check, the boxes, the
// save question and the editor all belong to it, and no command or file is taken meanwhile.
void Frm_Main::chooseFromQueue()
{
    runFramed(true, [this] {
        // If the login check fails, nothing has been taken from the queue and no logout is due.
        if (!LoginOperatorBeforeDispense())
            return;
        DispenseFromQueue();
        LogoutOperatorAfterDispense();
    });
}

void Frm_Main::DispenseFromQueue()
{
    // Events run while dosing, so the operator could choose an entry again; m_dispensing turns
    // that second call away.
    if (m_dispensing || !m_queue)
        return;
    const int position = DQ_View->selectedPosition();
    const bool prepared = [&] {
        m_loading = true; // the tab switch of a shown formula is not an operator's choice
        const bool ok = PrepareCurrentFormula(true, false);
        m_loading = false;
        return ok;
    }();
    if (!prepared) {
        queueLoadFailed(false);
        return;
    }
    const Class_Config &c = *m_app.config;
    // The save question concerns external entries only, as standard and custom ones are already in
    // the database.
    if (c.ExtAlwaysAskForSavingQueue && m_queue->entry(position).kind == QueueEntry::External) {
        const int answer = ShowMessage(Translate(631, QStringLiteral("Do you want to save this formula")) + QStringLiteral("?"),
                                       MsgStyle::YesNo, Translate(38, QStringLiteral("Confirm")));
        // No: the operator only wants it dosed, as any other entry.
        if (answer == MsgResult::Yes) {
            // Saved through the manual formula editor, where the operator names and checks it;
            // nothing is dosed.
            if (!m_hooks.formulaEditor)
                return;
            Formula formula = m_currentFormula;
            if (m_hooks.formulaEditor(this, &formula)) {
                customFormulasChanged();
                // Nothing was dosed, but the entry is settled for all its prepared cans, so that
                // it does not wait in the queue once the formula is saved.
                m_queue->dispensed(m_currentFormula.numberOfCans());
                RefreshDispenseQueue();
            }
            return;
        }
    }
    m_dispensing = true;
    SetExternalInputs(false, true);
    // Read before dosing, because the entry at this position may be another one by the time the
    // source is checked.
    const bool standard = m_queue->entry(position).kind == QueueEntry::Standard;
    trapFailure(ErrorTitle::RunTime, [&] {
        int cans = 0;
        // The formula is noted as dosed only after a success with at least one can. The queue is
        // told the count in either case, so cans dosed before a failed end still count.
        if (DispenseFormula(m_app, m_currentFormula, true, cans, true) && cans > 0)
            noteDosed(m_currentFormula);
        // Events ran while dosing: a formula loaded meanwhile (another program's, a command's
        // reset) is no longer the queue's, and its cans are not this entry's.
        if ((standard ? m_stdSource : m_customSource) == 2)
            m_queue->dispensed(cans);
        RefreshDispenseQueue();
    });
    SetExternalInputs(true, true);
    m_dispensing = false;
}

// Credits cans to the queue and, if entries are left, brings its tab forward again for the next
// one.
void Frm_Main::queueDispensed(int cans)
{
    if (m_queue)
        m_queue->dispensed(cans);
    RefreshDispenseQueue();
    if (m_queue && m_queue->count() > 0 && isTabVisible(3))
        selectTab(3);
}

void Frm_Main::queueLoadFailed(bool questionIcon)
{
    trapFailure(ErrorTitle::RunTime, [&] {
        // Without a queue there is nothing to remove, and a refused take has already been
        // explained to the operator.
        if (!m_queue || m_queueTakeRefused)
            return;
        // The entry the queue holds as current comes first, since the selected row may have moved
        // on; the row serves only when there is none.
        const int position = m_queue->currentPosition() ? m_queue->currentPosition() : DQ_View->selectedPosition();
        const QueueEntry entry = m_queue->entry(position);
        if (position == 0)
            return;
        QString unable = Translate(297, QStringLiteral("Unable to load the formula"));
        // Why, when the entry itself is the reason (a colorant the database does not know).
        if (!m_queueRefusal.isEmpty())
            unable += QStringLiteral("\r\n") + m_queueRefusal;
        // Only a station allowed to manage the queue is offered the removal; elsewhere the
        // operator just learns which entry failed.
        if (m_app.config->AllowManageQueue) {
            const int answer = ShowMessage(unable + QStringLiteral("\r\n\r\n")
                                               + Translate(296, QStringLiteral("Remove formula from queue"))
                                               + QStringLiteral("\r\n") + entryText(entry),
                                           MsgStyle::YesNo | (questionIcon ? MsgStyle::Question : 0),
                                           Translate(38, QStringLiteral("Confirm")));
            if (answer == MsgResult::Yes) {
                m_queue->remove(position);
                RefreshDispenseQueue();
            }
        } else {
            ShowMessage(unable + QStringLiteral("\r\n") + entryText(entry), MsgStyle::Exclamation,
                        warningTitle());
        }
    });
}

void Frm_Main::removeQueueEntry()
{
    if (!m_queue)
        return;
    const int position = DQ_View->selectedPosition();
    if (position <= 0)
        return;
    const QueueEntry entry = m_queue->entry(position);
    const int answer = ShowMessage(Translate(296, QStringLiteral("Remove formula from queue")) + QStringLiteral("\r\n")
                                       + entryText(entry),
                                   MsgStyle::YesNo | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")));
    if (answer != MsgResult::Yes)
        return;
    // Thrown for the caller's trapFailure to show; rightButtonClicked provides it.
    if (!m_queue->remove(position))
        throw Failure(FailureNo::PathFileAccess, m_queue->lastError());
    RefreshDispenseQueue();
}

void Frm_Main::addToQueue()
{
    // A formula without any lines has nothing to dose and is not queued.
    if (m_currentFormula.inCan().lineCount() == 0)
        return;
    if (!m_queue)
        RefreshDispenseQueue();
    if (!m_queue)
        return;
    // The queue is refreshed only after a successful add, which also makes its tab appear with the
    // first entry.
    if (!m_queue->add(m_currentFormula))
        throw Failure(FailureNo::PathFileAccess, m_queue->lastError());
    RefreshDispenseQueue();
}
