// The colorant editor's K and S curves: the chosen colorant's, in the base chosen from those it
// is calibrated in.

#include "MainWindowFixture.h"

#include "outside/formula_db/FormulaDbOptics.h"
#include "outside/formula_db/ui/ComponentEditor.h"
#include "outside/formula_db/ui/OpticsCurves.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSqlDatabase>
#include <QTableWidget>

namespace {

using ColorantCurvesTest = MainWindowFixture;

// Reads the optics straight from the main database and holds the editor to them: the list of
// bases, the text of the chosen one and the points of both curves, then the empty state of a new
// colorant.
TEST_F(ColorantCurvesTest, TheChosenColorantsCurvesAreDrawnInTheChosenBase)
{
    FormulaDbOptics::Data data;
    QString error;
    QSqlDatabase main = QSqlDatabase::database(app.db->mainConnectionName());
    ASSERT_TRUE(FormulaDbOptics::read(main, &data, &error)) << error.toStdString();

    ComponentEditor editor(*app.db);
    const QList<FormulaDb::Colorant> colorants = app.db->colorants();
    ASSERT_GE(colorants.size(), 3);
    // Serves both as grid row and as index into colorants(), so the grid must list them in that
    // order; the size check above keeps index 2 valid.
    const int row = 2;
    editor.Grd_Items->setCurrentCell(row, 0);
    const QList<FormulaDbOptics::Entry> expected = FormulaDbOptics::curvesOf(data, colorants.at(row).code);
    // With two bases index 1 exists, and choosing it tests that the curves follow the box instead
    // of staying on its first entry.
    ASSERT_GE(expected.size(), 2);
    ASSERT_EQ(editor.Curves->Cbo_Base->count(), expected.size());
    editor.Curves->Cbo_Base->setCurrentIndex(1);
    EXPECT_EQ(editor.Curves->Cbo_Base->currentText(), expected.at(1).product + QStringLiteral(" / ") + expected.at(1).base);
    const QList<QPointF> k = editor.Curves->kPoints();
    const QList<QPointF> s = editor.Curves->sPoints();
    ASSERT_EQ(k.size(), Colour::SpectrumBands);
    ASSERT_EQ(s.size(), Colour::SpectrumBands);
    EXPECT_EQ(k.first().x(), 400.0);
    EXPECT_EQ(k.last().x(), 700.0);
    for (int band = 0; band < Colour::SpectrumBands; ++band) {
        EXPECT_DOUBLE_EQ(k.at(band).y(), expected.at(1).optics.k[band]) << band;
        EXPECT_DOUBLE_EQ(s.at(band).y(), expected.at(1).optics.s[band]) << band;
    }
    // The test never shows the editor, so isVisible() would be false whatever the label's state;
    // isVisibleTo() tells whether it would appear with the editor open.
    EXPECT_FALSE(editor.Curves->Lbl_NoData->isVisibleTo(&editor));

    // A colorant just added has no calibration yet.
    editor.Cmd_Add->click();
    editor.Grd_Items->setCurrentCell(editor.Grd_Items->rowCount() - 1, 0);
    EXPECT_TRUE(editor.Curves->kPoints().isEmpty());
    EXPECT_EQ(editor.Curves->Cbo_Base->count(), 0);
    EXPECT_TRUE(editor.Curves->Lbl_NoData->isVisibleTo(&editor));
}

} // namespace
