/*
 * Prices a colour with a discount, sends the price sheet to PDF by two routes, the preview's PDF
 * button and the print dialog, and reads both files back. The text shown in the price window is
 * the reference: its lines with an amount are collected while the window is open and then looked
 * for in each printout. Handlers for the price window, the preview, the file picker and the print
 * dialog are all registered before the one click that starts the chain, and they pass their
 * findings out through local variables of the test. Currency and discount settings are put in the
 * configuration before the program starts. The pdftoppm tool has to be installed, as each PDF is
 * also turned into a picture.
 */
#include "Journey.h"

#include "labels/ui/Frm_Preview.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/utilities/Clock.h"
#include "prices/ui/Frm_Price.h"
#include "settings/Class_Config.h"
#include "support/PdfReadBack.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextLayout>

namespace {

class PriceSheet : public Journey
{
protected:
    // Each sheet line with an amount as the paper should show it: "label amount".
    static QStringList amountLines(const QString &sheet)
    {
        // A line counts only if exactly two cells remain after trimming and dropping the empty
        // ones: "Net", an empty cell and " 12.50 €" give "Net 12.50 €", while a heading with a
        // single cell is left out.
        QStringList lines;
        for (const QString &line : sheet.split(QLatin1Char('\n'))) {
            QStringList cells;
            for (const QString &cell : line.split(QLatin1Char('\t')))
                if (!cell.trimmed().isEmpty())
                    cells << cell.trimmed();
            if (cells.size() == 2)
                lines << cells.join(QLatin1Char(' '));
        }
        return lines;
    }

    // Where on screen each amount of the sheet starts: one column.
    static QList<double> amountColumns(QPlainTextEdit *box)
    {
        QList<double> columns;
        for (QTextBlock block = box->document()->begin(); block.isValid(); block = block.next()) {
            // The last tab is the one in front of the amount, however many tabs align the line.
            const int tab = int(block.text().lastIndexOf(QLatin1Char('\t')));
            // Skipped are lines without a tab (-1), lines with nothing before it (0), lines with
            // nothing after it, and blocks not laid out yet, which have no line to measure.
            if (tab <= 0 || block.text().mid(tab + 1).trimmed().isEmpty() || !block.layout() || block.layout()->lineCount() == 0)
                continue;
            // The position is that of the first character after the tab, measured within the
            // block's layout, so values from different blocks can be compared.
            columns << block.layout()->lineAt(0).cursorToX(tab + 1);
        }
        return columns;
    }

    void expectPrintout(const QString &pdf, const QStringList &expectedLines, const QString &title, const QString &can)
    {
        // Names the file in every failure below, as the same checks run for both PDFs. An ASSERT
        // here ends only this call, so the other file is still checked.
        SCOPED_TRACE(QFileInfo(pdf).fileName().toStdString());
        const PdfReadBack::Document read = PdfReadBack::read(pdf);
        ASSERT_TRUE(read.ok()) << read.error.toStdString();
        ASSERT_EQ(read.pages.size(), 1);
        const PdfReadBack::Page &page = read.pages.first();
        const QStringList lines = page.lineTexts();
        // The whole line must match, so a label and its amount have to stand on the same printed
        // line, in that order.
        for (const QString &expected : expectedLines)
            EXPECT_TRUE(lines.contains(expected))
                << "\"" << expected.toStdString() << "\" is not a line of the printout: " << lines.join(QStringLiteral(" | ")).toStdString();
        // The text after << is evaluated only when the check fails, so first() is not called on an
        // empty list.
        EXPECT_TRUE(page.outside().isEmpty()) << page.outside().first().text.toStdString() << " runs off the page";
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.first(), title);
        EXPECT_TRUE(lines.contains(QStringLiteral("Can: ") + can));
        // The day comes from the program's own clock, so the check holds when that clock is set to
        // another day than the computer's.
        EXPECT_TRUE(lines.contains(QStringLiteral("Date: ") + QLocale().toString(Clock::instance().today(), QLocale::ShortFormat)));
        EXPECT_TRUE(page.text.contains(QStringLiteral("€"))) << "the currency of the settings";

        // For a person to look at, as a printer would show it.
        const QString shown = QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../journeys/printouts"));
        // pdftoppm does not create folders, so the target folder has to exist first.
        QDir().mkpath(shown);
        const QString base = shown + QStringLiteral("/price-sheet-") + QFileInfo(pdf).baseName();
        // With -singlefile no page number is added, so saved.pdf becomes price-sheet-saved.png. A
        // tool that cannot be started gives a negative code and fails the check too.
        EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("80"),
                                                                 QStringLiteral("-singlefile"), pdf, base}), 0);
    }

    // Removed with its contents when the test ends; the pictures go to another folder and stay.
    QTemporaryDir out;
};

// The operator prices a colour, looks at the sheet, saves it as PDF from the preview and prints
// it to a PDF file: both files carry every amount beside its label, inside the page, under a
// header that says what was priced, in the shop's currency.
TEST_F(PriceSheet, SheetSavedAndPrintedAsPdfCarriesEveryAmountBesideItsLabel)
{
    // Set before startProgram() so that the windows are built with these values.
    app.config->IsCustomCurrency = true;
    app.config->CurrencySymbol = QStringLiteral("€");
    app.config->CurrencyDecimalPlaces = 2;
    app.config->NumberOfDiscounts = 1;
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    // The picks go down one level at a time in the same grid: the first row, then the collection,
    // then the second row inside it.
    pick(selection->grid(), 0);
    const int collection = rowWithText(selection->grid(), QStringLiteral("Ocean Blues"));
    ASSERT_GE(collection, 0);
    pick(selection->grid(), collection);
    pick(selection->grid(), 1);
    step(QStringLiteral("colour-chosen"));
    const Formula formula = w.standardPanel()->currentFormula();
    ASSERT_GT(formula.id(), 0);

    const QString saved = out.filePath(QStringLiteral("saved.pdf"));
    const QString printed = out.filePath(QStringLiteral("printed.pdf"));
    QString sheet;
    QString offered;
    QList<double> columns;
    whenOpened<Frm_Price>([&](Frm_Price &window) {
        // The discount goes in before the text is read, so the reference sheet already includes
        // it.
        window.UT_Sconto.first()->setValue(5);
        step(QStringLiteral("discount-given"));
        sheet = window.Text_Price->toPlainText();
        columns = amountColumns(window.Text_Price);
        click(window.Cmd_Preview);
        click(window.Cmd_Print);
        window.Cmd_Undo->click();
        return int(QDialog::Rejected);
    });
    whenOpened<Frm_Preview>([&](Frm_Preview &preview) {
        click(preview.Cmd_Pdf);
        return int(QDialog::Accepted);
    });
    whenOpened<QFileDialog>([&](QFileDialog &picker) {
        offered = picker.selectedFiles().value(0);
        // The operator types where the file goes over the offered name.
        auto *name = picker.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        // ASSERT_TRUE returns without a value and would not compile in a lambda that returns int,
        // hence the check followed by a return of its own.
        EXPECT_TRUE(name);
        if (!name)
            return int(QDialog::Rejected);
        name->clear();
        type(name, saved);
        step(QStringLiteral("file-named"));
        return int(QDialog::Accepted);
    });
    whenOpened<QPrintDialog>([&](QPrintDialog &dialog) {
        // The .pdf suffix makes QPrinter write a PDF file instead of sending the job to a printer.
        dialog.printer()->setOutputFileName(printed);
        return int(QDialog::Accepted);
    });
    click(w.rightButton(3)); // PRICE
    step(QStringLiteral("sheet-closed"));

    EXPECT_EQ(QFileInfo(offered).fileName(), formula.title() + QStringLiteral(" - Prices.pdf"));
    EXPECT_TRUE(QFileInfo(QFileInfo(offered).path()).isDir()) << offered.toStdString();
    // Also guards the first() used in the loop.
    ASSERT_GE(columns.size(), 4);
    for (double x : columns)
        EXPECT_DOUBLE_EQ(x, columns.first()) << "the amounts on screen stand in one column";
    const QStringList expected = amountLines(sheet);
    ASSERT_GE(expected.size(), 4) << sheet.toStdString();
    EXPECT_TRUE(sheet.contains(QStringLiteral("€")));
    expectPrintout(saved, expected, formula.title(), formula.inCan().can().description);
    expectPrintout(printed, expected, formula.title(), formula.inCan().can().description);
    // Neither route may have raised a message along the way.
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QStringLiteral(" | ")).toStdString();
}

} // namespace
