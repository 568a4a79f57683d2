// FormulaDbConnection: the derived tables of the connected Main.db built in a thread of their
// own (see DerivedTablesBuild), while the station works on its own connection.

#include "outside/formula_db/FormulaDbConnection.h"

#include "outside/formula_db/BuildThread.h"
#include "outside/formula_db/DerivedTablesBuild.h"
#include "outside/formula_db/FormulaRanks.h"

#include <QSqlDatabase>


void FormulaDbConnection::startPreparation()
{
    const QString mainPath = mainDatabasePath();
    m_preparation = BuildThread::start(
        this,
        [mainPath](const BuildThread::Step &step, QString *error) { return DerivedTablesBuild::run(mainPath, step, error); },
        [this](int percent) { Q_EMIT preparationProgress(percent); },
        [this](bool ok, const QString &error) {
            m_preparation.reset();
            // The grids take the places from the table from their next question on.
            QSqlDatabase db = QSqlDatabase::database(m_mainConnection, false);
            m_ranked = FormulaRanks::isCurrent(db);
            if (!ok)
                noteError(QStringLiteral("The formula database could not be prepared: %1").arg(error));
            Q_EMIT preparationFinished(ok, ok ? QString() : m_lastError);
        });
}

void FormulaDbConnection::stopPreparation()
{
    if (!m_preparation)
        return;
    const std::shared_ptr<BuildThread> build = std::move(m_preparation);
    build->stop();
    // It goes on at the next connect; whoever shows its progress stops showing it.
    Q_EMIT preparationFinished(false, QString());
}
