#include "station/Application.h"

#include <gtest/gtest.h>

// Every subsystem finds the station's folders through these names; a folder that moved
// here would move for all of them at once.
TEST(AppPathsTest, NamedFoldersFollowTheDataAndMainFolders)
{
    Application app;
    app.paths.SharedDataPath = QStringLiteral("/shared/");
    app.paths.DataPath = QStringLiteral("/station/");
    app.paths.derive();
    EXPECT_EQ(app.paths.reportFolder(), QStringLiteral("/station/Report/"));
    EXPECT_EQ(app.paths.databaseFolder(), QStringLiteral("/station/DB/"));
    EXPECT_EQ(app.paths.driverFolder(QStringLiteral("Corvel_Uxa")), QStringLiteral("/station/Driver/Corvel_Uxa/"));
    // Compared with the configuration list's own names, so no trailing separator.
    EXPECT_EQ(app.paths.customFolder(), QStringLiteral("/station/MAIN/Custom"));

    EXPECT_EQ(app.driverFolder(), QStringLiteral("/station/Driver/TESSA/"));
    app.state.DriverFolderName = QStringLiteral("Corvel_Uxa");
    EXPECT_EQ(app.driverFolder(), QStringLiteral("/station/Driver/Corvel_Uxa/"));
}
