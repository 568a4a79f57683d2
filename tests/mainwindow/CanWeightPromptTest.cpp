/*
 * Clicks the standard panel's detect button with scale detection switched on, then searches the
 * driver's log for the weighing request and its text.
 */
#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "settings/Class_Config.h"
#include "support/TestFiles.h"

#include <QPushButton>
#include <QTest>

using CanWeightPrompt = MainWindowFixture;

// The operator weighs the can to find its size: the machine is asked with the words that say
// what it weighs for.
TEST_F(CanWeightPrompt, TheMachineIsAskedToAutodetectTheCanSize)
{
    app.config->ScaleDetectEnable = true;
    app.driver->cParameters().MsPerWeighing = 0;
    Frm_Main w(app);
    w.showMaximisedOnScreen();
    ZOR_FormulaSel *grid = w.standardSelection();
    // Choosing the first row once may not be enough to make a formula current, so it is repeated,
    // at most ten times to avoid an endless loop.
    for (int guard = 0; guard < 10 && !grid->formulaIsCurrent(); ++guard)
        ASSERT_TRUE(grid->chooseRow(0));
    ASSERT_TRUE(w.standardPanel()->hasFormula());
    QTest::mouseClick(w.standardPanel()->detectButton(), Qt::LeftButton);

    QString log;
    const QDir logs(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log"));
    // All the files are joined, so the check does not depend on a log file's name.
    for (const QString &name : logs.entryList(QDir::Files))
        log += QString::fromUtf8(TestFiles::read(logs.filePath(name)));
    EXPECT_TRUE(log.contains(QStringLiteral("\tPailWeight\tAutodetect can size: "))) << log.toStdString();
    w.requestQuit();
}
