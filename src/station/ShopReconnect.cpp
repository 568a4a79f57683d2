/*
 * Watches for the shop database to answer again and then has the waiting dispenses delivered.
 * While nothing waits, the timer's tick only looks after the shared connections; otherwise it
 * starts a probe on a thread of its own, whose answer is queued back to the application's thread.
 * There answered clears the stall and calls deliverPending. m_probing stops a tick from starting a
 * probe while one is unanswered. checkNow ends in the same place but asks on the calling thread.
 */
#include "station/ShopReconnect.h"

#include "outside/driver/Driver.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/report_store/ReportStore.h"
#include "outside/shop_db/ShopCall.h"
#include "outside/shop_db/ShopDatabase.h"
#include "outside/shop_db/ShopStatus.h"
#include "station/Application.h"
#include "station/ShopDatabaseUse.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QThread>
#include <QTimer>
#include <QUuid>

namespace
{

// One bounded question on a connection of its own, which may be made on any thread.
bool serverAnswers(const ShopDbSettings &settings)
{
    // Connection names are global to the process and a connection may be used only in the thread
    // that made it, so each question gets a fresh name.
    const QString name = QStringLiteral("mixora_shop_probe_") + QUuid::createUuid().toString(QUuid::Id128);
    bool ok = false;
    {
        // Lives to the end of the block and so spans both connecting and asking; a query whose
        // call was cut does not count as an answer.
        const ShopCall call;
        QString error;
        if (ShopDatabase::addProbeConnection(settings, name, &error)) {
            QSqlQuery q(QSqlDatabase::database(name, false));
            ok = q.exec(QStringLiteral("SELECT 1")) && q.next() && !call.cut();
        }
    }
    {
        // The query and this handle must be gone before removeDatabase, hence the separate blocks;
        // Qt would otherwise warn that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::database(name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void logShop(Application &app, const QString &event, const QString &text)
{
    if (app.driver)
        app.driver->AddLog(QStringLiteral("ShopDatabase"), event, text);
}

} // namespace

ShopReconnect::ShopReconnect(Application &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
    // An unattended station shows the absence nowhere else: the log marks where it begins and ends.
    connect(&ShopStatus::instance(), &ShopStatus::changed, this, [this](bool away) {
        if (!ShopDatabaseUse::enabled(m_app))
            return;
        if (away)
            logShop(m_app, QStringLiteral("Away"), ShopStatus::instance().reason());
        else
            logShop(m_app, QStringLiteral("Back"), QStringLiteral("The shop database answers again"));
    });
    connect(&ShopStatus::instance(), &ShopStatus::stationNameTaken, this,
            [this](const QString &station, const QString &heldBy) {
                // The name is compared with the current setting, so a message about a name this
                // station no longer bears is dropped.
                if (!ShopDatabaseUse::enabled(m_app) || station != ShopDatabaseUse::stationId(m_app))
                    return;
                logShop(m_app, QStringLiteral("StationNameTaken"), station + QStringLiteral(": ") + heldBy);
                if (!m_app.switches.verySilent)
                    ShowMessage(Translate(28904, QStringLiteral("The station name \"%1\" is already used by another station of "
                                                                "the shop (%2). Give this station a name of its own in the "
                                                                "options (Shop database): until then its local job numbers "
                                                                "carry a mark of its own."))
                                    .arg(station, heldBy),
                                MsgStyle::Exclamation, Translate(77, QStringLiteral("Warning")));
            });
}

ShopReconnect::~ShopReconnect()
{
    // A probe still asking ends within the bound of its call; the program must not end under it.
    if (m_probe)
        m_probe->wait();
}

void ShopReconnect::start()
{
    // Runs on every station: the shop database may be switched on in the options later.
    if (m_timer)
        return;
    // A set m_timer also marks the object as started: a second start() returns above and does not
    // connect tick twice.
    m_timer = new QTimer(this);
    m_timer->setInterval(IntervalMs);
    connect(m_timer, &QTimer::timeout, this, &ShopReconnect::tick);
    m_timer->start();
}

bool ShopReconnect::somethingWaits() const
{
    // The folder is read only when the status reports nothing; it finds dispenses left by an
    // earlier run. "Pending" is appended directly, so reportFolder() has to end with a separator.
    return ShopStatus::stalled() || ShopStatus::instance().away()
           || !QDir(m_app.paths.reportFolder() + QStringLiteral("Pending"))
                   .entryList({QStringLiteral("*.json")}, QDir::Files)
                   .isEmpty();
}

void ShopReconnect::tick()
{
    if (!ShopDatabaseUse::enabled(m_app))
        return;
    if (!somethingWaits()) {
        ignoreFailure([&] {
            if (m_app.db)
                m_app.db->keepSharedConnections();
        });
        return;
    }
    probeInBackground();
}

void ShopReconnect::probeInBackground()
{
    // Sets the flag and reads its old value in one step; if a probe is still out, this tick is
    // skipped and a later one tries again.
    if (m_probing.exchange(true))
        return;
    // Taken here and copied into the thread, so the probe does not read the settings object while
    // the options may be changing it.
    const ShopDbSettings settings = ShopDatabaseUse::settings(m_app);
    QPointer<ShopReconnect> self(this);
    QThread *probe = QThread::create([settings, self] {
        const bool ok = serverAnswers(settings);
        // The application object receives the call because this object may be gone by then; the
        // QPointer is null in that case and the answer is dropped.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, ok] {
                if (self)
                    self->answered(ok);
            },
            Qt::QueuedConnection);
    });
    connect(probe, &QThread::finished, probe, &QObject::deleteLater);
    m_probe = probe;
    probe->start();
}

// Blocks until the question is settled. True means that the server answered, not that the waiting
// dispenses were delivered.
bool ShopReconnect::checkNow()
{
    if (!ShopDatabaseUse::enabled(m_app))
        return false;
    const bool ok = serverAnswers(ShopDatabaseUse::settings(m_app));
    m_probing = true;
    answered(ok);
    return ok;
}

void ShopReconnect::answered(bool ok)
{
    // Cleared on a failed answer too, or no later tick could probe again.
    m_probing = false;
    if (!ok)
        return;
    // somethingWaits reads the stall, so while it is set every tick goes on probing.
    ShopStatus::clearStall();
    ignoreFailure([&] {
        if (m_app.db)
            m_app.db->keepSharedConnections();
        deliverPending();
    });
}

int ShopReconnect::deliverPending()
{
    ReportStore store;
    // Files still in the Pending folder keep somethingWaits true, so a later tick tries again.
    if (!ShopDatabaseUse::openReportStore(store, m_app)) {
        logShop(m_app, QStringLiteral("PendingWaiting"), store.lastError());
        return 0;
    }
    // Nothing is called between opening the store and reading this count: the delivery is part of
    // the opening.
    const int count = store.delivered();
    if (count > 0) {
        logShop(m_app, QStringLiteral("PendingDelivered"),
            QStringLiteral("%1 dispense(s) that waited are stored in the shop database").arg(count));
        Q_EMIT delivered(count);
    }
    return count;
}
