#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"

namespace {
using AutomaticBackupAtLoadTest = MainWindowFixture;
}

// The reminder is a step of loading the window, after the version line is logged; an
// unattended (very silent) station is not asked.
TEST_F(AutomaticBackupAtLoadTest, LoadingTheWindowOffersADueBackup)
{
    app.config->AutoBackupEnabled = true;
    app.config->AutoBackupDays = 30;
    for (const bool verySilent : {false, true}) {
        ScriptedMessageBox box;
        box.queueAnswer(MsgResult::No);
        app.switches.verySilent = verySilent;
        {
            Frm_Main w(app);
        }
        bool asked = false;
        for (const auto &call : box.calls())
            asked = asked || call.text == QStringLiteral("Automatic backup required, execute it now?");
        EXPECT_EQ(asked, !verySilent) << verySilent;
    }
}
