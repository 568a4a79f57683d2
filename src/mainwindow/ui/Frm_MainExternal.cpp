/*
 * Brings formulas from another program, a report or a sample match onto the custom tab. The reader
 * cExt hands what it reads to cExt_NewFormula, which puts it in the dispense queue or passes it on
 * to loadExternal, depending on ExtInQueue. loadExternal resolves the formula against the
 * database, refuses it or shows it in FW_Custom, and may start the dispense itself. The names of
 * colorants it could not resolve stay in m_externalUnknown, where its callers read them after the
 * call.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "station/Application.h"
#include "external/ExternalFormula.h"
#include "station/ReplyFile.h"
#include "outside/dispense_queue/ZOR_DispenseQueue.h"
#include "outside/driver/Driver.h"
#include "outside/ext_formula/ZOR_ExtFormula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/SystemUtil.h"
#include "settings/Class_Config.h"

#include <QFile>

namespace {
constexpr int ReaderIntervalMs = 490;
const QString DefaultFormat = QStringLiteral("Standard.fmt");
} // namespace

void Frm_Main::buildExternalReader()
{
    cExt = new ZOR_ExtFormula(this);
    cExt->setObjectName(QStringLiteral("cExt"));
    cExt->setConnection(m_app.db.get());
    cExt->setConsumer([this](const Formula &formula, const QString &fileName, const QString &folder, QString *error) {
        return cExt_NewFormula(formula, fileName, folder, error);
    });
    connect(cExt, &ZOR_ExtFormula::EndProcessing, this, &Frm_Main::cExt_EndProcessing);
    // "GETFORMULA" of the command protocol reads the formula file itself and loads it
    // without an operator.
    m_hooks.readExternalFormula = [this](Formula &formula, QString *error) {
        // The settings are read when the command comes, so a changed folder or file name counts
        // without setting the hook again.
        const Class_Config &c = *m_app.config;
        return cExt->readFile(NormalizeFolderPath(c.ExtPath) + c.ExtFileName, formula, error);
    };
    // On success the caller's formula is replaced by the resolved one now on screen. The list of
    // unknown colorants is filled on failure too, if the caller passed one.
    m_hooks.loadExternalFormula = [this](Formula &formula, QStringList *unknown) {
        bool success = false;
        LoadExternalFormula(formula, false, success);
        if (success)
            formula = m_currentFormula;
        if (unknown)
            *unknown = m_externalUnknown;
        return success;
    };
    connect(cExt, &ZOR_ExtFormula::FileRefused, this, [this](const QString &name, const QString &reason) {
        ignoreFailure([&] {
            m_app.driver->AddLog(QStringLiteral("ExternalFormula"), QStringLiteral("FileRefused"), name, reason);
        });
    });
}

void Frm_Main::applyExternalSettings()
{
    const Class_Config &c = *m_app.config;
    cExt->setFormat(c.ExtFormat.isEmpty() ? DefaultFormat : c.ExtFormat);
    // A configured format that leaves the reader without one gives way to the default.
    if (cExt->format().isEmpty())
        cExt->setFormat(DefaultFormat);
    cExt->setWatchedPath(NormalizeFolderPath(c.ExtPath), c.ExtFileName, c.ExtEntireFolder);
    cExt->setInterval(c.ExtEnable ? ReaderIntervalMs : 0);
}

bool Frm_Main::cExt_NewFormula(const Formula &formula, const QString &fileName, const QString &folder, QString *error)
{
    bool taken = false;
    try {
        const Class_Config &c = *m_app.config;
        if (c.ExtInQueue) {
            // The queue may not be open yet, so one attempt is made to open it before the formula
            // is refused.
            if (!m_queue)
                RefreshDispenseQueue();
            if (!m_queue)
                throw Failure(FailureNo::PathFileAccess, QStringLiteral("The dispense queue cannot be opened"));
            // Formulas without a file name or folder of their own are entered under the configured
            // ones.
            if (!m_queue->addExternal(fileName.isEmpty() ? c.ExtFileName : fileName,
                                      folder.isEmpty() ? NormalizeFolderPath(c.ExtPath) : folder, true, formula))
                throw Failure(FailureNo::PathFileAccess, m_queue->lastError());
            return true;
        }
        LoadExternalFormula(formula, true, taken);
        if (!taken && error)
            *error = m_externalUnknown.isEmpty()
                         ? QStringLiteral("The formula could not be loaded")
                         : QStringLiteral("Colorants not recognized: ") + m_externalUnknown.join(QStringLiteral(", "));
    } catch (...) {
        // Exceptions end here and do not pass into the reader. It gets the description as the
        // reason, and the operator gets the report.
        const Failure failure = currentFailure(std::current_exception());
        if (error)
            *error = failure.description();
        reportFailure(failure, ErrorTitle::RunTime);
    }
    return taken;
}

void Frm_Main::cExt_EndProcessing()
{
    // addExternal above does not refresh the view; it is brought up to date here, when the reader
    // has finished.
    if (m_app.config->ExtInQueue)
        RefreshDispenseQueue();
}

void Frm_Main::LoadExternalFormula(const Formula &formula, bool interactive, bool &success)
{
    loadExternal(formula, interactive, ExternalOrigin::Outside, success);
}

// The one road for formulas of whatever origin. Checks come first and touch neither the panel nor
// m_currentFormula, so a refused formula leaves the previous one in place. After the trapped part,
// unknown colorants are logged and, depending on origin and settings, shown.
void Frm_Main::loadExternal(const Formula &formula, bool interactive, ExternalOrigin origin, bool &success)
{
    const bool fromOutside = origin == ExternalOrigin::Outside;
    // Both results are reset first, so a caller does not read those of the previous load after a
    // failure.
    success = false;
    m_externalUnknown.clear();
    trapFailure(ErrorTitle::RunTime, [&] {
        const Class_Config &c = *m_app.config;
        FormulaDbConnection &db = *m_app.db;
        // Output left from an earlier command must not be taken for the answer to this formula.
        if (c.ExtCmdEnable && fromOutside)
            QFile::remove(NormalizeFolderPath(c.ExtCmdPath) + c.ExtCmdOutputFileName);
        // Resolving changes the formula, so it works on a copy.
        Formula incoming = formula;
        ExternalFormula::resolveSelections(db, incoming);
        m_externalUnknown = ExternalFormula::resolveColorants(db, incoming);
        // Without one of its colorants the formula is another colour: refused whole, before a
        // drop, on every road ("GETFORMULA" answers it itself).
        if (!m_externalUnknown.isEmpty()) {
            if (c.ExtCmdEnable && fromOutside && interactive)
                WriteReplyFile(m_app, QStringLiteral("FORMULA"), 1,
                               QStringLiteral("Colorants not recognized: ") + m_externalUnknown.join(QStringLiteral(", ")), 0);
            return;
        }
        // A formula with no lines is not loaded and gives no message.
        if (incoming.inCan().lineCount() == 0) {
            if (c.ExtReduce)
                showMinimized();
            return;
        }
        // A formula whose can the product is not sold in would be dosed for the wrong quantity.
        if (incoming.selectedCan() <= 0) {
            if (interactive)
                ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")), MsgStyle::Exclamation,
                            warningTitle());
            return;
        }
        m_currentFormula = incoming;
        FW_Custom->load(m_currentFormula);
        FW_Custom->selectCan(m_currentFormula.selectedCan());
        FW_Custom->show();
        // The list's highlighted formula is no longer the one the panel shows.
        FS_Custom->highlightNothing();
        // Another program's formula is marked as held, which discardExternalFormula later answers.
        // Reports and matches are shown without being held, and other origins leave these fields
        // as they were.
        if (fromOutside) {
            m_externalHeld = true;
            m_externalShown = true;
            m_customSource = 1;
        } else if (origin == ExternalOrigin::Report || origin == ExternalOrigin::Match) {
            m_externalShown = true;
            m_customSource = 0;
        }
        // The custom tab shows the formula, whether an operator or another program sent it.
        {
            const bool wasLoading = m_loading;
            m_loading = true;
            selectTab(2);
            m_loading = wasLoading;
            // Called by hand, so its work is also done when the custom tab was already selected
            // and selectTab changes nothing. The earlier m_loading value is restored, not just
            // cleared, in case this load runs inside another.
            Tab_Main_TabSelected();
        }
        FS_Custom->setVisible(selectedTab() == 2);
        success = true;
        if (!c.ExtCmdEnable && interactive && fromOutside) {
            if (isMinimized() || isHidden())
                showMaximisedOnScreen();
            raise();
            activateWindow();
        }
        // With the command protocol on and not in very silent mode, the dispense starts without a
        // press by the operator.
        if (c.ExtCmdEnable && !c.ExtCmdVerySilentMode && fromOutside && interactive) {
            m_app.markers.SetProcessingMarker(true);
            // The file goes before the dispense starts: the dose window lets events through, and
            // the reader could otherwise meet the same file again.
            cExt->removeCurrentFile();
            m_customSource = 1;
            dispenseFromPanel(true);
        }
    });
    if (m_externalUnknown.isEmpty())
        return;
    ignoreFailure([&] {
        m_app.driver->AddLog(QStringLiteral("ExternalFormula"), QStringLiteral("NotRecognized"),
                             m_externalUnknown.join(QStringLiteral(", ")));
    });
    // The queue's own question names them; a load no operator watches ("GETFORMULA") shows no
    // box; another program that is answered hears it from the reply, unless the shop asked to
    // be warned as well.
    const Class_Config &c = *m_app.config;
    // A report or match always tells. With the protocol on and ExtAdviseMessage off, a file from
    // outside gives no box; with the protocol off it does, if the load is interactive.
    const bool tell = origin == ExternalOrigin::Report || origin == ExternalOrigin::Match
                      || (fromOutside && interactive && (c.ExtAdviseMessage || !c.ExtCmdEnable));
    if (tell)
        ShowMessage(Translate(297, QStringLiteral("Unable to load the formula")) + QStringLiteral("\r\n")
                        + unknownColorantsText(),
                    MsgStyle::Exclamation, warningTitle());
}

QString Frm_Main::unknownColorantsText() const
{
    return m_externalUnknown.join(QStringLiteral(", ")) + QStringLiteral(" ")
           + Translate(317, QStringLiteral("not recognized"));
}

void Frm_Main::discardExternalFormula()
{
    const Class_Config &c = *m_app.config;
    // Status 0 here, where the refusal for unknown colorants writes 1.
    if (m_externalHeld && c.ExtCmdEnable)
        WriteReplyFile(m_app, QStringLiteral("FORMULA"), 0, QString(), 0);
    showMinimized();
    if (c.ExtCmdEnable)
        m_externalHeld = false;
    // Discarded, it is no longer the custom tab's to dose or to discard again.
    m_externalShown = false;
    // Without the command protocol m_externalHeld is left as it was, and a formula still held
    // stays in the panel.
    if (!m_externalHeld)
        FW_Custom->clear();
}
