#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"

#include <QAction>

using HelpCommandTest = MainWindowFixture;

// A station without help documents says so instead of doing nothing.
TEST_F(HelpCommandTest, MissingHelpDocumentIsReported)
{
    Frm_Main w(app);
    w.menuAction(QStringLiteral("MnuHelp"))->trigger();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("No help document was found in ")));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Help"));
}
