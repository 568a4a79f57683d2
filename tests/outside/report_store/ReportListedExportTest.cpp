/*
 * Exports one filtered list twice and requires the two files to match byte for byte, once against
 * the station's file and once against the shop database. The fixture opens the store for the
 * engine under test and fills it with 1400 dispenses whose values follow from the loop index. The
 * test reads the list whole with listPage and hands it to ReportListExport, then gives the same
 * filter to ReportAdvExporter, which fetches the dispenses itself.
 */
#include "support/TestReportStore.h"
#include "support/TestShopServer.h"

#include "outside/report_store/ReportAdvExporter.h"
#include "outside/report_store/ReportListExport.h"
#include "outside/report_store/ReportStore.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

enum class ExportEngine { File, Shop };

// Gives an empty array when the file cannot be opened, just as for an empty file, so the test
// asserts that both exports were Written before it compares them.
QByteArray exportedText(const QString &path)
{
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
        // Ids 3 and 4 are the ones the lines below use: colorantId is 2 + l with l = 1 and 2.
        m_store.storeReferenceLists(QStringLiteral("DEMO"), {{3, QStringLiteral("KX")}, {4, QStringLiteral("RN")}}, {});
        // Several pages of one customer's dispenses, others' between them, some without cans.
        for (int i = 0; i < 1400; ++i) {
            ReportHeader h;
            // Job numbers repeat after 700, so J-8 belongs to two dispenses: i = 8 (Rossi, two
            // cans) and i = 708 (Bianchi, no cans).
            h.jobNumber = QStringLiteral("J-%1").arg(i % 700);
            h.customer = i % 3 == 0 ? QStringLiteral("Bianchi") : QStringLiteral("Rossi");
            h.date = 45450 + i % 20;
            // Dispenses 1000 apart share both day and time, for example i = 4 and i = 1004 (day
            // 45454, time 0.212, both Rossi), so the paging also meets records that date and time
            // alone cannot put in order.
            h.time = double((i * 53) % 1000) / 1000.0;
            for (int c = 1; c <= i % 3; ++c) {
                ReportCan can{c, {}};
                for (int l = 1; l <= 2; ++l) {
                    ReportLine line;
                    line.can = c;
                    line.line = l;
                    line.colorantId = 2 + l;
                    line.requiredCc = 0.5 * l + i;
                    line.dispensedCc = line.requiredCc + 0.25;
                    can.lines << line;
                }
                h.cans << can;
            }
            ASSERT_TRUE(m_store.save(h)) << m_store.lastError().toStdString();
        }
    }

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
    // Both filters are in lower case while the stored names are "Rossi" and "J-8", so they match
    // only if case is ignored.
    ReportStore::ListFilter rossi;
    rossi.firstDay = 45452;
    rossi.lastDay = 45466;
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
        // A lower bound keeps the comparison from passing on a nearly empty list: the Rossi filter
        // matches 700 dispenses, enough to need several pages.
        EXPECT_GT(writer.rowsWritten(), filter.byJobNumber ? 0 : 600);
        EXPECT_EQ(exportedText(paged), exportedText(request.path));
    }
}

INSTANTIATE_TEST_SUITE_P(BothEngines, ReportListedExport, ::testing::Values(ExportEngine::File, ExportEngine::Shop),
                         [](const auto &info) { return info.param == ExportEngine::File ? "File" : "Shop"; });
