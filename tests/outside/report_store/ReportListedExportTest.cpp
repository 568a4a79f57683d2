/*
 * Checks exports and other reads of the dispense history against a real store, in two ways. The
 * parameterised fixture saves dispenses through ReportStore, to the station's file or to a shop
 * server, and compares the files of two export paths byte for byte. The other fixture fills a
 * private server by SQL, halts it at a chosen moment and checks both the failure and the recovery.
 * ShopStatus is shared by the whole process, so those tests clear the stall and report the server
 * reached before later work relies on it.
 */
#include "support/TestReportStore.h"
#include "support/TestShopServer.h"

#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportListExport.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopStatus.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class ExportEngine { File, Shop };

QByteArray exportedText(const QString &path)
{
    // A file that cannot be opened reads as empty, so two missing files would compare equal;
    // callers check the export's result and row count as well.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ReportListedExport : public ::testing::TestWithParam<ExportEngine>
{
protected:
    void SetUp() override
    {
        m_folder = m_dir.path() + QStringLiteral("/Report/");
        const bool shop = GetParam() == ExportEngine::Shop;
        if (shop)
            SKIP_WITHOUT_TEST_SERVER();
        ASSERT_TRUE(TestReportStore::open(m_store, m_folder, shop));
        m_store.storeReferenceLists(QStringLiteral("DEMO"), {{3, QStringLiteral("KX")}, {4, QStringLiteral("RN")}}, {});
        // Several pages of one customer's dispenses, others' between them, some without cans.
        for (int i = 0; i < 1400; ++i) {
            ReportHeader h;
            // Each job number is used twice, for i and i + 700. J-8 is i = 8, with two cans of two
            // lines, and i = 708, a Bianchi dispense without cans.
            h.jobNumber = QStringLiteral("J-%1").arg(i % 700);
            h.customer = i % 3 == 0 ? QStringLiteral("Bianchi") : QStringLiteral("Rossi");
            h.date = 45450 + i % 20;
            // Times do not follow the order of saving, and i and i + 1000 share both day and time:
            // 4 and 1004 both fall on day 45454 at 0.212. Without a settled order for such ties
            // the paged file could differ from the whole one.
            h.time = double((i * 53) % 1000) / 1000.0;
            for (int c = 1; c <= i % 3; ++c) {
                ReportCan can{c, {}};
                for (int l = 1; l <= 2; ++l) {
                    ReportLine line;
                    line.can = c;
                    line.line = l;
                    line.colorantId = 2 + l;
                    // Adding i ties an amount to its dispense, and quarter steps are exact in
                    // binary: i = 10, l = 2 gives 11.0 required and 11.25 dispensed.
                    line.requiredCc = 0.5 * l + i;
                    line.dispensedCc = line.requiredCc + 0.25;
                    can.lines << line;
                }
                h.cans << can;
            }
            ASSERT_TRUE(m_store.save(h)) << m_store.lastError().toStdString();
        }
    }

    // Members are destroyed in reverse order, so the store is gone before the folder holding its
    // files is removed.
    QTemporaryDir m_dir;
    QString m_folder;
    ReportStore m_store;
};

} // namespace

// The list's dispenses walked a page at a time give the very file their list read whole gives,
// for a dates-and-customer list and for a job number; read from the store the list comes from,
// the shop's history included, never from the station's own file.
TEST_P(ReportListedExport, PagedExportWritesTheFileOfTheWholeList)
{
    ReportStore::ListFilter rossi;
    rossi.firstDay = 45452;
    rossi.lastDay = 45466;
    // Lower case on purpose, like j-8 below: the saved values are Rossi and J-8, so the lists are
    // non-empty only if letter case is ignored.
    rossi.customer = QStringLiteral("rossi");
    ReportStore::ListFilter job;
    job.byJobNumber = true;
    job.jobNumber = QStringLiteral("j-8");
    for (const ReportStore::ListFilter &filter : {rossi, job}) {
        const QList<ReportRecord> whole = m_store.listPage(filter, nullptr, -1);
        ASSERT_FALSE(whole.isEmpty());
        ReportListExport::Request request;
        request.path = m_dir.filePath(QStringLiteral("whole.csv"));
        request.storeNumber = QStringLiteral("S-1");
        request.dispenses = whole;
        ReportListExport writer;
        ASSERT_EQ(writer.write(m_store, request), ReportListExport::Result::Written) << writer.lastError().toStdString();

        ReportAdvExporter exporter(m_folder);
        // No row count can be -1, so the comparison below also fails if progress is never
        // reported.
        qint64 lastTotal = -1;
        const QString paged = m_dir.filePath(QStringLiteral("paged.csv"));
        ASSERT_EQ(exporter.exportListed(0, m_store, filter, QStringLiteral("S-1"), paged,
                                        [&](qint64, qint64 total) {
                                            lastTotal = total;
                                            return true;
                                        }),
                  ReportListExport::Result::Written)
            << exporter.lastError().toStdString();
        EXPECT_EQ(lastTotal, writer.rowsWritten());
        // Rossi has 700 dispenses from day 45452 to 45466 with two or four lines each, well past
        // 600 rows; job J-8 has four lines in all, so there any row will do.
        EXPECT_GT(writer.rowsWritten(), filter.byJobNumber ? 0 : 600);
        EXPECT_EQ(exportedText(paged), exportedText(request.path));
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ReportListedExport, ::testing::Values(ExportEngine::File, ExportEngine::Shop),
                         [](const auto &info) { return info.param == ExportEngine::File ? "File" : "Shop"; });

namespace {

// The shop's history on a server of the test's own, which the test stops (SIGSTOP) while an
// export walks it: the walk ends within its bound, says that the server gave no answer and
// leaves no file, and the same export writes everything once the server answers again.
class StoppedShopExport : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SKIP_WITHOUT_TEST_SERVER();
        QString error;
        ASSERT_TRUE(server.start(&error)) << error.toStdString();
        shop = ShopDbSettings::fromConnectionLine(server.connectionLine());
        shop.station = QStringLiteral("north");
        // Opened before the fill, because the SQL below inserts into tables this test does not
        // create itself.
        ASSERT_TRUE(store.openShop(folder(), shop)) << store.lastError().toStdString();
        store.storeReferenceLists(QStringLiteral("DEMO"), {{3, QStringLiteral("KX")}}, {});
        // More than a page of dispenses, and more lines than the sockets hold between the two.
        const QString name = QStringLiteral("stopped_shop_export_fill");
        {
            // The inner block destroys the connection and its query before removeDatabase, which
            // Qt requires to come last.
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
            db.setHostName(shop.host);
            db.setPort(shop.port);
            db.setUserName(shop.user);
            db.setDatabaseName(shop.dbName);
            ASSERT_TRUE(db.open()) << db.lastError().text().toStdString();
            QSqlQuery q(db);
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO dispenses (day, time, job_number, customer, cans, formula, uid)"
                " SELECT 45450 + g % 20, (g % 997) / 1000.0, 'J-' || g, 'Rossi', 1, ''::bytea, 'u-' || g"
                " FROM generate_series(1, 1200) g")))
                << q.lastError().text().toStdString();
            // The cross join gives each of the 1200 dispenses eight lines, all in can 1 and of
            // colorant 3: 9600 lines.
            ASSERT_TRUE(q.exec(QStringLiteral(
                "INSERT INTO lines (dispense_id, can, line, colorant_id, required_cc, required_g, dispensed_cc,"
                " dispensed_g, difference, difference_pct, by_scale, to_dose, left_undosed)"
                " SELECT d.id, 1, l, 3, l, l, l + 0.25, l, 0.25, 1, 0, 1, 0 FROM dispenses d, generate_series(1, 8) l")))
                << q.lastError().text().toStdString();
            db.close();
        }
        QSqlDatabase::removeDatabase(name);
    }
    // Runs after a failed test too, so a stall or an away state does not leak into the tests that
    // follow.
    void TearDown() override
    {
        ShopStatus::clearStall();
        ShopStatus::instance().reportReached();
    }
    QString folder() const { return dir.path() + QStringLiteral("/Report/"); }

    // Declared first, so it is built before the server and the store and outlives both; the store
    // in turn is destroyed while the server still exists.
    const TestShopServer::ShortShopBound bound;
    TestShopServer::PrivateServer server;
    ShopDbSettings shop;
    QTemporaryDir dir;
    ReportStore store;
};

} // namespace

TEST_F(StoppedShopExport, AnExportCutMidwayLeavesNoFileAndTheSameExportWritesAllAfter)
{
    ReportStore::ListFilter listed;
    listed.firstDay = 45450;
    listed.lastDay = 45470;
    const struct Case {
        const char *name;
        bool byList; // the report window's walk of its list, or the component's walk of a period
    } cases[] = {{"the listed dispenses", true}, {"a period", false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString target = dir.filePath(QStringLiteral("export.csv"));
        const auto exportNow = [&](const ReportListExport::Progress &progress, ReportListExport &writer) {
            ReportListExport::Request request;
            request.path = target;
            request.storeNumber = QStringLiteral("S-1");
            // Both forms cover the same 1200 dispenses, whose days run from 45450 to 45469, so the
            // two cases expect the same counts.
            if (c.byList) {
                request.listed = listed;
            } else {
                request.firstDay = listed.firstDay;
                request.lastDay = listed.lastDay;
            }
            return writer.write(store, request, progress);
        };
        // Set by the first progress call, which freezes the server; later calls skip the freeze
        // and return true, so the export fails from the server's silence and not because the
        // callback asked it to stop.
        bool frozen = false;
        ReportListExport cut;
        // Stopped once the walk is under way, its first rows written.
        EXPECT_EQ(exportNow([&](qint64, qint64) { return frozen || (frozen = server.freeze()); }, cut),
                  ReportListExport::Result::Failed);
        ASSERT_TRUE(frozen);
        EXPECT_TRUE(cut.lastError().contains(QStringLiteral("gave no answer"))) << cut.lastError().toStdString();
        EXPECT_TRUE(ShopStatus::instance().away()) << "the status bar says the server is away";
        EXPECT_FALSE(QFile::exists(target)) << "no half file";

        ASSERT_TRUE(server.thaw());
        // The station's probe heard the server and opened its connection again.
        ShopStatus::clearStall();
        // The probe is a separate store. The test never reopens the first one, which has to carry
        // the next export by itself.
        ReportStore probe;
        ASSERT_TRUE(probe.openShop(folder(), shop)) << probe.lastError().toStdString();
        ReportListExport whole;
        EXPECT_EQ(exportNow({}, whole), ReportListExport::Result::Written) << whole.lastError().toStdString();
        EXPECT_EQ(whole.rowsWritten(), 1200 * 8);
        // One line more than the 9600 rows.
        EXPECT_EQ(exportedText(target).count('\n'), 1200 * 8 + 1);
        // Without this the next case would find this case's file and take it for one left by its
        // own cut export.
        QFile::remove(target);
        // Resets the away state, so that the next case's check of it depends on its own cut.
        ShopStatus::instance().reportReached();
    }
}

// The statistics' walk of what was poured and the list's count of complete cans.
TEST_F(StoppedShopExport, TheReadsOfWhatWasPouredEndWithinTheBoundAndReadAllAfter)
{
    const QList<qint64> ids{1, 2, 3};
    // The visitor counts and always returns true, so it never ends the walk early; the count
    // restarts with each walk.
    const auto walk = [&](int *visited) {
        *visited = 0;
        return store.visitPoured(45450, 45470, [visited](const ReportStore::Poured &) { return ++*visited > 0; });
    };
    int visited = 0;
    ASSERT_TRUE(server.freeze());
    EXPECT_FALSE(walk(&visited));
    EXPECT_TRUE(store.lastError().contains(QStringLiteral("gave no answer"))) << store.lastError().toStdString();
    EXPECT_TRUE(ShopStatus::instance().away()) << "the status bar says the server is away";
    // Failure shows here only as an empty answer; the same ids give three entries after the thaw,
    // so the silence is what emptied it.
    EXPECT_TRUE(store.completeCans(ids).isEmpty());

    ASSERT_TRUE(server.thaw());
    ShopStatus::clearStall();
    ReportStore probe;
    ASSERT_TRUE(probe.openShop(folder(), shop)) << probe.lastError().toStdString();
    EXPECT_TRUE(walk(&visited)) << store.lastError().toStdString();
    // The eight lines of a dispense share one can and one colorant and arrive as a single visit,
    // hence 1200 and not 9600.
    EXPECT_EQ(visited, 1200);
    EXPECT_EQ(store.completeCans(ids).size(), 3);
}
