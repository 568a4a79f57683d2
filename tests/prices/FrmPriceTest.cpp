/*
 * Builds the price window on the fixture's application and a local formula, then checks which
 * controls are hidden and what the sheet text says. Settings are written before the window is
 * constructed, since the tests expect it to reflect them from the start. Where a dialog would wait
 * for a user, a ModalSeam handler answers instead; it stays installed after the call, so the test
 * clears it.
 */
#include "labels/LabelFixture.h"

#include "labels/ui/Frm_Preview.h"
#include "labels/ui/LabelPrinter.h"
#include "prices/ui/Frm_Price.h"
#include "support/TestFiles.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>

namespace {

using FrmPrice = LabelFixture;

TEST_F(FrmPrice, DiscountFieldsFollowTheSettingAndFeedTheSheet)
{
    app.config->NumberOfDiscounts = 3;
    Formula formula = firstFormula();
    Frm_Price window(app, formula);
    ASSERT_EQ(window.UT_Sconto.size(), 3);
    // isHidden() reports the widget's own hidden state, so it can be checked although the window
    // is never shown; isVisible() would be false throughout.
    EXPECT_FALSE(window.Fra_Discount->isHidden());
    window.UT_Sconto[0]->setValue(10);
    // The middle field stays at zero: two discount lines are expected from three fields, and the
    // highlight follows the non-zero ones.
    window.UT_Sconto[2]->setValue(10);
    const QString text = window.Text_Price->toPlainText();
    EXPECT_EQ(text.count(QStringLiteral("- 10%")), 2);
    EXPECT_TRUE(window.UT_Sconto[0]->property("highlight").toBool());
    EXPECT_FALSE(window.UT_Sconto[1]->property("highlight").toBool());

    app.config->NumberOfDiscounts = 0;
    Frm_Price none(app, formula);
    EXPECT_TRUE(none.UT_Sconto.isEmpty());
    EXPECT_TRUE(none.Fra_Discount->isHidden());
}

TEST_F(FrmPrice, CanChoiceChangesTheCallersFormula)
{
    Formula formula = firstFormula();
    // The test switches to a second can, so a formula with a single can would make it meaningless.
    ASSERT_GT(formula.canCount(), 1);
    Frm_Price window(app, formula);
    EXPECT_TRUE(window.cbo_Cans->isEnabled());
    EXPECT_EQ(window.cbo_Cans->count(), formula.canCount());
    EXPECT_EQ(window.cbo_Cans->currentIndex(), 0);
    const QString before = window.Text_Price->toPlainText();
    window.cbo_Cans->setCurrentIndex(1);
    // Qt sends activated() for a user's choice and not for setCurrentIndex(), so the test has to
    // emit it by hand.
    Q_EMIT window.cbo_Cans->activated(1);
    // The box counts from 0 and the formula's cans from 1, so index 1 is can 2. The window works
    // on the caller's object, which is why the change shows here.
    EXPECT_EQ(formula.selectedCan(), 2);
    EXPECT_NE(window.Text_Price->toPlainText(), before);
}

TEST_F(FrmPrice, WithoutRightsOnlyPricesShowAndTheListIsTheFirst)
{
    // Starts on another list so that the 0 expected below can only come from the window resetting
    // it.
    app.dbSettings->setCurrentPriceList(1);
    Formula formula = firstFormula();
    Frm_Price window(app, formula);
    EXPECT_TRUE(window.Opt_Type[0]->isHidden());
    EXPECT_TRUE(window.Fra_Type->isHidden());
    EXPECT_TRUE(window.Cmd_Change->isHidden());
    EXPECT_EQ(app.dbSettings->currentPriceList(), 0);
    EXPECT_TRUE(window.Opt_PriceType[0]->isChecked());
}

TEST_F(FrmPrice, GstSheetKindHidesDiscountsAndChange)
{
    app.config->NumberOfDiscounts = 2;
    // Two discounts are configured, so it is the sheet kind that has to hide their frame.
    app.dbSettings->setPriceSheetKind(1);
    Formula formula = firstFormula();
    Frm_Price window(app, formula);
    EXPECT_TRUE(window.Fra_Discount->isHidden());
    EXPECT_TRUE(window.Cmd_Change->isHidden());
    EXPECT_TRUE(window.Text_Price->toPlainText().startsWith(QStringLiteral(" Kestrel Coatings")));
    EXPECT_TRUE(window.Text_Price->font().bold());
}

TEST_F(FrmPrice, PriceCommandOpensTheSheetModally)
{
    Formula formula = firstFormula();
    QString caption;
    ModalSeam::setHandler([&](QDialog &dialog) {
        caption = dialog.windowTitle();
        // The reference cast throws if a different dialog arrives, so the test cannot pass on the
        // wrong window.
        dynamic_cast<Frm_Price &>(dialog).Cmd_Undo->click();
        return int(QDialog::Rejected);
    });
    RunPriceCommand(app, formula, nullptr);
    ModalSeam::setHandler({});
    EXPECT_EQ(caption, QStringLiteral("Prices"));
}

TEST_F(FrmPrice, SheetPrintsThroughTheDialogToPdfAndPreviewsAsPrinted)
{
    installLabelPrinter();
    Formula formula = firstFormula();
    Frm_Price window(app, formula);
    const QString pdf = tmp.filePath(QStringLiteral("sheet.pdf"));
    QImage previewed;
    ModalSeam::setHandler([&](QDialog &dialog) {
        if (auto *print = qobject_cast<QPrintDialog *>(&dialog)) {
            // Qt writes a PDF when the output file name ends in .pdf, so no real printer is
            // needed.
            print->printer()->setOutputFileName(pdf);
            return int(QDialog::Accepted);
        }
        if (auto *preview = qobject_cast<Frm_Preview *>(&dialog)) {
            preview->redraw();
            previewed = preview->picture();
        }
        return int(QDialog::Rejected);
    });
    window.Cmd_Print->click();
    window.Cmd_Preview->click();
    ModalSeam::setHandler({});
    // The print target and backends are shared beyond this test. They are put back before the
    // assertions because a failed ASSERT leaves the function at once.
    LabelPrinter::instance().resetTarget();
    LabelPrintBackend::install(nullptr);
    DriverPrintLabel::setPrinter(nullptr);
    EXPECT_TRUE(TestFiles::read(pdf).startsWith("%PDF"));
    ASSERT_FALSE(previewed.isNull());
    // Counts pixels darker than mid-grey in the top 100 rows; a blank white page would give 0.
    int dark = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < previewed.width(); ++x)
            dark += qGray(previewed.pixel(x, y)) < 128;
    EXPECT_GT(dark, 50) << "the sheet's first lines are drawn";
}

} // namespace
