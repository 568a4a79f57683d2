// The custom formulas and prices of a shop on the shop database: opening them, noticing a
// server that went away and came back, and following the prices other stations change.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/shop_db/ShopCall.h"
#include "outside/formula_db/FormulaDbChain.h"
#include "outside/formula_db/FormulaDbContext.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/FormulaDbShop.h"
#include "outside/formula_db/FormulaDbStore.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// Texts of the component's own messages (ids of the shared program dictionary).
constexpr qint32 TextServerAway = 29100;
constexpr qint32 TextSettingsAway = 29801;

} // namespace

void FormulaDbConnection::openShopCustom() const
{
    shopStoreReady(&m_customConnection, int(FormulaDbShop::Store::CustomData));
    if (shopStoreReady(&m_pricesConnection, int(FormulaDbShop::Store::CustomPrices)))
        const_cast<FormulaDbConnection *>(this)->reloadSharedPrices();
}

bool FormulaDbConnection::shopStoreReady(QString *name, int store) const
{
    const auto kind = FormulaDbShop::Store(store);
    const bool wasOpen = !name->isEmpty();
    if (!wasOpen)
        *name = FormulaDbStore::nextConnectionName(kind == FormulaDbShop::Store::CustomData
                                                       ? QStringLiteral("fdb-shop-custom")
                                                       : QStringLiteral("fdb-shop-prices"));
    QString error;
    if (!FormulaDbShop::reach(m_shop, *name, kind, m_customSubFolder, &error)) {
        name->clear();
        m_lastError = error;
        return false;
    }
    if (kind == FormulaDbShop::Store::CustomPrices)
        listenToSharedPrices();
    return true;
}

void FormulaDbConnection::listenToSharedPrices() const
{
    // A connection opened anew (the server came back) has a new driver to listen on.
    QSqlDriver *driver = QSqlDatabase::database(m_pricesConnection, false).driver();
    if (!driver || driver->subscribedToNotifications().contains(FormulaDbShop::pricesChannel())
        || !driver->subscribeToNotification(FormulaDbShop::pricesChannel()))
        return;
    auto *self = const_cast<FormulaDbConnection *>(this);
    QObject::connect(driver, &QSqlDriver::notification, self, [self](const QString &channel) {
        if (channel == FormulaDbShop::pricesChannel())
            self->reloadSharedPrices();
    });
}

void FormulaDbConnection::keepSharedConnections()
{
    if (!m_shop.enabled || editOpen())
        return;
    const auto closed = [](const QString &name) {
        return !name.isEmpty() && ShopCall::closedByServer(QSqlDatabase::database(name, false));
    };
    const bool customClosed = closed(m_customConnection);
    const bool pricesClosed = closed(m_pricesConnection) || (m_pricesConnection.isEmpty() && !m_customConnection.isEmpty());
    if (customClosed)
        shopStoreReady(&m_customConnection, int(FormulaDbShop::Store::CustomData));
    if (pricesClosed && shopStoreReady(&m_pricesConnection, int(FormulaDbShop::Store::CustomPrices)))
        reloadSharedPrices();
}

void FormulaDbConnection::reloadSharedPrices()
{
    const ShopCall call(m_shop.enabled);
    if (m_pricesConnection.isEmpty() || !m_ctx)
        return;
    // An edit in progress keeps what its editor shows; its commit reads them again.
    if (editOpen()) {
        m_pricesChangedDuringEdit = true;
        return;
    }
    m_pricesChangedDuringEdit = false;
    QSqlDatabase prices = QSqlDatabase::database(m_pricesConnection, false);
    // A shop that joined a chain while running learns it here: the subscription's first copy
    // sends the notice too.
    const bool wasChain = m_chain;
    m_chain = FormulaDbChain::present(prices);
    if (m_chain)
        FormulaDbChain::loadPrices(prices, m_customSubFolder, *m_ctx);
    FormulaDbStore::loadPriceOverrides(prices, *m_ctx);
    loadSharedSettings();
    if (m_chain || wasChain)
        customColoursChanged();
    Q_EMIT sharedDataReloaded();
}

QString FormulaDbConnection::customSource() const
{
    return m_chain ? FormulaDbChain::customSource(m_customSubFolder) : QStringLiteral("custom_formulas");
}

void FormulaDbConnection::loadSharedSettings()
{
    FormulaDbSettingsData &s = *m_settings->data();
    QSqlDatabase main = m_mainConnection.isEmpty() ? QSqlDatabase() : QSqlDatabase::database(m_mainConnection);
    // A half the shop holds nothing of yet (a shop before any station set it) stays the station's.
    if (!m_pricesConnection.isEmpty()) {
        QSqlDatabase prices = QSqlDatabase::database(m_pricesConnection, false);
        QHash<QString, QString> rows = FormulaDbStore::readSettings(prices);
        if (m_chain)
            FormulaDbChain::addSettings(prices, m_customSubFolder, &rows);
        if (!rows.isEmpty())
            FormulaDbStore::loadPriceSettings(s, main.isValid() ? &main : nullptr, rows);
    }
    if (!m_customConnection.isEmpty()) {
        QSqlDatabase custom = QSqlDatabase::database(m_customConnection, false);
        const QHash<QString, QString> rows = FormulaDbStore::readSettings(custom);
        if (!rows.isEmpty())
            FormulaDbStore::loadKeySettings(s, rows);
    }
}

bool FormulaDbConnection::commitSharedSettings(const FormulaDbSettingsData &settings, QString *error)
{
    const ShopCall call(m_shop.enabled);
    const auto away = [&](const QString &reason) {
        if (error)
            *error = m_dictionary.translate(TextSettingsAway,
                                            QStringLiteral("The shop database does not answer, so the settings of the"
                                                           " custom formulas and prices cannot be saved now."))
                     + QStringLiteral("\r\n") + reason;
        return false;
    };
    if (!shopStoreReady(&m_customConnection, int(FormulaDbShop::Store::CustomData))
        || !shopStoreReady(&m_pricesConnection, int(FormulaDbShop::Store::CustomPrices)))
        return away(m_lastError);
    const std::pair<QString, FormulaDbStore::SettingRows> halves[] = {
        {m_pricesConnection, FormulaDbStore::priceSettingRows(settings)},
        {m_customConnection, FormulaDbStore::keySettingRows(settings)},
    };
    for (const auto &[name, rows] : halves) {
        QSqlDatabase db = QSqlDatabase::database(name, false);
        QString reason;
        // Inside an open edit the rows go with it; otherwise all of a half or nothing.
        const bool own = !editOpen() && db.transaction();
        if (!FormulaDbStore::writeSettings(db, rows, &reason) || (own && !db.commit())) {
            if (own)
                db.rollback();
            return away(reason.isEmpty() ? db.lastError().text() : reason);
        }
    }
    // The other stations read them again, as they do the prices.
    QSqlQuery(QSqlDatabase::database(m_pricesConnection, false))
        .exec(QStringLiteral("SELECT pg_notify('%1', '')").arg(FormulaDbShop::pricesChannel()));
    return true;
}

bool FormulaDbConnection::customStoreReady() const
{
    if (!m_shop.enabled) {
        if (!m_customConnection.isEmpty())
            return true;
        m_lastError = QStringLiteral("The custom formula database is not open.");
        return false;
    }
    const bool pricesWereOpen = !m_pricesConnection.isEmpty();
    if (shopStoreReady(&m_customConnection, int(FormulaDbShop::Store::CustomData))) {
        // The prices come back with the formulas, read anew: their notices were missed.
        if (!pricesWereOpen && shopStoreReady(&m_pricesConnection, int(FormulaDbShop::Store::CustomPrices)))
            const_cast<FormulaDbConnection *>(this)->reloadSharedPrices();
        return true;
    }
    m_lastError = m_dictionary.translate(TextServerAway,
                                         QStringLiteral("The shop database does not answer, so custom formulas cannot be "
                                                        "saved now. Nothing is lost: save again when it is back."))
                  + QStringLiteral("\r\n") + m_lastError;
    return false;
}

FormulaDb::RowQuery FormulaDbConnection::customQuery(const FormulaDb::RowQuery &query) const
{
    FormulaDb::RowQuery folded = query;
    if (m_shop.enabled)
        folded.filter = query.filter.toLower();
    return folded;
}
