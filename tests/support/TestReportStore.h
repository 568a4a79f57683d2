#pragma once

// The report store a test runs on: the station's own file, or the shop's history on a fresh
// database of the test server. Header-only: the test support library does not link the store.
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopDbSettings.h"
#include "support/TestShopServer.h"

#include <gtest/gtest.h>

namespace TestReportStore {

// Opens store in folder; on the shop's history when shop is true (the caller skips first when
// no test server runs: SKIP_WITHOUT_TEST_SERVER).
inline ::testing::AssertionResult open(ReportStore &store, const QString &folder, bool shop)
{
    if (!shop)
        return store.open(folder) ? ::testing::AssertionSuccess()
                                  : ::testing::AssertionFailure() << store.lastError().toStdString();
    QString error;
    const QString line = TestShopServer::freshDatabase(&error);
    if (line.isEmpty())
        return ::testing::AssertionFailure() << error.toStdString();
    ShopDbSettings settings = ShopDbSettings::fromConnectionLine(line);
    settings.station = QStringLiteral("test-station");
    return store.openShop(folder, settings) ? ::testing::AssertionSuccess()
                                            : ::testing::AssertionFailure() << store.lastError().toStdString();
}

} // namespace TestReportStore
