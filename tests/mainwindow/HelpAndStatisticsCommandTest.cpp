/*
 * Triggers the Help and Statistics menu entries and checks what the user gets: a message when no
 * help document exists, and a statistics window that can draw on the shop database. Dialogs are
 * caught by a ModalSeam handler, which notes what opened and ends the dialog by returning a
 * result. The shop test needs a test server and skips itself without one.
 */
#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"

#include "outside/formula_db/FormulaDbTypes.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/report_store/ReportStore.h"
#include "outside/utilities/Clock.h"
#include "reports/ui/Frm_Statistics.h"
#include "settings/Class_Config.h"
#include "support/TestShopServer.h"

#include <QLabel>

#include <QAction>
#include <QDialog>

using HelpAndStatisticsCommandTest = MainWindowFixture;

// A station without help documents says so instead of doing nothing.
TEST_F(HelpAndStatisticsCommandTest, MissingHelpDocumentIsReported)
{
    Frm_Main w(app);
    w.menuAction(QStringLiteral("MnuHelp"))->trigger();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("No help document was found in ")));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Help"));
}

// Tools > Statistics opens our own window over the dispense history.
TEST_F(HelpAndStatisticsCommandTest, StatisticsOpenTheirOwnWindow)
{
    Frm_Main w(app);
    QString opened;
    // The handler writes to a local variable by reference, so it is removed right after the
    // trigger, before that variable goes out of scope.
    ModalSeam::setHandler([&](QDialog &dialog) {
        opened = dialog.objectName();
        return int(QDialog::Accepted);
    });
    w.menuAction(QStringLiteral("mnuStatistics"))->trigger();
    ModalSeam::setHandler({});
    EXPECT_EQ(opened, QStringLiteral("Frm_Statistics"));
    EXPECT_TRUE(box.calls().isEmpty());
}

// With the shop database on, the statistics are those of the shop's history, as the report
// window lists it: a dispense another station made is counted, the station's own file is not.
TEST_F(HelpAndStatisticsCommandTest, WithTheShopDatabaseTheStatisticsCountTheShopsHistory)
{
    SKIP_WITHOUT_TEST_SERVER();
    QString error;
    // An empty line means that no database could be made; the reason is then in error.
    const QString line = TestShopServer::freshDatabase(&error);
    ASSERT_FALSE(line.isEmpty()) << error.toStdString();
    ShopDbSettings shop = ShopDbSettings::fromConnectionLine(line);
    Class_Config &c = *app.config;
    c.ShopDatabaseEnabled = true;
    c.ShopDatabaseHost = shop.host;
    c.ShopDatabasePort = shop.port;
    c.ShopDatabaseDbName = shop.dbName;
    c.ShopDatabaseUser = shop.user;
    // The window under test is the station "Counter", while the report below is saved as "Window"
    // in the same database, so a count of 1 can come just from the shared history.
    c.ShopDatabaseStation = QStringLiteral("Counter");
    {
        shop.station = QStringLiteral("Window");
        // The store lives in its own scope and is gone before the window opens the history.
        ReportStore store;
        ASSERT_TRUE(store.openShop(tmp.path() + QStringLiteral("/pending-window"), shop)) << store.lastError().toStdString();
        ReportHeader header;
        header.jobNumber = QStringLiteral("S-1");
        const double today = FormulaDb::toOleDate(Clock::instance().now());
        // An OLE date counts days and keeps the time as a fraction; the cast cuts that off, so
        // 45000.75 becomes 45000.
        header.date = qint32(today);
        ReportCan can;
        can.number = 1;
        ReportLine poured;
        poured.can = 1;
        poured.line = 1;
        poured.dispensedCc = 250;
        can.lines << poured;
        header.cans << can;
        ASSERT_TRUE(store.save(header)) << store.lastError().toStdString();
    }
    Frm_Main w(app);
    QString total;
    ModalSeam::setHandler([&](QDialog &dialog) {
        // A dialog of another type leaves total empty, and the check at the end then fails.
        if (auto *statistics = qobject_cast<Frm_Statistics *>(&dialog))
            total = statistics->Lbl_Total->text();
        return int(QDialog::Accepted);
    });
    w.menuAction(QStringLiteral("mnuStatistics"))->trigger();
    ModalSeam::setHandler({});
    EXPECT_TRUE(total.startsWith(QStringLiteral("1 dispenses"))) << total.toStdString();
}
