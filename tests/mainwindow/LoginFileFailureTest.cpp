#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "support/TestFiles.h"

#include <QDir>

using LoginFileFailure = MainWindowFixture;

// The login file other programs read the station's rights from cannot be written: the window
// says so, the activity log keeps it, and the rights still follow the logged-in level.
TEST_F(LoginFileFailure, IsToldAndLogged)
{
    ASSERT_TRUE(QDir().mkpath(tmpFile(QStringLiteral("login.dat"))));
    Frm_Main w(app);
    int told = 0;
    for (const ScriptedMessageBox::Call &call : box.calls())
        told += call.text.startsWith(QStringLiteral("The login file for other programs could not be written:\r\n")
                                     + tmpFile(QStringLiteral("login.dat")));
    EXPECT_EQ(told, 1);
    QString log;
    const QDir logs(app.paths.DataPath + QStringLiteral("Driver/TESSA/Log"));
    for (const QString &name : logs.entryList(QDir::Files))
        log += QString::fromUtf8(TestFiles::read(logs.filePath(name)));
    EXPECT_TRUE(log.contains(QStringLiteral("\tMain\tLoginFileFailed\t") + tmpFile(QStringLiteral("login.dat"))));
}
