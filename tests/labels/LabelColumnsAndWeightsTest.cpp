#include "LabelFixture.h"

#include "labels/LabelPrintBackend.h"
#include "outside/driver/DriverReport.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLocale>

namespace {

QImage screenPage()
{
    QImage page(600, 400, QImage::Format_RGB32);
    page.setDotsPerMeterX(3780); // 96 dpi, as the screen
    page.setDotsPerMeterY(3780);
    return page;
}

// Whether any dark pixel lies inside the region.
bool inked(const QImage &image, const QRect &region)
{
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                return true;
    return false;
}

// The operator's answer to the label's custom information question.
class AnsweringBackend : public LabelPrintBackend
{
public:
    AnsweringBackend() { install(this); }
    ~AnsweringBackend() override { install(nullptr); }
    bool selectPrinter(const QString &, int) override { return false; }
    bool printPage(const PageDraw &) override { return false; }
    std::optional<QString> askText(const QString &, const QString &) override { return answer; }
    QString answer;
};

using LabelColumnsAndWeights = LabelFixture;

} // namespace

// A text already past the tab's column: what follows the tab goes to that column on the next
// line, as on a typewriter, instead of printing over the text.
TEST_F(LabelColumnsAndWeights, ATabBehindTheTextMovesToItsColumnOnTheNextLine)
{
    writeLayout({{"DejaVu Sans", 10, {{0, "A TEXT LONGER THAN THE COLUMN"}, {7, "5"}, {0, "B"}}}}, 10, 20);
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    QImage page = screenPage();
    ASSERT_TRUE(label.PrintLabel(page));

    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const QFontMetricsF metrics(font, &page);
    const int line = int(metrics.lineSpacing());
    const int column = int(20 + 4 * metrics.averageCharWidth());
    // The second line holds only "B", at the column.
    EXPECT_TRUE(inked(page, QRect(column - 1, 10 + line + 1, 12, line - 2)));
    EXPECT_FALSE(inked(page, QRect(0, 10 + line + 1, column - 2, line - 2)));
    EXPECT_FALSE(inked(page, QRect(column + 14, 10 + line + 1, 600 - column - 14, line - 2)));
}

// The dosing report on a label gives each colorant in the unit the station shows colorants in:
// grams are the poured volume times the colorant's specific weight.
TEST_F(LabelColumnsAndWeights, TheDosingReportIsInTheColorantUnitAlsoByWeight)
{
    QLocale::setDefault(QLocale::c());
    int grams = 0;
    for (int id = 1; id <= 20 && !grams; ++id)
        if (app.dbSettings->unit(id).isWeight)
            grams = id;
    ASSERT_NE(grams, 0) << "the demo database has a weight unit";
    app.config->UnitIDComponents = grams;
    writeLayout({{"DejaVu Sans", 10, {{30, ""}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));

    DriverReport report;
    DriverReportCan can;
    DriverReportLine poured;
    poured.cComponent.Code = QStringLiteral("K1");
    poured.cComponent.SpecificWeight = 1.5;
    poured.QuantityCC = 2;
    can.append(poured);
    report.append(can);
    label.LoadReportOnLabel(report, 1);

    const FormulaDb::Unit unit = app.dbSettings->unit(grams);
    const QString symbol = unit.symbol.isEmpty() ? QString() : QStringLiteral(" ") + unit.symbol;
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QStringLiteral("K1: ") + QString::number(3.0, 'f', unit.decimals) + symbol);
}

// The operator's answer prints where the item stands, on the line of the text before it.
TEST_F(LabelColumnsAndWeights, CustomInformationPrintsOnItsLineAfterTheTextBeforeIt)
{
    AnsweringBackend backend;
    writeLayout({{"DejaVu Sans", 10, {{0, "AAAA"}, {4, "Name?"}}}}, 10, 20);
    QImage page = screenPage();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    const QFontMetricsF metrics(font, &page);
    const int line = int(metrics.lineSpacing());
    const int afterText = int(20 + metrics.horizontalAdvance(QStringLiteral("AAAA")) + 2);
    const QRect firstLine(0, 10, 600, line - 1);
    const QRect rest(0, 10 + line + 1, 600, 400 - 10 - line - 1);
    for (const QString &answer : {QString(), QStringLiteral("BBBBBBBB")}) {
        SCOPED_TRACE(answer.toStdString());
        backend.answer = answer;
        Class_Label label(context());
        ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
        page.fill(Qt::white);
        ASSERT_TRUE(label.PrintLabel(page));
        EXPECT_FALSE(inked(page, rest));
        EXPECT_EQ(inked(page, QRect(afterText, firstLine.top(), 600 - afterText, firstLine.height())), !answer.isEmpty());
    }
}

// A can the dosing report does not hold leaves the label's report as it was.
TEST_F(LabelColumnsAndWeights, ACanBeyondTheReportLeavesTheLabelAsItWas)
{
    QLocale::setDefault(QLocale::c());
    writeLayout({{"DejaVu Sans", 10, {{30, ""}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    DriverReport report;
    DriverReportCan can;
    DriverReportLine poured;
    poured.cComponent.Code = QStringLiteral("K1");
    poured.QuantityCC = 2;
    can.append(poured);
    report.append(can);
    label.LoadReportOnLabel(report, 1);
    const QString first = label.Item(1).Info(1).PrintText;
    ASSERT_TRUE(first.startsWith(QStringLiteral("K1: ")));
    label.LoadReportOnLabel(report, 2);
    EXPECT_EQ(label.Item(1).Info(1).PrintText, first);
    label.LoadReportOnLabel(report, 0);
    EXPECT_EQ(label.Item(1).Info(1).PrintText, first);
}

// The date and the time items print the moment of printing, each its own, in the locale's
// short form.
TEST_F(LabelColumnsAndWeights, DateAndTimeItemsPrintTheMomentOfPrinting)
{
    QLocale::setDefault(QLocale::c());
    writeLayout({{"DejaVu Sans", 10, {{1, ""}, {17, ""}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    clock.setNow(QDateTime(QDate(2024, 7, 2), QTime(16, 45, 0)));
    QImage page = screenPage();
    ASSERT_TRUE(label.PrintLabel(page));
    EXPECT_EQ(label.Item(1).Info(1).PrintText, QLocale().toString(QDate(2024, 7, 2), QLocale::ShortFormat));
    EXPECT_EQ(label.Item(1).Info(2).PrintText, QLocale().toString(QTime(16, 45, 0), QLocale::ShortFormat));
}
