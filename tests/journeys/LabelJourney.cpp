/*
 * Takes the program from choosing a colour to a printed label, then checks that the layout
 * editor's preview carries the same text. The colour is picked and dosed first, because the label
 * is compared with the formula and customer of that dose. Each dialog's handler is given to
 * whenOpened before the click or trigger that brings the dialog up. Both PDFs are read back as
 * lines of text, so the two labels are compared by their words.
 */
#include "Journey.h"

#include "editor/ui/Frm_Customer.h"
#include "labels/ui/Frm_Labels.h"
#include "labels/ui/Frm_Layout.h"
#include "labels/ui/Frm_Preview.h"
#include "mainwindow/ui/Frm_Main.h"
#include "outside/formula_db/ui/SelectionGrid.h"
#include "outside/formula_db/ui/ZOR_CanFormula.h"
#include "outside/formula_db/ui/ZOR_FormulaSel.h"
#include "settings/Class_Config.h"
#include "support/PdfReadBack.h"
#include "support/TestFiles.h"

#include <QCheckBox>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>

namespace {

class Label : public Journey
{
protected:
    QTemporaryDir out;
};

// The operator doses a colour for a customer and prints its label to a PDF file: the label
// says which colour (code and name), for whom, and in which can; the layout editor's preview
// says the same.
TEST_F(Label, DosedColoursLabelNamesColourCustomerAndCan)
{
    app.config->ManageCustomer = true;
    Frm_Main &w = startProgram();
    ZOR_FormulaSel *selection = w.standardSelection();
    pick(selection->grid(), 0);
    // Looked up only after the first pick, on the grid as that pick leaves it; a negative row
    // stops the test before it is picked.
    const int collection = rowWithText(selection->grid(), QStringLiteral("Ocean Blues"));
    ASSERT_GE(collection, 0);
    pick(selection->grid(), collection);
    pick(selection->grid(), 1);
    step(QStringLiteral("colour-chosen"));
    const Formula formula = w.standardPanel()->currentFormula();
    ASSERT_GT(formula.id(), 0);

    whenOpened<Frm_Customer>([&](Frm_Customer &dialog) {
        dialog.Txt_Customer->clear();
        type(dialog.Txt_Customer, QStringLiteral("Rossi Decorators"));
        dialog.Check_Keep->setChecked(true);
        step(QStringLiteral("customer-typed"));
        dialog.Cmd_Ok->click();
        return dialog.result();
    });
    click(w.standardPanel()->doseButton());
    step(QStringLiteral("dosed"));
    ASSERT_FALSE(todaysRecords().isEmpty());

    const QString pdf = out.filePath(QStringLiteral("label.pdf"));
    whenOpened<Frm_Labels>([&](Frm_Labels &dialog) {
        EXPECT_EQ(dialog.ZorSpin1->value(), 1);
        dialog.Cmd_Ok->click();
        return int(QDialog::Accepted);
    });
    whenOpened<QPrintDialog>([&](QPrintDialog &dialog) {
        // QPrinter turns to PDF output when the file name ends in .pdf, so no real printer is
        // needed. The name has to be set before the dialog is accepted and printing starts.
        dialog.printer()->setOutputFileName(pdf);
        return int(QDialog::Accepted);
    });
    click(w.rightButton(2)); // PRINT LABEL
    step(QStringLiteral("label-printed"));

    const PdfReadBack::Document read = PdfReadBack::read(pdf);
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    ASSERT_EQ(read.pages.size(), 1);
    const PdfReadBack::Page &page = read.pages.first();
    const QStringList lines = page.lineTexts();
    const QString all = lines.join(QStringLiteral(" | "));
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.first(), formula.code() + QLatin1Char(' ') + formula.description()) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Customer: Rossi Decorators"))) << all.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("Collection: Ocean Blues"))) << all.toStdString();
    const QString can = QStringLiteral("Can: ") + formula.inCan().can().description;
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const QString &line) { return line.endsWith(can); }))
        << can.toStdString() << " in " << all.toStdString();
    // The streamed text is evaluated only when the check fails, so first() is not called on an
    // empty list.
    EXPECT_TRUE(page.outside().isEmpty()) << page.outside().first().text.toStdString() << " runs off the page";
    EXPECT_TRUE(messageTexts().isEmpty()) << messageTexts().join(QStringLiteral(" | ")).toStdString();

    // The layout editor, opened from the menu, previews this colour's label: saved from the
    // preview as PDF it reads as the printed one (the clock's line aside, a second later).
    const QString previewed = out.filePath(QStringLiteral("previewed.pdf"));
    // Three handlers for dialogs that open one from another: the editor's preview click brings up
    // Frm_Preview, whose PDF click brings up the file dialog. All three must be waiting before the
    // menu action is triggered.
    whenOpened<Frm_Layout>([&](Frm_Layout &editor) {
        editor.Cbo_File->setCurrentIndex(editor.Cbo_File->findText(QStringLiteral("StandardLabel.INI")));
        click(editor.Cmd_Preview);
        editor.Cmd_Undo->click();
        return int(QDialog::Rejected);
    });
    whenOpened<Frm_Preview>([&](Frm_Preview &preview) {
        click(preview.Cmd_Pdf);
        return int(QDialog::Accepted);
    });
    whenOpened<QFileDialog>([&](QFileDialog &picker) {
        // fileNameEdit is an object name inside Qt's own file dialog. A null is reported with
        // EXPECT_TRUE, because ASSERT_TRUE returns no value and cannot stand in a lambda that
        // returns int.
        auto *name = picker.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
        EXPECT_TRUE(name);
        if (!name)
            return int(QDialog::Rejected);
        name->clear();
        type(name, previewed);
        return int(QDialog::Accepted);
    });
    w.menuAction(QStringLiteral("MnuStdLabel"))->trigger();
    step(QStringLiteral("layout-previewed"));
    const PdfReadBack::Document preview = PdfReadBack::read(previewed);
    ASSERT_TRUE(preview.ok()) << preview.error.toStdString();
    // Takes the list by value, so the printed lines stay whole. From the lines A, "Job: 10:15" and
    // B it returns A and B; their order still counts in the comparison.
    const auto withoutClock = [](QStringList lines) {
        lines.removeIf([](const QString &line) { return line.contains(QStringLiteral("Job:")); });
        return lines;
    };
    EXPECT_EQ(withoutClock(preview.pages.first().lineTexts()), withoutClock(lines));

    // The temporary directory goes with the fixture, so the picture is put outside it to outlast
    // the test.
    const QString shown = QDir(TestFiles::binDir()).absoluteFilePath(QStringLiteral("../journeys/printouts"));
    QDir().mkpath(shown);
    // With -singlefile pdftoppm writes one image, label.png, without a page number in its name.
    // QProcess::execute returns a negative value if the tool cannot start or crashes, so a missing
    // pdftoppm fails here too.
    EXPECT_EQ(QProcess::execute(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"),
                                                             QStringLiteral("-singlefile"), pdf, shown + QStringLiteral("/label")}), 0);
}

} // namespace
