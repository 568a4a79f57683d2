/*
 * Opens windows of a running station in a given language and checks them as laid out and painted.
 * Each test starts its own ScreenStation, opens a window by its catalogue name, lets the screen
 * settle and only then reads labels, positions or pixels.
 */
#include "ScreenStation.h"
#include "WindowCatalog.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/GridRoles.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CustomFormulaSel.h"
#include "support/ScriptedMessageBox.h"

#include <QBrush>
#include <QComboBox>
#include <QHeaderView>
#include <QTableView>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The manual editor's list of bases says what it chooses, in the station's language.
TEST(Captions, TheManualEditorsBaseListHasItsCaption)
{
    // Declared before the station, so it exists while the station starts and until after it is
    // gone.
    ScriptedMessageBox box;
    ScreenStation station(QStringLiteral("Spanish"), false);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    std::unique_ptr<QWidget> editor = openWindow(station, "Frm_Modify");
    ASSERT_TRUE(editor);
    editor->show();
    ScreenStation::settle();
    const auto *caption = editor->findChild<QLabel *>(QStringLiteral("Lbl_Base"));
    ASSERT_TRUE(caption);
    EXPECT_TRUE(caption->isVisibleTo(editor.get()));
    EXPECT_EQ(caption->text(), QStringLiteral("Base"));
    // The buddy ties the label to the list, so a shortcut in the caption moves the focus there.
    EXPECT_EQ(caption->buddy(), editor->findChild<QComboBox *>(QStringLiteral("Cbo_Base")));
}

// The custom tab at 1366x768: every column of the shop's formulas is in view, each caption
// whole, and the colour swatch comes first, painted in the formula's colour.
TEST(Captions, TheCustomGridShowsEveryColumnAndItsSwatchOnTheSmallScreen)
{
    ScriptedMessageBox box;
    ScreenStation station(QStringLiteral("Italian"), false);
    ASSERT_TRUE(station.ready()) << station.error().toStdString();
    std::unique_ptr<QWidget> window = openWindow(station, "Frm_Main-Custom");
    auto *main = qobject_cast<Frm_Main *>(window.get());
    ASSERT_TRUE(main);
    // A maximised or full-screen window would not keep the size asked for next.
    main->setWindowState(Qt::WindowNoState);
    main->resize(1366, 768);
    ScreenStation::settle();
    QTableView *view = main->customSelection()->grid()->view();
    const QAbstractItemModel *model = view->model();
    // The swatch is checked on row 1, so two rows are needed.
    ASSERT_GE(model->rowCount(), 2);
    const int room = view->viewport()->width();
    int swatch = -1;
    for (int c = 0; c < model->columnCount(); ++c) {
        SCOPED_TRACE(model->headerData(c, Qt::Horizontal).toString().toStdString());
        const int left = view->horizontalHeader()->sectionViewportPosition(c);
        // A negative position would mean the grid is scrolled and the column starts left of the
        // view.
        EXPECT_GE(left, 0);
        EXPECT_LE(left + view->columnWidth(c), room + 2) << "beyond the grid's right edge (" << room << " px)";
        if (model->headerData(c, Qt::Horizontal, GridRoles::SwatchColumn).toBool())
            swatch = c;
    }
    ASSERT_GE(swatch, 0);
    // The visual index is the place on screen, which can differ from the model's column number.
    EXPECT_EQ(view->horizontalHeader()->visualIndex(swatch), 0);
    const QColor colour = model->index(1, swatch).data(Qt::BackgroundRole).value<QBrush>().color();
    const QRect cell = view->visualRect(model->index(1, swatch));
    // Compares a painted pixel with the model's colour, so a delegate that ignores the background
    // role would fail here.
    EXPECT_EQ(view->viewport()->grab().toImage().pixelColor(cell.center()), colour);
}

} // namespace
