/*
 * Sets up a station that takes formulas from other programs, with the driver's simulated times at
 * zero. The set-up points the configuration at folders inside the test's temporary directory,
 * which has to happen before a test builds its window. start() then shows that window and waits
 * until it is ready for orders to be dropped.
 */
#pragma once

// A started main window with a formula folder, a command folder and the dispense queue's
// intake folder, as another program meets them.
#include "MainWindowFixture.h"
#include "ConfirmingDispenseDialogs.h"

#include "dispensing/CheckDispenseRules.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"

#include <QFile>
#include <QSignalSpy>

inline void dropFile(const QString &path, const QByteArray &text)
{
    // Written beside and renamed, as a well-behaved program does.
    QFile f(path + QStringLiteral(".part"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // The static rename does not overwrite, so path must not exist yet. A failed assertion leaves
    // only this helper; the calling test goes on.
    ASSERT_TRUE(QFile::rename(path + QStringLiteral(".part"), path));
}

inline const QByteArray twoCans = "CODE=4711\nDESCRIPTION=Sand\nBASE=IM-P\nCAN=1 L\nCANS=2\nCOLORANT=YE;4.5\nCOLORANT=KX;0.35\n";

class QueueAndExternalTest : public MainWindowFixture
{
protected:
    void SetUp() override
    {
        // The base goes first: it creates the driver and the configuration changed below.
        MainWindowFixture::SetUp();
        DriverParameters &p = app.driver->cParameters();
        p.MsPerCC = p.MsPerCan = p.MsPerAgitationSecond = p.MsPerWeighing = 0;
        DispenseRulesCheck::resetEngine();
        app.config->AllowManageQueue = true;
        extFolder = tmp.filePath(QStringLiteral("orders"));
        QDir().mkpath(extFolder);
        app.config->ExtPath = extFolder;
        app.config->ExtEntireFolder = true;
        app.config->ExtCmdPath = tmp.filePath(QStringLiteral("cmd"));
        QDir().mkpath(app.config->ExtCmdPath);
        QDir().mkpath(intake());
    }
    void TearDown() override
    {
        DispenseRulesCheck::resetEngine();
        MainWindowFixture::TearDown();
    }
    QString intake() const { return app.paths.MainPath + QStringLiteral("/DispQueue/DBExtToProcess"); }
    QString reply() const { return app.config->ExtCmdPath + QStringLiteral("/OUTPUT.dat"); }
    void start(Frm_Main &w)
    {
        // Spied on before show(), so a signal sent during it is already counted; otherwise the
        // wait lasts up to 3000 ms.
        QSignalSpy ready(&w, &Frm_Main::ready);
        w.show();
        w.activateWindow();
        ASSERT_TRUE(ready.count() == 1 || ready.wait(3000));
    }

    ConfirmingDispenseDialogs dispenseDialogs{app};
    QString extFolder;
};

