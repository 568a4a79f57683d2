// The windows of a chain's stations as an operator sees them, in English and Italian, touch
// on and off, at 1366x768: a shop's custom grid with a colour of the chain beside the shop's
// own, the price window saying whose prices it shows, and on head office's server the report
// window and the statistics with their shop and station filters. Screenshots land in
// <build>/screens/chain-*.png.

#include "ScreenStation.h"

#include "support/DemoStation.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestChainHistory.h"
#include "support/TestShopServer.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/CustomRowModel.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ChainNotices.h"
#include "prices/ui/Frm_Price.h"
#include "reports/Class_ReportArgs.h"
#include "reports/ui/Frm_Report.h"
#include "reports/ui/Frm_Statistics.h"
#include "settings/Class_Config.h"
#include "station/ShopDatabaseUse.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The upper limit for the size of each window that is photographed.
const QSize ChainScreen(1366, 768);

// Fills in the station's settings for the shop database. Both tests call it before they ask
// ShopDatabaseUse for the settings, which are worked out from the same app.
void pointAt(Application &app, const ShopDbSettings &server, const QString &station)
{
    Class_Config &c = *app.config;
    c.ShopDatabaseEnabled = true;
    c.ShopDatabaseHost = server.host;
    c.ShopDatabasePort = server.port;
    c.ShopDatabaseDbName = server.dbName;
    c.ShopDatabaseUser = server.user;
    c.ShopDatabaseStation = station;
}

// The language and the touch mode are part of the name, so the four runs of a test do not
// overwrite each other's pictures: Italian with touch gives chain-italian-touch-custom-grid.png.
QString shotName(const ScreenStation &s, const char *what)
{
    return QStringLiteral("%1/chain-%2-%3-%4.png")
        .arg(ScreenStation::screensFolder(), s.language().toLower(),
             s.touchScreen() ? QStringLiteral("touch") : QStringLiteral("desk"), QLatin1String(what));
}

// The window takes its preferred size, but at least 900x500 and at most the chain's screen. A hint
// of 700x900 grows to 900x900 and is then cut to 900x768. The screen must settle before the grab,
// or the picture could show a half-finished layout.
void shoot(QWidget &w, const ScreenStation &s, const char *what)
{
    w.resize(w.sizeHint().expandedTo(QSize(900, 500)).boundedTo(ChainScreen));
    w.show();
    ScreenStation::settle();
    w.grab().save(shotName(s, what));
}

// The parameters are the station's language and whether it has a touch screen.
class ChainShopLooks : public ::testing::TestWithParam<std::tuple<const char *, bool>>
{
protected:
    // Stands in SetUp because a skip raised there also keeps the test body from running.
    void SetUp() override { SKIP_WITHOUT_TEST_SERVER(); }

    // Uses EXPECT because an ASSERT cannot be used in a function that returns a value; on failure
    // the error is recorded and the caller still gets settings, made from an empty line.
    static ShopDbSettings freshServer()
    {
        QString error;
        const QString line = TestShopServer::freshDatabase(&error);
        EXPECT_FALSE(line.isEmpty()) << error.toStdString();
        return ShopDbSettings::fromConnectionLine(line);
    }

    ScriptedMessageBox box;
};

} // namespace

// A shop of the chain: head office's colour and prices arrive in the shop's server; the custom
// grid marks whose each formula is, the price window whose prices it shows.
TEST_P(ChainShopLooks, TheShopsCustomGridAndPriceWindow)
{
    const auto [language, touch] = GetParam();
    ScreenStation station(QString::fromLatin1(language), touch);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    Application &app = station.app;
    const ShopDbSettings server = freshServer();
    pointAt(app, server, QStringLiteral("till-1"));
    // The chain tables come first: the name of this shop and head office's colours and prices are
    // all written into them below.
    ASSERT_TRUE(TestChainHistory::createChainTables(server));
    QSqlDatabase chainDb = TestChainHistory::serverDatabase(server);
    QString error;
    ASSERT_TRUE(ChainNotices::install(chainDb, &error)) << error.toStdString();
    QSqlQuery q(chainDb);
    ASSERT_TRUE(q.exec(QStringLiteral("INSERT INTO chain.this_shop (name) VALUES ('Verona')")));
    app.db->setShopDatabase(ShopDatabaseUse::settings(app));
    ASSERT_TRUE(app.db->connect(true)) << app.db->lastError().toStdString();

    bool saved = false;
    Formula own = DemoStation::firstFormula(*app.db);
    own.addKey(QStringLiteral("Rossi kitchen"));
    // The call's own result and the saved flag are checked separately, since a call can succeed
    // without having saved.
    ASSERT_TRUE(own.saveAsCustom(*app.db, false, &saved) && saved) << app.db->lastError().toStdString();
    // Saved as a shop formula first, only so that its row can be copied into the chain's table and
    // then deleted here.
    Formula published = DemoStation::firstFormula(*app.db);
    published.addKey(QStringLiteral("Chain Teal"));
    ASSERT_TRUE(published.saveAsCustom(*app.db, false, &saved) && saved) << app.db->lastError().toStdString();
    // Head office's copy of it, and its prices of the colorants; the shop keeps its base price.
    ASSERT_TRUE(q.exec(QStringLiteral("SELECT substr(nspname, 8) FROM pg_namespace WHERE nspname LIKE 'custom/%'")) && q.next());
    // The schema is called custom/ followed by the folder. That prefix has seven characters, so
    // substr from position 8 returns the folder alone.
    const QString folder = q.value(0).toString();
    // A schema name cannot be a bound value, so the folder is put into the text for the FROM
    // clause and bound a second time as the value of the folder column. The copy gets the fixed id
    // 1 in the chain's table.
    q.prepare(QStringLiteral("INSERT INTO chain.colours (folder, id, key1, keys, base_id, base_code, can_id, can_description,"
                             " color, created, data, lab_l, lab_a, lab_b) SELECT ?, 1, key1, keys, base_id, base_code, can_id,"
                             " can_description, color, created, data, lab_l, lab_a, lab_b FROM \"custom/%1\".custom_formulas"
                             " WHERE id = ?").arg(folder));
    q.addBindValue(folder);
    q.addBindValue(published.id());
    ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    // Without this the colour would be listed as the shop's too, and the grid would have three
    // rows instead of the two awaited below.
    q.prepare(QStringLiteral("DELETE FROM \"custom/%1\".custom_formulas WHERE id = ?").arg(folder));
    q.addBindValue(published.id());
    ASSERT_TRUE(q.exec());
    // Each colorant of the formula gets a chain price. A formula may use a colorant on more than
    // one line, and ON CONFLICT DO NOTHING lets the repeated insert pass.
    for (const FormulaDb::ColorantLine &line : published.inCan().lines()) {
        q.prepare(QStringLiteral("INSERT INTO chain.prices VALUES (?, 0, ?, 90, 80, 40) ON CONFLICT DO NOTHING"));
        q.addBindValue(folder);
        q.addBindValue(line.colorantId);
        ASSERT_TRUE(q.exec()) << q.lastError().text().toStdString();
    }
    // The base gets a price of the shop's own, set through the station's database and not in the
    // chain's table. The formula thus mixes both origins, which is what the price window's caption
    // must say.
    ASSERT_TRUE(app.db->beginEdit());
    ASSERT_TRUE(app.db->setPrices(1, published.inCan().base().id, 7, 6, 3)) << app.db->lastError().toStdString();
    ASSERT_TRUE(app.db->commitEdit());
    // The chain's rows were written over another connection, so the station's database is given up
    // to five seconds to take them in. Two rows are expected: the shop's own formula and the
    // chain's.
    ASSERT_TRUE(QTest::qWaitFor([&] { return app.db->chainShop() && app.db->customRowCount() == 2; }, 5000));

    ZOR_CustomFormulaSel grid;
    ASSERT_TRUE(grid.initialise(app.db.get()));
    auto *view = grid.findChild<QTableView *>();
    ASSERT_TRUE(view);
    auto *model = view->model();
    // The origin is the last column but one; the caption check below fails if the columns are ever
    // rearranged.
    const int origin = model->columnCount() - 2;
    const bool italian = station.language() == QStringLiteral("Italian");
    EXPECT_EQ(model->headerData(origin, Qt::Horizontal).toString(), italian ? QStringLiteral("Origine") : QStringLiteral("Origin"));
    EXPECT_EQ(model->index(0, origin).data().toString(), italian ? QStringLiteral("Catena") : QStringLiteral("Chain"));
    EXPECT_EQ(model->index(1, origin).data().toString(), italian ? QStringLiteral("Negozio") : QStringLiteral("Shop"));
    shoot(grid, station, "custom-grid");

    Formula chainColour;
    // The id is taken from the grid's first row, so this also checks that a chain colour listed
    // there can be loaded like a shop formula.
    ASSERT_TRUE(chainColour.loadCustom(*app.db, model->index(0, 0).data(CustomRowModel::IdRole).toLongLong()));
    EXPECT_EQ(chainColour.key(1), QStringLiteral("Chain Teal"));
    Frm_Price prices(app, chainColour);
    // Asks isHidden because the window has not been shown yet, and isVisible would be false for
    // any of its children.
    EXPECT_FALSE(prices.Lbl_PriceOrigin->isHidden());
    EXPECT_EQ(prices.Lbl_PriceOrigin->text(), italian ? QStringLiteral("Prezzi: della catena, e del negozio dove ne ha di propri")
                                                      : QStringLiteral("Prices: the chain's, and the shop's own where it has them"));
    shoot(prices, station, "price-window");
}

// Head office's server: the report window and the statistics list and count the whole chain,
// a shop, and a station of it.
TEST_P(ChainShopLooks, HeadOfficesReportAndStatistics)
{
    const auto [language, touch] = GetParam();
    ScreenStation station(QString::fromLatin1(language), touch);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    Application &app = station.app;
    const ShopDbSettings server = freshServer();
    pointAt(app, server, QStringLiteral("office"));
    {
        // The block closes this store before the windows open theirs.
        ReportStore shop;
        ASSERT_TRUE(shop.openShop(app.paths.reportFolder(), ShopDatabaseUse::settings(app))) << shop.lastError().toStdString();
        ASSERT_TRUE(TestChainHistory::createChainTables(server));
        const Formula formula = DemoStation::firstFormula(*app.db);
        // The whole part of the date value is the day; the cast drops the time of day, which is
        // stored separately in h.time.
        const qint32 today = qint32(FormulaDb::toOleDate(QDateTime::currentDateTime()));
        struct Made {
            const char *shop;
            const char *station;
            int count;
        };
        // The counts differ so that each filter has its own total: 9 for the chain, 5 for Verona,
        // 3 for till-1 and 2 for till-2.
        for (const Made &m : {Made{"Verona", "till-1", 3}, Made{"Verona", "till-2", 2}, Made{"Milano", "counter", 4}}) {
            for (int i = 0; i < m.count; ++i) {
                ReportHeader h;
                h.formula = formula;
                // The reports go back day by day, at most three days, and so stay inside the ten
                // days the report window is asked for.
                h.date = today - i;
                h.time = 0.4;
                h.jobNumber = QStringLiteral("%1-%2").arg(QLatin1String(m.station)).arg(i + 1);
                h.station = QString::fromLatin1(m.station);
                ASSERT_TRUE(shop.save(h)) << shop.lastError().toStdString();
            }
            // Called after each group, so that its reports are credited to their shop before those
            // of the next are saved.
            ASSERT_TRUE(TestChainHistory::moveToChain(server, QString::fromLatin1(m.shop)));
        }
    }
    const bool italian = station.language() == QStringLiteral("Italian");

    Class_ReportArgs args;
    Frm_Report report(app, args);
    ASSERT_FALSE(report.Cbo_Shop->isHidden());
    EXPECT_EQ(report.Cbo_Shop->itemText(0), italian ? QStringLiteral("Tutti i negozi") : QStringLiteral("All shops"));
    report.DT_From->setDate(QDate::currentDate().addDays(-10));
    report.DT_To->setDate(QDate::currentDate());
    QTest::mouseClick(report.Btn_Calculate, Qt::LeftButton);
    EXPECT_EQ(report.list().records().size(), 9);
    report.Cbo_Shop->setCurrentIndex(report.Cbo_Shop->findData(QStringLiteral("Verona")));
    // Setting the index from code does not emit activated, which Qt keeps for the user's choice,
    // so the test emits it to have the stations of the chosen shop listed.
    Q_EMIT report.Cbo_Shop->activated(report.Cbo_Shop->currentIndex());
    ASSERT_EQ(report.Cbo_Station->count(), 3); // all, till-1, till-2
    report.Cbo_Station->setCurrentIndex(report.Cbo_Station->findData(QStringLiteral("till-2")));
    // The list is calculated again on the button, here with both filters set: only the two reports
    // of till-2 remain.
    QTest::mouseClick(report.Btn_Calculate, Qt::LeftButton);
    ASSERT_EQ(report.list().records().size(), 2);
    EXPECT_EQ(report.list().records().first().station, QStringLiteral("till-2"));
    shoot(report, station, "report-window");

    // The window gets a function that opens a store instead of a store of its own, so the test
    // hands it the station's way of opening one.
    Frm_Statistics statistics([&](ReportStore &store) { return ShopDatabaseUse::openReportStore(store, app); },
                              station.touchScreen());
    ASSERT_FALSE(statistics.Cbo_Shop->isHidden());
    // The total is the first word of the label, which reads the same in both languages. A text
    // that does not start with a number gives 0 and fails the checks.
    const auto total = [&] { return statistics.Lbl_Total->text().section(QLatin1Char(' '), 0, 0).toInt(); };
    EXPECT_EQ(total(), 9);
    statistics.Cbo_Shop->setCurrentIndex(statistics.Cbo_Shop->findData(QStringLiteral("Verona")));
    // Unlike the report window, no button is pressed: the change of shop alone must count again, 3
    // + 2 for Verona's two stations.
    EXPECT_EQ(total(), 5);
    statistics.Cbo_Station->setCurrentIndex(statistics.Cbo_Station->findData(QStringLiteral("till-1")));
    // Choosing a station is passed on as a user's choice, by the signal that setCurrentIndex does
    // not send.
    Q_EMIT statistics.Cbo_Station->activated(statistics.Cbo_Station->currentIndex());
    EXPECT_EQ(total(), 3);
    shoot(statistics, station, "statistics");
}

// Two languages by two modes make four runs of each test.
INSTANTIATE_TEST_SUITE_P(LanguagesAndModes, ChainShopLooks,
                         ::testing::Combine(::testing::Values("English", "Italian"), ::testing::Bool()),
                         [](const auto &info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // parts are joined directly, as in EnglishTouch or ItalianDesk.
                             return std::string(std::get<0>(info.param)) + (std::get<1>(info.param) ? "Touch" : "Desk");
                         });
