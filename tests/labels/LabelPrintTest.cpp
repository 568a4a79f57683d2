/*
 * Checks label printing from the layout file down to the dots on the page. A test writes a layout
 * with writeLayout(), loads a formula into a Class_Label and prints it, either straight onto a
 * picture or through a PictureBackend that keeps the pages; ink() and lineSpacing() then tell
 * where the text landed. The printing backend, the driver's label printer and the modal dialog
 * handler are shared by the whole process, so a test that sets one takes it away again. Tests that
 * need a station without a printer rely on that.
 */
#include "LabelFixture.h"

#include "station/Class_ParForm.h"
#include "labels/LabelDispenseNotice.h"
#include "labels/LabelLayouts.h"
#include "labels/LabelPrintBackend.h"
#include "labels/ui/Frm_Labels.h"
#include "labels/ui/LabelPrinter.h"
#include "labels/ui/PrintLabelCommand.h"
#include "outside/driver/DriverReport.h"
#include "support/ScriptedMessageBox.h"
#include "support/TestFiles.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QFile>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QSpinBox>

namespace {

// Prints onto pictures at screen resolution and answers custom information from a list.
class PictureBackend : public LabelPrintBackend
{
public:
    // Making the object installs it for the whole process and destroying it leaves no backend at
    // all, not the previous one, so a test keeps a single one alive while it prints.
    PictureBackend() { install(this); }
    ~PictureBackend() override { install(nullptr); }
    // The false returned here does not stop the printing: the custom information test still gets
    // its two pages.
    bool selectPrinter(const QString &name, int) override
    {
        selected << name;
        return false;
    }
    // The page is kept even when drawing fails, so an empty list of pages means that printing
    // never got this far.
    bool printPage(const PageDraw &draw) override
    {
        QImage page = blankPage();
        QPainter painter(&page);
        const bool ok = draw(painter, 1, 1, page.width());
        pages << page;
        return ok;
    }
    // An answer is given even when the list has run out: an empty text, not an empty optional. The
    // prepared answers are used up from the front.
    std::optional<QString> askText(const QString &prompt, const QString &) override
    {
        prompts << prompt;
        return answers.isEmpty() ? QString() : answers.takeFirst();
    }
    static QImage blankPage()
    {
        QImage page(600, 400, QImage::Format_RGB32);
        page.setDotsPerMeterX(3780); // 96 dpi, as the screen
        page.setDotsPerMeterY(3780);
        return page;
    }
    QList<QImage> pages;
    QStringList prompts;
    QStringList answers;
    QStringList selected;
};

// The box around the dark pixels inside a region; empty when there are none.
QRect ink(const QImage &image, QRect region = {})
{
    // Without a region the whole picture is searched. A given region has to lie inside the
    // picture, since pixel() is not valid outside it.
    if (region.isNull())
        region = image.rect();
    // The limits start inside out, so the first dark pixel sets all four of them. If none is
    // found, right stays at -1 and a null rectangle is returned.
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = region.top(); y <= region.bottom(); ++y) {
        for (int x = region.left(); x <= region.right(); ++x) {
            // Pure red counts as dark as well: qGray() gives 255 * 11 / 32 = 87, which is under
            // 100. A red logo in the region is therefore part of the box.
            if (qGray(image.pixel(x, y)) < 100) {
                left = qMin(left, x);
                top = qMin(top, y);
                right = qMax(right, x);
                bottom = qMax(bottom, y);
            }
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

class LabelPrint : public LabelFixture
{
protected:
    // Font metrics depend on the resolution of the device, so the spacing is measured on a page
    // like the one printed on. At 96 dpi 12 points are 16 dots.
    double lineSpacing(double points)
    {
        QImage page = PictureBackend::blankPage();
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(points);
        return QFontMetricsF(font, &page).lineSpacing();
    }
};

TEST_F(LabelPrint, TextLandsWhereTheLayoutPutsItAndALogoRowKeepsTheLine)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QDir().mkpath(layoutFolder() + QStringLiteral("Logo"));
    ASSERT_TRUE(logo.save(layoutFolder() + QStringLiteral("Logo/shop.png")));
    // Three rows: text, logo, text. They start 30 dots from the top and 50 from the left, and the
    // keys written below belong to the logo, the first item of row 2 (R2I1).
    writeLayout({{"DejaVu Sans", 12, {{0, "HELLO"}}}, {"DejaVu Sans", 12, {{13, ""}}}, {"DejaVu Sans", 12, {{0, "WORLD"}}}},
                30, 50);
    IniFile::write(layoutFolder() + QStringLiteral("StandardLabel.INI"), QStringLiteral("R2I1"),
                   QStringLiteral("LogoFileName"), QStringLiteral("shop.png"));
    for (const char *key : {"LogoWidth", "LogoHeight"})
        IniFile::write(layoutFolder() + QStringLiteral("StandardLabel.INI"), QStringLiteral("R2I1"),
                       QString::fromUtf8(key), QStringLiteral("40"));
    IniFile::write(layoutFolder() + QStringLiteral("StandardLabel.INI"), QStringLiteral("R2I1"),
                   QStringLiteral("LogoLocation"), QStringLiteral("2"));

    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    QImage page = PictureBackend::blankPage();
    ASSERT_TRUE(label.PrintLabel(page));

    const double line = lineSpacing(12);
    const QRect hello = ink(page, QRect(0, 0, 600, 30 + int(line)));
    ASSERT_FALSE(hello.isNull());
    EXPECT_NEAR(hello.left(), 50, 3);
    EXPECT_GE(hello.top(), 30);
    // The strip for the second line, though WORLD is the third row. The red logo may fall into it
    // too, but it stands at the right and does not move the left edge.
    const QRect world = ink(page, QRect(0, 30 + int(line) + 1, 600, int(line)));
    ASSERT_FALSE(world.isNull()) << "the logo row adds no line";
    EXPECT_NEAR(world.left(), 50, 3);
    // The right-placed logo: its right edge one left offset from the right side.
    const int logoTop = 30 + int(std::ceil(line));
    // With the page 600 wide and an offset of 50 the logo ends at 550: x = 530 lies on it and x =
    // 555 beyond it. Five dots down keeps clear of its upper edge.
    EXPECT_EQ(QColor(page.pixel(600 - 50 - 20, logoTop + 5)), QColor(Qt::red));
    EXPECT_NE(QColor(page.pixel(600 - 50 + 5, logoTop + 5)), QColor(Qt::red));
}

TEST_F(LabelPrint, FormulaLinesThenPriceAfterABlankAndATabColumn)
{
    // The first row prints one line for each colorant, with PRICE behind the last, so the second
    // row lands on the third line.
    writeLayout({{"DejaVu Sans", 10, {{9, ""}, {0, "PRICE"}}}, {"DejaVu Sans", 10, {{0, "A"}, {7, "20"}, {0, "B"}}}},
                10, 20);
    Formula formula = firstFormula();
    // The formula's own lines are replaced, so that the number of printed lines and their widths
    // are known.
    formula.editInCan().clearLines();
    formula.editInCan().addLine({1, QStringLiteral("K1"), 1.0, 1.0});
    formula.editInCan().addLine({2, QStringLiteral("W2"), 2.0, 2.0});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(formula, false));
    QImage page = PictureBackend::blankPage();
    ASSERT_TRUE(label.PrintLabel(page));

    const double line = lineSpacing(10);
    // The strips are separated by a dot or so, because the real line spacing is a fraction and is
    // cut to whole dots here.
    const QRect first = ink(page, QRect(0, 10, 600, int(line)));
    const QRect second = ink(page, QRect(0, 10 + int(line) + 1, 600, int(line) - 1));
    const QRect third = ink(page, QRect(0, 10 + 2 * int(line) + 2, 600, int(line) - 2));
    EXPECT_NEAR(first.left(), 20, 3);
    EXPECT_NEAR(second.left(), 20, 3);
    // "W2: 2.00 cc PRICE" is wider than "K1: 1.00 cc".
    EXPECT_GT(second.width(), first.width() + 20);

    QImage probe = PictureBackend::blankPage();
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSize(10);
    // Tab columns count from 1 at the left offset, in average character widths: column 20 begins
    // 19 widths to the right of dot 20.
    const double column = 20 + 19 * QFontMetricsF(font, &probe).averageCharWidth();
    const QRect b = ink(page, QRect(int(column) - 2, third.top(), 60, third.height()));
    ASSERT_FALSE(b.isNull());
    EXPECT_NEAR(b.left(), column, 3);
    // The strip runs from x = 40, behind the A, to 5 dots before the column, so neither letter
    // reaches into it.
    EXPECT_TRUE(ink(page, QRect(40, third.top(), int(column) - 45, third.height())).isNull()) << "nothing between";
}

TEST_F(LabelPrint, CustomInformationIsAskedForEachCopyAndThePrinterNamed)
{
    PictureBackend backend;
    backend.answers = {QStringLiteral("first"), QStringLiteral("second")};
    writeLayout({{"DejaVu Sans", 10, {{4, "Customer name?"}}}});
    // The blanks around the name are there on purpose: the backend has to be handed the trimmed
    // name.
    IniFile::write(layoutFolder() + QStringLiteral("StandardLabel.INI"), QStringLiteral("General"),
                   QStringLiteral("PrinterName"), QStringLiteral(" Shelf Printer "));
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), true));
    // With true passed to LoadFormula(), one requested copy gives two pages here, so the question
    // and the choice of printer both come twice.
    ASSERT_TRUE(PrintLabelCopies(label, 1));
    EXPECT_EQ(backend.prompts, (QStringList{QStringLiteral("Customer name?"), QStringLiteral("Customer name?")}));
    EXPECT_EQ(backend.pages.size(), 2);
    EXPECT_EQ(backend.selected, (QStringList{QStringLiteral("Shelf Printer"), QStringLiteral("Shelf Printer")}));
}

TEST_F(LabelPrint, PrintsToPdfAndFailsWithoutAPrinter)
{
    writeLayout({{"DejaVu Sans", 10, {{19, ""}, {0, "label"}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    // The same label object fails now and succeeds below, so the result depends on the installed
    // printer and not on the label.
    EXPECT_FALSE(label.PrintLabel()) << "no printer installed yet";

    installLabelPrinter();
    QPrinter &printer = LabelPrinter::instance().printer();
    const QString pdf = tmp.filePath(QStringLiteral("label.pdf"));
    // The printer is turned to a file before printing, so the test needs no real device.
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    EXPECT_TRUE(label.PrintLabel());
    EXPECT_TRUE(TestFiles::read(pdf).startsWith("%PDF"));
    EXPECT_GT(QFile(pdf).size(), 500);
    // The printer, the backend and the driver's label printer outlive this test. They are put
    // back, or a later test that expects no printer would find one.
    LabelPrinter::instance().resetTarget();
    LabelPrintBackend::install(nullptr);
    DriverPrintLabel::setPrinter(nullptr);
}

TEST_F(LabelPrint, PrintLabelCommandAsksForCopiesAndPrintsEach)
{
    PictureBackend backend;
    writeLayout({{"DejaVu Sans", 10, {{19, ""}}}});
    Formula formula = firstFormula();
    formula.setNumberOfCans(2);
    int proposed = 0;
    // The handler has to be set before the command runs, as it answers the dialog the command
    // opens. The cast to a reference throws if another dialog turns up.
    ModalSeam::setHandler([&](QDialog &dialog) {
        auto &copies = dynamic_cast<Frm_Labels &>(dialog);
        proposed = copies.ZorSpin1->value();
        copies.ZorSpin1->setValue(3);
        copies.Cmd_Ok->click();
        return int(QDialog::Accepted);
    });
    const qint64 start = clock.ticks();
    RunPrintLabelCommand(app, formula, nullptr);
    // Cleared before the test ends, because the handler refers to a local variable.
    ModalSeam::setHandler({});
    EXPECT_EQ(proposed, 2);
    // The 2 proposed comes from the formula, and the 3 entered is written back into it.
    EXPECT_EQ(formula.numberOfCans(), 3);
    EXPECT_EQ(backend.pages.size(), 3);
    // Each copy is followed by one pause, the last included: three copies move the test clock by
    // three pauses.
    EXPECT_EQ(clock.ticks() - start, 3 * LabelCopyPauseMs);
}

TEST_F(LabelPrint, PrintLabelCommandUndoPrintsNothing)
{
    PictureBackend backend;
    Formula formula = firstFormula();
    formula.setNumberOfCans(2);
    ModalSeam::setHandler([](QDialog &dialog) {
        dynamic_cast<Frm_Labels &>(dialog).Cmd_Undo->click();
        return int(QDialog::Rejected);
    });
    RunPrintLabelCommand(app, formula, nullptr);
    ModalSeam::setHandler({});
    // Undo leaves the number of cans as it was as well as printing nothing.
    EXPECT_EQ(formula.numberOfCans(), 2);
    EXPECT_TRUE(backend.pages.isEmpty());
}

TEST_F(LabelPrint, NoPrinterIsToldToTheOperator)
{
    // No backend is installed here, so the print fails, and the scripted box catches the message
    // meant for the operator.
    ScriptedMessageBox box;
    writeLayout({{"DejaVu Sans", 10, {{19, ""}}}});
    Formula formula = firstFormula();
    ModalSeam::setHandler([](QDialog &dialog) {
        dynamic_cast<Frm_Labels &>(dialog).Cmd_Ok->click();
        return int(QDialog::Accepted);
    });
    RunPrintLabelCommand(app, formula, nullptr);
    ModalSeam::setHandler({});
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_TRUE(box.calls().first().text.contains(QStringLiteral("printer"))) << box.calls().first().text.toStdString();
}

TEST_F(LabelPrint, DriverHookPrintsTheHandedRowsWithTheCanReport)
{
    PictureBackend backend;
    writeLayout({{"DejaVu Sans", 10, {{30, ""}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    DriverPrintLabel queue;
    queue.AutoPrintMode = DriverPrintLabel::AfterEachCan;
    // Rows are numbered from 1, so the loop includes Count().
    for (int r = 1; r <= label.Count(); ++r)
        queue.Add(QVariant::fromValue(label.Item(r)));
    DriverReport report;
    DriverReportCan can;
    DriverReportLine line;
    line.cComponent.Code = QStringLiteral("K1");
    line.QuantityCC = 1;
    can.append(line);
    report.append(can);
    DriverLabelPrinterImpl hook;
    // Can 1 is the only can in the report.
    EXPECT_TRUE(hook.printCanLabels(queue, 1, report));
    ASSERT_EQ(backend.pages.size(), 1);
    EXPECT_FALSE(ink(backend.pages.first()).isNull());

    // A queue may hold single rows, as above, or one whole label. Both go through the same call,
    // and the second adds one page to the first.
    DriverPrintLabel whole; // the dispense road hands the whole layout
    whole.AutoPrintMode = DriverPrintLabel::AfterEachCan;
    whole.Add(QVariant::fromValue(label));
    EXPECT_TRUE(hook.printCanLabels(whole, 1, report));
    EXPECT_EQ(backend.pages.size(), 2);
}

TEST_F(LabelPrint, ShippedLayoutsPrintTheDemoFormula)
{
    ASSERT_EQ(seedDefaultLayouts(QStringLiteral(MIXORA_SOURCE_DIR "/data"), app.paths.MainPath), 4);
    ASSERT_TRUE(QFile::exists(layoutFolder() + QStringLiteral("Logo/MixoraLogo.png")));
    for (const char *name : {"StandardLabel.INI", "SmallCanLabel.INI", "LargePailLabel.INI"}) {
        // The configured name decides which layout is loaded, so it is set before the label is
        // made.
        app.config->LayoutNameStd = QString::fromLatin1(name);
        Formula formula = firstFormula();
        Class_Label label(context());
        ASSERT_TRUE(label.LoadFormula(formula, false)) << name;
        QImage page = PictureBackend::blankPage();
        ASSERT_TRUE(label.PrintLabel(page)) << name << ": a logo that does not load fails the label";
        const QRect all = ink(page);
        // The expected margins come from the label itself, because each shipped layout brings its
        // own.
        EXPECT_NEAR(all.left(), label.LeftOffset, 3) << name;
        EXPECT_GE(all.top(), label.TopOffset) << name;
        EXPECT_GT(all.height(), 80) << name;
        // With the variable set, its value is put in front of the file name to save the pages for
        // viewing: "/tmp/" gives /tmp/StandardLabel.INI.png.
        if (!qEnvironmentVariableIsEmpty("MIXORA_LABEL_PICTURE"))
            page.save(qEnvironmentVariable("MIXORA_LABEL_PICTURE") + QString::fromLatin1(name) + QStringLiteral(".png"));
    }
}

// A picture that does not load fails the whole label: nothing on the page, no page printed.
TEST_F(LabelPrint, AMissingLogoPrintsNothingOfTheLabel)
{
    writeLayout({{"DejaVu Sans", 12, {{0, "Before the logo"}}}, {"DejaVu Sans", 12, {{13, ""}}}, {"DejaVu Sans", 12, {{0, "After"}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    // The name is changed in the loaded label, not in the layout file, so loading succeeds and
    // only printing can fail.
    label.Item(2).Info(1).logo.FileName = QStringLiteral("gone.png");
    QImage page = PictureBackend::blankPage();
    // Filled with white first, so that any ink found would come from the label. The text row
    // before the logo must not show either.
    page.fill(Qt::white);
    EXPECT_FALSE(label.PrintLabel(page));
    EXPECT_TRUE(ink(page).isNull()) << "no half label";

    PictureBackend backend;
    EXPECT_FALSE(label.PrintLabel());
    // The backend keeps even pages whose drawing fails, so an empty list shows that the label was
    // turned down before a page was begun.
    EXPECT_TRUE(backend.pages.isEmpty()) << "no print job for a label that fails";
}

TEST(LabelLayoutSeed, CopiesMissingLayoutsOnly)
{
    QTemporaryDir tmp;
    const QString program = tmp.filePath(QStringLiteral("bin"));
    const QString main = tmp.filePath(QStringLiteral("MAIN"));
    QDir().mkpath(program + QStringLiteral("/Layout"));
    QDir().mkpath(main + QStringLiteral("/Layout"));
    TestFiles::write(program + QStringLiteral("/Layout/StandardLabel.INI"), "[General]\r\nNRows=0\r\n");
    // The custom layout is in both folders with different content, so an overwritten file would
    // show.
    TestFiles::write(program + QStringLiteral("/Layout/CustomLabel.INI"), "[General]\r\nNRows=0\r\n");
    TestFiles::write(main + QStringLiteral("/Layout/CustomLabel.INI"), "shop's own");
    // The result counts the files copied: only the standard layout was missing. A second run finds
    // both in place and gives 0.
    EXPECT_EQ(seedDefaultLayouts(program, main), 1);
    EXPECT_EQ(TestFiles::read(main + QStringLiteral("/Layout/CustomLabel.INI")), QByteArray("shop's own"));
    EXPECT_TRUE(QFile::exists(main + QStringLiteral("/Layout/StandardLabel.INI")));
    EXPECT_EQ(seedDefaultLayouts(program, main), 0);
}

} // namespace

TEST_F(LabelPrint, LabelsThatFailDuringADispenseAreToldOncePerDispense)
{
    ScriptedMessageBox box;
    writeLayout({{"DejaVu Sans", 10, {{19, ""}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    EXPECT_FALSE(PrintLabelCopies(label, 2)) << "no printer";
    EXPECT_TRUE(box.calls().isEmpty()) << "outside a dispense the caller tells";
    // Each pass is one dispense, lasting as long as its notice object. Two prints fail in each,
    // yet the box count grows by one: 1 after the first pass, 2 after the second.
    for (int dispense = 1; dispense <= 2; ++dispense) {
        const LabelDispenseNotice notice;
        EXPECT_FALSE(PrintLabelCopies(label, 3));
        EXPECT_FALSE(PrintLabelCopies(label, 1));
        EXPECT_EQ(box.calls().size(), dispense);
    }
    EXPECT_EQ(box.calls().last().text,
              QStringLiteral("A label could not be printed (no printer or a printer error). The dispense goes on."));
}

// A logo left, centred or right on the label, by its location.
TEST_F(LabelPrint, ALogoLandsLeftCentredOrRightByItsLocation)
{
    QImage logo(40, 20, QImage::Format_RGB32);
    logo.fill(Qt::red);
    QDir().mkpath(layoutFolder() + QStringLiteral("Logo"));
    ASSERT_TRUE(logo.save(layoutFolder() + QStringLiteral("Logo/shop.png")));
    const QString file = layoutFolder() + QStringLiteral("StandardLabel.INI");
    // Left is the offset itself, 50. Centred is (600 - 40) / 2 = 280 and ignores the offset. Right
    // is 600 - 50 - 40 = 510.
    const struct
    {
        int location;
        int left; // of the logo's 40 dots, on a page 600 wide with a left offset of 50
    } cases[] = {{0, 50}, {1, 280}, {2, 510}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        writeLayout({{"DejaVu Sans", 12, {{13, ""}}}}, 30, 50);
        IniFile::write(file, QStringLiteral("R1I1"), QStringLiteral("LogoFileName"), QStringLiteral("shop.png"));
        for (const char *key : {"LogoWidth", "LogoHeight"})
            IniFile::write(file, QStringLiteral("R1I1"), QString::fromUtf8(key), QStringLiteral("40"));
        IniFile::write(file, QStringLiteral("R1I1"), QStringLiteral("LogoLocation"), QString::number(c.location));
        Class_Label label(context());
        ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
        QImage page = PictureBackend::blankPage();
        ASSERT_TRUE(label.PrintLabel(page));
        int first = -1, last = -1;
        // Row 40 is 10 dots below the top offset of 30 and so crosses the logo. The first and last
        // red dots are its edges: 510 and 549 when it stands at the right.
        for (int x = 0; x < page.width(); ++x) {
            if (QColor(page.pixel(x, 40)) == QColor(Qt::red)) {
                first = first < 0 ? x : first;
                last = x;
            }
        }
        EXPECT_NEAR(first, c.left, 1);
        EXPECT_NEAR(last, c.left + 39, 1);
    }
}

// A row's own font: bold darkens the same text, and the text under a barcode follows a row
// size below its usual 9 points.
TEST_F(LabelPrint, ARowsBoldAndTheSizeOfTheTextUnderItsBarcodeShow)
{
    const QString file = layoutFolder() + QStringLiteral("StandardLabel.INI");
    // Prints one text in the given font and returns the number of dark dots and the box around the
    // ink. The layout is written anew for each call, then the bold key is added to it.
    const auto inkOf = [&](const char *font, int size, bool bold) {
        writeLayout({{font, size, {{0, "LABEL 1234"}}}}, 10, 20);
        IniFile::write(file, QStringLiteral("R1"), QStringLiteral("FontBold"), bold ? QStringLiteral("-1") : QStringLiteral("0"));
        Class_Label label(context());
        EXPECT_TRUE(label.LoadFormula(firstFormula(), false));
        QImage page = PictureBackend::blankPage();
        EXPECT_TRUE(label.PrintLabel(page));
        qint64 dark = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                dark += qGray(page.pixel(x, y)) < 128;
        return std::pair{dark, ink(page)};
    };
    // Bold has to be over a tenth darker: if the plain text has 1000 dark dots, it needs more than
    // 1100.
    EXPECT_GT(inkOf("DejaVu Sans", 12, true).first, inkOf("DejaVu Sans", 12, false).first * 11 / 10);
    // Size 5 lies below the usual 9 points, so the text under the bars shrinks with it; size 20
    // lies above and keeps the 9.
    const QRect small = inkOf("IDAutomationHC39M", 5, false).second;
    const QRect usual = inkOf("IDAutomationHC39M", 20, false).second;
    ASSERT_FALSE(small.isNull());
    // The bars are as tall either way; the text below them is not.
    EXPECT_LT(small.height(), usual.height());
}

// A picture that cannot be painted on is no preview of the label.
TEST_F(LabelPrint, APreviewThatCannotBePaintedIsRefused)
{
    writeLayout({{"DejaVu Sans", 12, {{0, "HELLO"}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    // A null picture has no dots at all, while the indexed one below has a size and colours but a
    // format QPainter cannot paint on. Both must be refused with false.
    QImage none;
    EXPECT_FALSE(label.PrintLabel(none));
    QImage indexed(60, 40, QImage::Format_Indexed8);
    indexed.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    EXPECT_FALSE(label.PrintLabel(indexed));
}

// A station without a printing layer (a runner): a layout that names its printer chooses
// nothing and prints nothing, and the station goes on.
TEST_F(LabelPrint, APrinterNameWithoutAPrintingLayerChoosesNothing)
{
    // Fails if an earlier test left its backend installed, in which case the checks below would
    // prove nothing.
    ASSERT_EQ(LabelPrintBackend::installed(), nullptr);
    writeLayout({{"DejaVu Sans", 12, {{0, "HELLO"}}}});
    Class_Label label(context());
    ASSERT_TRUE(label.LoadFormula(firstFormula(), false));
    label.PrinterName = QStringLiteral("Shop label printer");
    // Has to get by without a backend to hand the name to.
    label.SetPrinter();
    EXPECT_FALSE(label.PrintLabel());
}
