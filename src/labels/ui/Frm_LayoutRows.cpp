// The row, item slot and button work of the layout editor.
#include "labels/ui/Frm_Layout.h"

#include "labels/LabelFormat.h"
#include "labels/ui/Frm_BarcodeSettings.h"
#include "labels/ui/Frm_LogoSettings.h"
#include "labels/ui/Frm_Preview.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QLabel>
#include <QListWidget>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>

// Carries one row of the current layout between its Class_Label and the editor's boxes, and does
// the work behind the font, logo, printer, preview, test print and save buttons. showRow picks the
// row (m_row counts from 1, 0 means none) and fills the boxes; slotsChanged and rowFontChanged
// write them back into the layout in memory, and save hands the result to m_editor. While the
// boxes are being filled m_showing is true, which makes the change handlers return early:
// otherwise a half-filled set of boxes could overwrite the row being shown.
void Frm_Layout::showRow(int row)
{
    Class_Label *layout = current();
    m_row = layout && row >= 1 && row <= layout->Count() ? row : 0;
    m_showing = true;
    for (QWidget *w : std::initializer_list<QWidget *>{Text_FontName, UT_Size, Check_Bold, Cmd_Font})
        w->setEnabled(m_row > 0);
    std::array<LayoutEditor::Slot, LayoutEditor::Slots> slots{};
    // With no row to show the entries stay at -1, so no item position of the row shown before
    // lingers.
    m_slotItems.fill(-1);
    if (m_row > 0) {
        const LabelRow &r = layout->Item(m_row);
        Text_FontName->setText(r.FontName);
        // A row without a positive size shows 9. The row itself keeps its value until
        // rowFontChanged runs, which writes all three font fields, so 9 then becomes its real
        // size.
        UT_Size->setValue(r.FontSize > 0 ? double(r.FontSize) : 9.0);
        Check_Bold->setChecked(r.FontBold);
        slots = m_editor.slotsOf(r);
        m_slotItems = LayoutEditor::slotItemsOf(r);
    }
    for (int i = 0; i < LayoutEditor::Slots; ++i) {
        Cbo_Info[i]->setEnabled(m_row > 0);
        Cbo_Info[i]->setEditText(slots[size_t(i)].boxText);
        Text_Custom[i]->setText(slots[size_t(i)].customText);
        Spin_Tab[i]->setValue(slots[size_t(i)].tab);
        // No box shows the logo settings, so they are kept in m_logos, where readSlots picks them
        // up again.
        m_logos[size_t(i)] = slots[size_t(i)].logo;
        // Must follow setEditText, because the kind of the item is worked out from the text in the
        // box.
        showSlotControls(i);
    }
    m_showing = false;
    showFontNote();
}

void Frm_Layout::showFontNote()
{
    const QString font = Text_FontName->Text().trimmed();
    QString note;
    // The barcode test comes first, so a barcode font that is not installed gets the barcode note
    // and not the one about a similar font.
    if (m_row > 0 && IsBarcodeFont(font))
        note = Translate(27061, QStringLiteral("Barcode font: the framed texts of this row print as barcode symbols."));
    else if (m_row > 0 && !font.isEmpty() && !QFontDatabase::families().contains(font, Qt::CaseInsensitive))
        note = Translate(27060, QStringLiteral("This font is not installed: a similar one prints instead."));
    Lbl_FontNote->setText(note);
}

void Frm_Layout::showSlotControls(int slot)
{
    // Only the kind of the item is wanted here, so the other two arguments stay blank. Text that
    // matches no entry gives kind -1.
    const std::optional<LabelInfo> item = m_editor.entries().itemFor(Cbo_Info[slot]->currentText(), QString(), 0);
    const qint32 kind = item ? item->eInfo : -1;
    Text_Custom[slot]->setVisible(kind == LabelKind::CustomInformation);
    Spin_Tab[slot]->setVisible(kind == LabelKind::Tab);
    cmd_Logo[slot]->setVisible(kind == LabelKind::Logo);
}

// Reads every slot in full, including controls that showSlotControls has hidden; which of the
// values count is left to applySlots.
std::array<LayoutEditor::Slot, LayoutEditor::Slots> Frm_Layout::readSlots() const
{
    std::array<LayoutEditor::Slot, LayoutEditor::Slots> slots;
    for (int i = 0; i < LayoutEditor::Slots; ++i) {
        slots[size_t(i)].boxText = Cbo_Info[i]->currentText();
        slots[size_t(i)].customText = Text_Custom[i]->Text();
        slots[size_t(i)].tab = Spin_Tab[i]->value();
        slots[size_t(i)].logo = m_logos[size_t(i)];
    }
    return slots;
}

void Frm_Layout::slotsChanged()
{
    Class_Label *layout = current();
    if (m_showing || !layout || m_row == 0)
        return;
    // All slots are applied together, with the item positions showRow took from this same row;
    // m_row and m_slotItems therefore have to change together.
    m_editor.applySlots(layout->Item(m_row), readSlots(), m_slotItems);
}

void Frm_Layout::rowFontChanged()
{
    Class_Label *layout = current();
    if (m_showing || !layout || m_row == 0)
        return;
    LabelRow &row = layout->Item(m_row);
    row.FontName = Text_FontName->Text();
    row.FontSize = float(UT_Size->value());
    row.FontBold = Check_Bold->isChecked();
    // The note depends on the font name, so it is worked out again after each change.
    showFontNote();
}

void Frm_Layout::layoutFieldsChanged()
{
    Class_Label *layout = current();
    if (m_showing || !layout)
        return;
    layout->LayoutName = Text_Description->Text();
    layout->TopOffset = UT_TopOffset->value();
    layout->LeftOffset = UT_LeftOffset->value();
}

void Frm_Layout::rowCountChanged(int rows)
{
    Class_Label *layout = current();
    if (m_showing || !layout)
        return;
    LayoutEditor::setRowCount(*layout, rows, defaultFont());
    // Listed only after the count is set, so that the list is built from the new rows.
    listRows();
}

void Frm_Layout::choosePrinter()
{
    Class_Label *layout = current();
    if (!layout)
        return;
    // A printer object of its own: the choice is stored in the layout by name and orientation, and
    // the program's shared printer stays as it is.
    QPrinter printer;
    if (!layout->PrinterName.isEmpty())
        printer.setPrinterName(layout->PrinterName);
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    layout->PrinterName = printer.printerName();
    // 2 means landscape and 1 portrait, the coding that LabelPrinter::selectPrinter and
    // pageLayoutFor read.
    layout->PrinterOrientation = printer.pageLayout().orientation() == QPageLayout::Landscape ? 2 : 1;
    Text_Printer->setText(layout->PrinterName.isEmpty() ? Translate(575, QStringLiteral("System default printer"))
                                                        : layout->PrinterName);
}

// Only the name is cleared. The stored orientation stays, but pageLayoutFor does not use it while
// the name is empty.
void Frm_Layout::resetPrinter()
{
    if (Class_Label *layout = current())
        layout->PrinterName.clear();
    Text_Printer->setText(Translate(575, QStringLiteral("System default printer")));
}

void Frm_Layout::editBarcode()
{
    if (Class_Label *layout = current()) {
        Frm_BarcodeSettings dialog(layout->BarcodeSettings, this);
        ModalSeam::exec(dialog);
    }
}

void Frm_Layout::chooseFont()
{
    if (m_row == 0)
        return;
    QFont font(Text_FontName->Text());
    font.setPointSizeF(UT_Size->value());
    font.setBold(Check_Bold->isChecked());
    QFontDialog dialog(font, this);
    dialog.setObjectName(QStringLiteral("FontDialog"));
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    const QFont chosen = dialog.selectedFont();
    Text_FontName->setText(chosen.family());
    // pointSizeF() is -1 for a font whose size is set in pixels; the size already in the box is
    // kept then.
    UT_Size->setValue(chosen.pointSizeF() > 0 ? chosen.pointSizeF() : UT_Size->value());
    Check_Bold->setChecked(chosen.bold());
    // Stores the three boxes in the row directly, without relying on signals from the setters
    // above.
    rowFontChanged();
}

void Frm_Layout::editLogo(int slot)
{
    if (m_row == 0)
        return;
    Frm_LogoSettings dialog(LabelContext::fromApplication(m_app).mainPath, m_logos[size_t(slot)], this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    // The dialog worked on a copy, so a cancel leaves m_logos as it was. After an accept
    // slotsChanged carries the new settings into the row by way of readSlots.
    m_logos[size_t(slot)] = dialog.settings();
    slotsChanged();
}

void Frm_Layout::preview()
{
    Class_Label *layout = current();
    if (!layout)
        return;
    m_editor.fillTexts(*layout);
    // A missing picture fails the whole label; say which before showing the empty page.
    QStringList missing;
    for (int r = 1; r <= layout->Count(); ++r) {
        for (const LabelInfo &item : layout->Item(r).infos) {
            // "Logo/" is joined on directly, so layoutFolder() has to end with a separator: "L/"
            // and "a.png" give "L/Logo/a.png".
            if (item.eInfo == LabelKind::Logo && !QFileInfo::exists(layout->layoutFolder() + QStringLiteral("Logo/") + item.logo.FileName))
                missing << LayoutEditor::rowCaption(r) + QStringLiteral(": ") + item.logo.FileName;
        }
    }
    // This only informs: the preview opens afterwards all the same.
    if (!missing.isEmpty())
        ShowMessage(Translate(27062, QStringLiteral("These logo pictures are missing:")) + QLatin1Char('\n') + missing.join(QLatin1Char('\n')),
                    MsgStyle::Exclamation, Translate(27020, QStringLiteral("Label layout")));
    // The drawing function holds the bare layout pointer, so the layout must outlive the window;
    // it does as long as nothing removes it while the window runs modally below. The page is that
    // of the layout's own printer, looked up without switching the shared one.
    Frm_Preview window(layout->LayoutName, [layout](QPainter &painter, double ux, double uy, double width) {
        return layout->drawLabel(painter, ux, uy, width);
    }, LabelPrinter::instance().pageLayoutFor(layout->PrinterName, layout->PrinterOrientation), this);
    ModalSeam::exec(window);
}

void Frm_Layout::testPrint()
{
    Class_Label *layout = current();
    if (!layout)
        return;
    m_editor.fillTexts(*layout);
    layout->UseRTF = false;
    if (!layout->PrintLabel()) {
        // The printers are looked up only after a failure, to tell a missing printer from a print
        // that went wrong.
        const QString text = LabelPrinter::hasPrinters()
            ? Translate(9601, QStringLiteral("The label could not be printed."))
            : Translate(9600, QStringLiteral("No printer is installed: the label cannot be printed."));
        ShowMessage(text, MsgStyle::Exclamation, Translate(191, QStringLiteral("Print label")));
    }
}

bool Frm_Layout::save()
{
    // A count still being typed when Save is pressed is the count the operator sees.
    Spin_Rows->interpretText();
    QString error;
    if (!m_editor.save(Cbo_AutoPrintMode->currentIndex(), m_index, &error)) {
        // The window stays open so that nothing typed is lost.
        ShowMessage(Translate(27044, QStringLiteral("These layout files could not be saved:")) + QLatin1Char('\n') + error,
                    MsgStyle::Critical, Translate(27020, QStringLiteral("Label layout")));
        return false;
    }
    // Reached only when the editor reported success, so an accepted dialog means the layouts were
    // saved.
    accept();
    return true;
}
