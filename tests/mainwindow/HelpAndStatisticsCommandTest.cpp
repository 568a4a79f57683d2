#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"

#include "outside/message_box/ui/ModalSeam.h"

#include <QAction>
#include <QDialog>

using HelpAndStatisticsCommandTest = MainWindowFixture;

// A station without help documents says so instead of doing nothing.
TEST_F(HelpAndStatisticsCommandTest, MissingHelpDocumentIsReported)
{
    Frm_Main w(app);
    w.menuAction(QStringLiteral("MnuHelp"))->trigger();
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls()[0].text.startsWith(QStringLiteral("No help document was found in ")));
    EXPECT_EQ(box.calls()[0].title, QStringLiteral("Help"));
}

// Tools > Statistics opens our own window over the dispense history.
TEST_F(HelpAndStatisticsCommandTest, StatisticsOpenTheirOwnWindow)
{
    Frm_Main w(app);
    QString opened;
    ModalSeam::setHandler([&](QDialog &dialog) {
        opened = dialog.objectName();
        return int(QDialog::Accepted);
    });
    w.menuAction(QStringLiteral("mnuStatistics"))->trigger();
    ModalSeam::setHandler({});
    EXPECT_EQ(opened, QStringLiteral("Frm_Statistics"));
    EXPECT_TRUE(box.calls().isEmpty());
}
