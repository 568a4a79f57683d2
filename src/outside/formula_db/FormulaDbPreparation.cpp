// FormulaDbConnection: the derived tables of the connected Main.db built in a thread of their
// own (see DerivedTablesBuild), while the station works on its own connection.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/formula_db/DerivedTablesBuild.h"
#include "outside/formula_db/FormulaRanks.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QThread>

#include <atomic>

struct FormulaDbConnection::PreparationThread
{
    QString mainPath;
    QThread *thread = nullptr;
    std::atomic<bool> cancel{false};
    bool ok = false;
    QString error;
};

void FormulaDbConnection::startPreparation()
{
    auto build = std::make_shared<PreparationThread>();
    build->mainPath = mainDatabasePath();
    PreparationThread *b = build.get();
    // Progress is handed to this object's thread; what is still queued when it goes is dropped.
    QPointer<FormulaDbConnection> self(this);
    b->thread = QThread::create([b, self] {
        int reported = -1;
        b->ok = DerivedTablesBuild::run(b->mainPath, [&](int percent) {
            if (percent != reported) {
                reported = percent;
                QMetaObject::invokeMethod(self, [self, percent] {
                    if (self)
                        Q_EMIT self->preparationProgress(percent);
                }, Qt::QueuedConnection);
            }
            return !b->cancel.load();
        }, &b->error);
    });
    QObject::connect(b->thread, &QThread::finished, this, [this, build] {
        // A build stopped meanwhile is gone with its thread, its end possibly still queued.
        if (m_preparation != build)
            return;
        m_preparation.reset();
        build->thread->deleteLater();
        // The grids take the places from the table from their next question on.
        QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
        m_ranked = FormulaRanks::isCurrent(db);
        if (!build->ok)
            noteError(QStringLiteral("The formula database could not be prepared: %1").arg(build->error));
        Q_EMIT preparationFinished(build->ok, build->ok ? QString() : m_lastError);
    });
    m_preparation = build;
    b->thread->start(QThread::LowPriority);
}

void FormulaDbConnection::stopPreparation()
{
    if (!m_preparation)
        return;
    const std::shared_ptr<PreparationThread> build = m_preparation;
    m_preparation.reset();
    build->cancel = true;
    QObject::disconnect(build->thread, nullptr, this, nullptr);
    build->thread->wait();
    delete build->thread;
    // It goes on at the next connect; whoever shows its progress stops showing it.
    Q_EMIT preparationFinished(false, QString());
}
