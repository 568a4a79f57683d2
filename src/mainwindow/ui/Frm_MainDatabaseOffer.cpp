/*
 * Covers the tab area with a panel when no formula database is connected, and makes a demo
 * database at the press of its button. The frame is built hidden and without texts;
 * showDatabaseOffer then decides from the connection whether it appears, so buildDatabaseOffer
 * must have run first. makeDemoDatabase frees the connection, generates the file, reconnects and
 * lets showDatabaseOffer decide again.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "dispensing/Sub_UpdateDriver.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/demo/DemoDatabase.h"
#include "outside/formula_db/demo/DemoShopFormulas.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "station/Application.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

// A station started on a data folder without a formula database has nothing to choose from:
// the window says so where the formulas would be, and offers the demo database.
void Frm_Main::buildDatabaseOffer()
{
    // A child of the central widget rather than of the tabs, so it can lie over them.
    m_databaseOffer = new QFrame(centralWidget());
    m_databaseOffer->setObjectName(QStringLiteral("Fra_NoDatabase"));
    m_databaseOffer->setFrameShape(QFrame::StyledPanel);
    // Without its own background the tabs underneath would show through.
    m_databaseOffer->setAutoFillBackground(true);
    auto *layout = new QVBoxLayout(m_databaseOffer);
    Lbl_NoDatabase = new QLabel(m_databaseOffer);
    Lbl_NoDatabase->setObjectName(QStringLiteral("Lbl_NoDatabase"));
    Lbl_NoDatabase->setWordWrap(true);
    // It names the folder it looked in.
    Lbl_NoDatabase->setProperty("dataText", true);
    Cmd_MakeDemoDatabase = new QPushButton(m_databaseOffer);
    Cmd_MakeDemoDatabase->setObjectName(QStringLiteral("Cmd_MakeDemoDatabase"));
    layout->addWidget(Lbl_NoDatabase);
    layout->addWidget(Cmd_MakeDemoDatabase, 0, Qt::AlignLeft);
    m_databaseOffer->hide();
    connect(Cmd_MakeDemoDatabase, &QPushButton::clicked, this,
            [this] { trapFailure(ErrorTitle::RunTime, [this] { makeDemoDatabase(); }); });
}

void Frm_Main::showDatabaseOffer()
{
    // A missing connection object and one that is not connected count alike.
    const bool missing = !m_app.db || !m_app.db->isConnected();
    if (missing) {
        Lbl_NoDatabase->setText(Translate(28650, QStringLiteral("There is no formula database in %1: the station has no "
                                                                "formulas to offer. Copy the shop's database there, or "
                                                                "make the demo database to try the station."))
                                    .arg(QDir::toNativeSeparators(m_app.paths.databaseFolder())));
        Cmd_MakeDemoDatabase->setText(Translate(28651, QStringLiteral("Make the demo database")));
        // A finger's height in touch-screen mode, as the window's other buttons.
        Cmd_MakeDemoDatabase->setMinimumHeight(m_app.config && m_app.config->UseTouchScreen ? 48 : 0);
        // Placed after the texts are set, because the height depends on how the label wraps.
        placeDatabaseOffer();
    }
    m_databaseOffer->setVisible(missing);
    if (missing)
        m_databaseOffer->raise();
}

void Frm_Main::placeDatabaseOffer()
{
    // Lets a call that comes before the frame is built pass.
    if (!m_databaseOffer)
        return;
    // Over the empty grid, under the tabs' captions.
    const QRect tabs = m_tabs->geometry();
    const int margin = 12;
    const int top = tabs.top() + m_tabs->tabBar()->sizeHint().height() + margin;
    // Tabs 800 wide give 776, a margin of 12 on both sides; tabs 110 wide would give 86 and get
    // the minimum of 100.
    const int width = qMax(100, tabs.width() - 2 * margin);
    // heightForWidth gives no positive value when the layout's height does not depend on its
    // width; the size hint serves then.
    m_databaseOffer->setGeometry(tabs.left() + margin, top, width, m_databaseOffer->heightForWidth(width) > 0
                                                                           ? m_databaseOffer->heightForWidth(width)
                                                                           : m_databaseOffer->sizeHint().height());
}

void Frm_Main::makeDemoDatabase()
{
    const QString target = m_app.paths.databaseFolder() + QStringLiteral("DEMO/Main.db");
    // The station lets go of its database before the file is written. The matching call below runs
    // whether or not the file was made, so the station is not left with its database freed.
    FreeAndReconnectDB(true, true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QString error;
    const bool made = DemoDatabase::generate(target, DemoDatabase::Options(), &error);
    QApplication::restoreOverrideCursor();
    // Shop formulas go in only when the file was made and the connection to it opened.
    if (made && m_app.db->connect(true))
        DemoDatabase::addShopFormulas(*m_app.db);
    FreeAndReconnectDB(false, made);
    if (!made) {
        ShowMessage(Translate(28652, QStringLiteral("The demo database could not be made:")) + QStringLiteral("\r\n")
                        + error,
                    MsgStyle::Exclamation, warningTitle());
        return;
    }
    if (m_app.db->isConnected()) {
        Sub_UpdateDriver(*m_app.driver, *m_app.db);
        m_app.driver->AddLog(QStringLiteral("Main"), QStringLiteral("DatabaseConnection"), m_app.db->databaseName());
    }
    UpdateStatusBar();
    ApplySettings();
    // Asks the connection again: the offer disappears if the demo database is open and stays if it
    // is not.
    showDatabaseOffer();
    selectTab(1);
}
