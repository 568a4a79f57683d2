#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/formula_db/ui/SelectionGrid.h"

#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>

// A station started on a data folder without a formula database says so where the formulas
// would be, and makes the demo database on one touch: the standard formulas are then there.
TEST_F(MainWindowFixture, WithoutAFormulaDatabaseTheWindowSaysSoAndMakesTheDemoOne)
{
    app.db->connect(false);
    app.db->setDatabaseFolder(app.paths.databaseFolder());
    ASSERT_FALSE(app.db->connect(true));
    Frm_Main w(app);
    w.resize(1366, 768);
    w.show();
    QApplication::processEvents();
    ASSERT_TRUE(w.Lbl_NoDatabase->isVisible());
    EXPECT_TRUE(w.Lbl_NoDatabase->text().startsWith(QStringLiteral("There is no formula database in ")
                                                    + app.paths.databaseFolder()))
        << w.Lbl_NoDatabase->text().toStdString();
    EXPECT_EQ(w.Cmd_MakeDemoDatabase->text(), QStringLiteral("Make the demo database"));
    EXPECT_TRUE(w.Lbl_NoDatabase->visibleRegion().boundingRect().height() > 0) << "not hidden under the tabs";

    QTest::mouseClick(w.Cmd_MakeDemoDatabase, Qt::LeftButton);
    EXPECT_TRUE(box.calls().isEmpty());
    EXPECT_TRUE(QFileInfo::exists(app.paths.databaseFolder() + QStringLiteral("DEMO/Main.db")));
    ASSERT_TRUE(app.db->isConnected());
    EXPECT_FALSE(w.Lbl_NoDatabase->isVisible());
    EXPECT_GT(w.standardSelection()->grid()->view()->model()->rowCount(), 0);
    EXPECT_EQ(app.db->customRowCount(), 3) << "the demo shop's own formulas, as mixora-demodb makes them";
}
