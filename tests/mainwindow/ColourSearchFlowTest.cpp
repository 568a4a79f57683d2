// "FIND BY COLOUR": reached beside the tabs under the advanced search's right, the formula
// chosen lands in its can panel as its own grid would put it there, and the last colour
// searched is offered again.

#include "MainWindowFixture.h"

#include "mainwindow/ui/Frm_Main.h"
#include "outside/colour/ColourScience.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_ColourSel.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/login/LoginComponent.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "station/Permissions.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace {

class ColourSearchFlowTest : public MainWindowFixture
{
protected:
    void TearDown() override
    {
        ModalSeam::setHandler({});
        MainWindowFixture::TearDown();
    }
    // Searches for text and takes the first answer with OK; records what the window offered.
    void answerWith(const QString &text, int kind = ZOR_ColourSel::KindHex)
    {
        ModalSeam::setHandler([this, text, kind](QDialog &dialog) {
            auto *window = qobject_cast<ZOR_ColourSel *>(&dialog);
            if (!window)
                return int(QDialog::Rejected);
            ++opened;
            offered = window->colourText()->text();
            window->kindChoice()->setCurrentIndex(kind);
            window->colourText()->setText(text);
            if (!window->runSearch() || window->hits().isEmpty())
                return int(QDialog::Rejected);
            first = window->hits().first();
            window->grid()->selectRow(0);
            window->okButton()->click();
            return window->result();
        });
    }
    int opened = 0;
    QString offered;
    FormulaDb::ColourHit first;
};

TEST_F(ColourSearchFlowTest, TheCommandFollowsTheAdvancedSearchRight)
{
    Frm_Main w(app);
    w.ApplyRights();
    EXPECT_EQ(w.colourButton()->isVisibleTo(&w), app.login->hasPermission(Permission::UseAdvancedSearch));
    if (!app.login->hasPermission(Permission::UseAdvancedSearch)) {
        answerWith(QStringLiteral("#808080"));
        w.findByColour();
        EXPECT_EQ(opened, 0);
    }
    loginAsAdministrator(w);
    ASSERT_TRUE(app.login->hasPermission(Permission::UseAdvancedSearch));
    EXPECT_TRUE(w.colourButton()->isVisibleTo(&w));
    EXPECT_EQ(w.colourButton()->text(), QStringLiteral("FIND BY COLOUR"));
    w.requestQuit();
}

TEST_F(ColourSearchFlowTest, TheChosenFormulaGoesToTheStandardPanelAsFromItsGrid)
{
    Frm_Main w(app);
    loginAsAdministrator(w);
    // A formula's swatch typed in: that formula, or one nearer still to the swatch (the swatch
    // is the screen colour nearest to the formula's own), comes first.
    const FormulaDb::ColourHit some = app.db->colourSearch({55, 10, 20}, 1).at(0);
    const QString hex = FormulaDb::toQColor(some.color).name().toUpper();
    w.selectTab(2);
    answerWith(hex);
    w.colourButton()->click();
    ASSERT_EQ(opened, 1);
    EXPECT_LE(first.deltaE, Colour::deltaE00(Colour::labFromOle(some.color), some.lab) + 1e-9);
    EXPECT_LT(first.deltaE, 1.0);
    EXPECT_EQ(w.selectedTab(), 1);
    ASSERT_TRUE(w.standardPanel()->hasFormula());
    EXPECT_FALSE(w.standardPanel()->isHidden());
    EXPECT_EQ(w.standardSelection()->currentFormula().id(), first.formulaId);
    EXPECT_EQ(w.dispenseSource(false), 0);
    ASSERT_TRUE(w.PrepareCurrentFormula(true, false));
    EXPECT_EQ(w.currentFormula().id(), first.formulaId);

    // The next opening offers the colour searched last.
    answerWith(QStringLiteral("L*=52.31 a*=-3.10 b*=18.45"), ZOR_ColourSel::KindLabD50);
    w.findByColour();
    EXPECT_EQ(offered, hex);
    EXPECT_NEAR(first.deltaE, Colour::deltaE00({52.31, -3.10, 18.45}, first.lab), 1e-9);
    w.requestQuit();
}

TEST_F(ColourSearchFlowTest, ACustomFormulaGoesToTheCustomPanel)
{
    Frm_Main w(app);
    loginAsAdministrator(w);
    // A standard formula found by its colour is the custom one's start.
    const FormulaDb::ColourHit some = app.db->colourSearch({55, 10, 20}, 1).at(0);
    answerWith(FormulaDb::toQColor(some.color).name());
    w.findByColour();
    ASSERT_TRUE(w.standardPanel()->hasFormula());
    Formula custom = w.standardPanel()->currentFormula();
    custom.addKey(QStringLiteral("Garden gate"));
    custom.setColor(0x010203);
    bool saved = false;
    ASSERT_TRUE(custom.saveAsCustom(*app.db, false, &saved));

    answerWith(QStringLiteral("#030201"));
    w.findByColour();
    EXPECT_TRUE(first.custom);
    EXPECT_EQ(first.formulaId, custom.id());
    EXPECT_EQ(w.selectedTab(), 2);
    ASSERT_TRUE(w.customPanel()->hasFormula());
    EXPECT_FALSE(w.customPanel()->isHidden());
    ASSERT_TRUE(w.PrepareCurrentFormula(true, false));
    EXPECT_EQ(w.currentFormula().id(), custom.id());
    w.requestQuit();
}

} // namespace
