#include "labels/LabelFixture.h"

#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "prices/ui/Frm_Price.h"
#include "station/Permissions.h"

#include <QGroupBox>
#include <QPlainTextEdit>
#include <QRadioButton>

namespace {

// A station whose start level may choose between the database's two price lists.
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
            start.permissions.insert(Permission::DoublePriceSelection);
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
