#include "labels/LabelFixture.h"

#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/login/LoginComponent.h"
#include "outside/login/LoginStore.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "prices/ui/Frm_Price.h"
#include "station/Permissions.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

// What the price window offers follows the level's rights and the database's price settings.
class PriceWindowOffers : public LabelFixture
{
protected:
    void TearDown() override
    {
        ModalSeam::setHandler({});
        LabelFixture::TearDown();
    }

    // The station's start level gets exactly these of the price window's rights.
    void grant(const QSet<int> &rights)
    {
        const QString path = tmp.filePath(QStringLiteral("Login%1.db").arg(++m_logins));
        {
            LoginStore store;
            ASSERT_TRUE(store.open(path).ok);
            LoginLevel start = *store.level(store.startLevel());
            for (int right : {Permission::ShowData, Permission::PriceCostSelection, Permission::DoublePriceSelection})
                start.permissions.remove(right);
            start.permissions.unite(rights);
            ASSERT_TRUE(store.updateLevel(start).ok);
        }
        app.login = std::make_unique<LoginComponent>();
        ASSERT_TRUE(app.login->setDatabaseFile(path));
    }

private:
    int m_logins = 0;
};

} // namespace

// Price or cost is offered only when the cost differs from the price: some VAT or a gain on the
// base or on the colorants; and only to a level with the right.
TEST_F(PriceWindowOffers, CostIsOfferedOnlyWhenSomethingIsAddedToIt)
{
    struct Row
    {
        const char *what;
        double vat, gainBase, gainColorants;
        bool right, offered;
    };
    const Row rows[] = {
        {"nothing added", 0, 0, 0, true, false},
        {"VAT", 20, 0, 0, true, true},
        {"a gain on the base", 0, 15, 0, true, true},
        {"a gain on the colorants", 0, 0, 15, true, true},
        {"all, without the right", 20, 15, 15, false, false},
    };
    Formula formula = firstFormula();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        grant(row.right ? QSet<int>{Permission::PriceCostSelection} : QSet<int>{});
        app.dbSettings->setVatPercent(row.vat);
        app.dbSettings->setPriceGains(row.gainBase, row.gainColorants);
        Frm_Price window(app, formula);
        EXPECT_EQ(!window.Opt_Type[0]->isHidden(), row.offered);
        EXPECT_EQ(!window.Opt_Type[1]->isHidden(), row.offered);
        EXPECT_EQ(window.windowTitle().contains(window.Opt_Type[0]->text()), row.offered);
    }
}

// "Change" is there and usable only for a level that may see the data, and never on the GST
// sheet, which has its own prices.
TEST_F(PriceWindowOffers, ChangeNeedsTheDataRightAndIsNotOnTheGstSheet)
{
    Formula formula = firstFormula();
    for (const bool right : {true, false}) {
        SCOPED_TRACE(right ? "with the right" : "without the right");
        grant(right ? QSet<int>{Permission::ShowData} : QSet<int>{});
        Frm_Price window(app, formula);
        EXPECT_EQ(!window.Cmd_Change->isHidden(), right);
        EXPECT_EQ(window.Cmd_Change->isEnabled(), right);
    }
    grant({Permission::ShowData});
    app.dbSettings->setPriceSheetKind(1);
    Frm_Price gst(app, formula);
    EXPECT_TRUE(gst.Cmd_Change->isHidden());
}

// The can list opens on the can the formula has chosen, not on the first.
TEST_F(PriceWindowOffers, TheCanListOpensOnTheFormulasCan)
{
    Formula formula = firstFormula();
    ASSERT_GT(formula.canCount(), 1);
    formula.selectCan(2);
    Frm_Price window(app, formula);
    EXPECT_EQ(window.cbo_Cans->currentIndex(), 1);
    EXPECT_EQ(window.cbo_Cans->currentText(), formula.cans().at(1).description);
}

// Each discount is a percentage with two decimals in its own box of the discount frame; on a
// touch screen the sheet is large and plain (the GST sheet too), wide enough for its lines at
// that size, and touching a discount opens the keypad, which a mouse-driven station never sees.
TEST_F(PriceWindowOffers, DiscountsAndTheSheetOnATouchScreen)
{
    int opened = 0;
    ModalSeam::setHandler([&](QDialog &dialog) {
        opened += qobject_cast<Frm_Keypad *>(&dialog) != nullptr;
        return int(QDialog::Rejected);
    });
    app.config->NumberOfDiscounts = 2;
    Formula formula = firstFormula();
    int plainWidth = 0;
    {
        Frm_Price plain(app, formula);
        plainWidth = plain.Text_Price->minimumWidth();
        plain.show();
        QTest::mouseClick(plain.UT_Sconto[1], Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(opened, 0);
    }
    app.config->UseTouchScreen = true;
    Frm_Price window(app, formula);
    ASSERT_EQ(window.UT_Sconto.size(), 2);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        QDoubleSpinBox *field = window.UT_Sconto[i];
        EXPECT_EQ(field->decimals(), 2);
        EXPECT_EQ(field->suffix(), QStringLiteral(" %"));
        EXPECT_EQ(field->parentWidget(), window.BC_Discount[i]);
        EXPECT_TRUE(window.BC_Discount[i]->isVisibleTo(&window));
        EXPECT_TRUE(window.Fra_Discount->isAncestorOf(window.BC_Discount[i]));
        EXPECT_GE(window.Fra_Discount->layout()->indexOf(window.BC_Discount[i]), 0);
    }
    EXPECT_EQ(window.Text_Price->font().pointSize(), 18);
    EXPECT_FALSE(window.Text_Price->font().bold());
    EXPECT_GT(window.Text_Price->minimumWidth(), plainWidth);

    window.show();
    QTest::mouseClick(window.UT_Sconto[1], Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(opened, 1);
    window.hide();

    app.dbSettings->setPriceSheetKind(1);
    Frm_Price gst(app, formula);
    EXPECT_EQ(gst.Text_Price->font().pointSize(), 18);
    EXPECT_FALSE(gst.Text_Price->font().bold());
}
