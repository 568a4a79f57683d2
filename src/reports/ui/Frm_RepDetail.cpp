/*
 * Shows one past dispense as read-only text and prints its labels again on request. After
 * construction, setRepFormula must be called before the dialog is run: it keeps the record, reads
 * the cans, builds the text and decides whether printing is possible. Printing then works from the
 * record and cans kept here, without opening the store again.
 */
#include "reports/ui/Frm_RepDetail.h"

#include "station/Application.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/login/LoginComponent.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "station/ShopDatabaseUse.h"
#include "reports/ReportLabels.h"
#include "reports/ReportTexts.h"
#include "settings/Class_Config.h"
#include "widgets/WindowTranslator.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

Frm_RepDetail::Frm_RepDetail(Application &app, QWidget *parent)
    : QDialog(parent), m_app(app)
{
    setObjectName(QStringLiteral("Frm_RepDetail"));
    setWindowTitle(Translate(22041, QStringLiteral("Dispense detail")));
    const bool touch = app.config && app.config->UseTouchScreen;
    auto *outer = new QVBoxLayout(this);
    Txt_Detail = new QPlainTextEdit(this);
    Txt_Detail->setObjectName(QStringLiteral("Txt_Detail"));
    Txt_Detail->setReadOnly(true);
    // The detail text separates code, amount and deviation with tabs; a fixed stop of 100 pixels
    // lines them up as columns.
    Txt_Detail->setTabStopDistance(100);
    outer->addWidget(Txt_Detail, 1);
    auto *buttons = new QHBoxLayout;
    Cmd_PrintLabel = new QPushButton(Translate(191, QStringLiteral("Print label")), this);
    Cmd_PrintLabel->setObjectName(QStringLiteral("Cmd_PrintLabel"));
    setTextTag(Cmd_PrintLabel, 191);
    Cmd_Close = new QPushButton(Translate(22035, QStringLiteral("Close")), this);
    Cmd_Close->setObjectName(QStringLiteral("Cmd_Close"));
    setTextTag(Cmd_Close, 22035);
    Cmd_Close->setDefault(true);
    // Keeps the print button from becoming the default when it gets the focus, so Close stays the
    // default.
    Cmd_PrintLabel->setAutoDefault(false);
    if (touch)
        for (QPushButton *b : {Cmd_PrintLabel, Cmd_Close})
            b->setMinimumHeight(44);
    buttons->addWidget(Cmd_PrintLabel);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_Close);
    outer->addLayout(buttons);
    connect(Cmd_Close, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_PrintLabel, &QPushButton::clicked, this, [this] { printLabels(); });
    resize(520, 560);
}

void Frm_RepDetail::setRepFormula(const ReportRecord &record, const QString &reportFolder)
{
    // The record is copied, so the window does not depend on the caller's object for later
    // printing.
    m_record = record;
    ReportStore store;
    // Emptied before the read, so that a failed open cannot leave an earlier dispense's cans
    // beside the new record.
    m_cans.clear();
    bool read = ShopDatabaseUse::enabled(m_app) ? ShopDatabaseUse::openReportStore(store, m_app)
                                                : store.open(reportFolder);
    // The flag first tells whether the store opened and is then handed to the can query, so false
    // afterwards means that either step failed.
    if (read)
        m_cans = store.cans(record.id, &read);
    ReportTexts::DetailContext context;
    context.manageCustomer = m_app.config && m_app.config->ManageCustomer;
    context.operatorLogin = m_app.login && m_app.login->operatorsInUse();
    context.tessaroDriver = m_app.driver && m_app.driver->family() == DriverFamily::Tessaro;
    // Without a database or settings the context keeps its default unit, and the text is still
    // built.
    if (m_app.db && m_app.config)
        context.unit = m_app.db->settings().unit(m_app.config->UnitIDComponents);
    QString detail = ReportTexts::BuildReportDetail(record, m_cans, context);
    if (!read) {
        // Without its cans the record would read as a dispense that poured nothing.
        const QString unread = Translate(28300, QStringLiteral("The cans of this dispense cannot be read from the report archive:"))
                               + QLatin1Char(' ') + store.lastError();
        detail += unread + QStringLiteral("\r\n");
        ShowMessage(unread, MsgStyle::Exclamation, warningTitle());
    }
    // Done last, so that the CR LF after an appended read error is converted along with the rest.
    Txt_Detail->setPlainText(detail.replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    // Without cans there would be no label to make; this also covers a failed read.
    Cmd_PrintLabel->setEnabled(!m_cans.isEmpty());
}

void Frm_RepDetail::printLabels()
{
    trapFailure(ErrorTitle::RunTimeCapital, [this] {
        // A single failed label is enough for the message, so it can appear although other labels
        // did print.
        if (!ReportLabels::print(m_record, m_cans, LabelContext::fromApplication(m_app)))
            ShowMessage(Translate(22042, QStringLiteral("The labels could not be printed.")), MsgStyle::Exclamation,
                        warningTitle());
    });
}
