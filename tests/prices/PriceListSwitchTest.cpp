#include "labels/LabelFixture.h"

#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "prices/ui/Frm_Price.h"
#include "station/Permissions.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// A station whose start level may choose between the database's two price lists, see costs and
// change the data.
class PriceListSwitchTest : public LabelFixture
{
protected:
    void SetUp() override
    {
        LabelFixture::SetUp();
        const QString path = tmp.filePath(QStringLiteral("Login.db"));
        {
            LoginStore store;
            ASSERT_TRUE(store.open(path).ok);
            LoginLevel start = *store.level(store.startLevel());
            for (int right : {Permission::DoublePriceSelection, Permission::PriceCostSelection, Permission::ShowData})
                start.permissions.insert(right);
            ASSERT_TRUE(store.updateLevel(start).ok);
        }
        app.login = std::make_unique<LoginComponent>();
        ASSERT_TRUE(app.login->setDatabaseFile(path));
        ASSERT_TRUE(app.dbSettings->hasSecondPriceList());
    }
};

} // namespace

// The operator switches the sheet between the two lists; the list chosen stays the station's
// current one (the labels and the point-of-sale file price with it), and switching back gives
// the first sheet again.
TEST_F(PriceListSwitchTest, TheSheetFollowsTheChosenPriceList)
{
    Formula formula = firstFormula();
    Frm_Price window(app, formula);
    ASSERT_FALSE(window.Fra_Type->isHidden());
    ASSERT_TRUE(window.Opt_PriceType[0]->isChecked());
    const QString first = window.Text_Price->toPlainText();

    window.Opt_PriceType[1]->click();
    EXPECT_EQ(app.dbSettings->currentPriceList(), 1);
    const QString second = window.Text_Price->toPlainText();
    EXPECT_NE(second, first);

    window.Opt_PriceType[0]->click();
    EXPECT_EQ(app.dbSettings->currentPriceList(), 0);
    EXPECT_EQ(window.Text_Price->toPlainText(), first);

    app.dbSettings->setCurrentPriceList(1);
    Frm_Price again(app, formula);
    EXPECT_TRUE(again.Opt_PriceType[1]->isChecked()) << "the window opens on the current list";
    EXPECT_EQ(again.Text_Price->toPlainText(), second);
}

// The window as such a level opens it: the sheet kinds and the change button, a title naming
// the sheet kind, the lists by their names, numbered discounts, the formula's cans to choose
// from, and large text on a touch screen.
TEST_F(PriceListSwitchTest, TheWindowOffersWhatTheRightsAndSettingsAllow)
{
    app.config->NumberOfDiscounts = 2;
    app.config->UseTouchScreen = true;
    Formula formula = firstFormula();
    ASSERT_GT(formula.canCount(), 1);
    Frm_Price window(app, formula);
    EXPECT_FALSE(window.Cmd_Change->isHidden());
    EXPECT_TRUE(window.Cmd_Change->isEnabled());
    EXPECT_FALSE(window.Opt_Type[0]->isHidden());
    EXPECT_FALSE(window.Opt_Type[1]->isHidden());
    EXPECT_TRUE(window.Opt_Type[0]->isChecked());
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Prices - ") + window.Opt_Type[0]->text());
    EXPECT_EQ(window.Opt_PriceType[0]->text(), app.dbSettings->priceListName(1));
    EXPECT_EQ(window.Opt_PriceType[1]->text(), app.dbSettings->priceListName(2));
    EXPECT_NE(window.Opt_PriceType[0]->text(), window.Opt_PriceType[1]->text());
    ASSERT_EQ(window.BC_Discount.size(), 2);
    EXPECT_EQ(window.BC_Discount[0]->title(), QStringLiteral("Discount 1"));
    EXPECT_EQ(window.BC_Discount[1]->title(), QStringLiteral("Discount 2"));
    EXPECT_EQ(window.UT_Sconto[1]->minimum(), -100.0);
    EXPECT_EQ(window.UT_Sconto[1]->maximum(), 100.0);
    EXPECT_EQ(window.cbo_Cans->count(), formula.canCount());
    EXPECT_EQ(window.cbo_Cans->itemText(1), formula.cans().at(1).description);
    EXPECT_EQ(window.Text_Price->font().pointSize(), 18);

    Formula manual; // no can list of its own
    Frm_Price single(app, manual);
    EXPECT_FALSE(single.cbo_Cans->isEnabled());
}
