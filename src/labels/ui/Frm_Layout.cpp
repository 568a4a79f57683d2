/*
 * Runs the dialog in which label layouts are edited: it creates the controls, fills them from the
 * LayoutEditor in m_editor and passes the operator's actions back to it. Control starts in the
 * constructor, which builds, connects, loads the folder and calls chooseFile; from there
 * showLayout fills the file's fields and listRows its rows, down to showRow. Adding, copying,
 * deleting and picking a file end in chooseFile too. m_index is the file shown and must match both
 * the editor's list and Cbo_File; m_showing is up while the code, not the operator, sets the
 * controls.
 */
#include "labels/ui/Frm_Layout.h"

#include "station/Class_ParForm.h"
#include "station/Application.h"
#include "labels/ui/LabelPrinter.h"
#include "outside/dictionary/Dictionary.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include <QComboBox>
#include "outside/keypad/ui/Frm_Keypad.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Auto-default is switched off because a dialog's auto-default button becomes the default one when
// it has the focus, and Enter would then press it. This way Enter stays with Cmd_Save, which build
// makes the default.
QPushButton *button(QWidget *parent, const char *name, int id, const char *text)
{
    auto *b = new QPushButton(Translate(id, QString::fromLatin1(text)), parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel *caption(QWidget *parent, int id, const char *text)
{
    return new QLabel(Translate(id, QString::fromLatin1(text)), parent);
}

MyTextBox *textBox(QWidget *parent, const char *name)
{
    auto *box = new MyTextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

} // namespace

Frm_Layout::Frm_Layout(Application &app, const Class_ParForm &cPF, QWidget *parent)
    : QDialog(parent), m_app(app), m_editor(LabelContext::fromApplication(app), int(cPF.Lng_Par), app.config.get())
{
    setObjectName(QStringLiteral("Frm_Layout"));
    setModal(true);
    // A throwaway label, made to read the two RTF flags for the window title; the layouts being
    // edited live in m_editor.
    const Class_Label probe(LabelContext::fromApplication(app));
    QString title = m_editor.customMode() ? Translate(68, QStringLiteral("Custom formula"))
                                          : Translate(67, QStringLiteral("Standard formula"));
    title += QStringLiteral(" - ") + Translate(27020, QStringLiteral("Label layout"));
    if (m_editor.customMode() ? probe.UseRTFForCustom : probe.UseRTFForStandard)
        title += QStringLiteral(" (RTF Layout)");
    setWindowTitle(title);

    // The order matters: connectControls needs the widgets build creates, and filling them needs
    // the connections, since listRows shows the first row through the signal of LB1.
    build();
    connectControls();
    trapFailure(ErrorTitle::RunTime, [this] {
        m_editor.loadFolder();
        Cbo_File->addItems(m_editor.fileNames());
        // Comes after the box is filled, because the index refers to an item of Cbo_File as well
        // as to a layout. The file is shown here without a call to choose, which is kept for files
        // the operator picks, adds or copies.
        chooseFile(m_editor.initialIndex());
    });
    // Left out of the list, but not in silence: the shop should know a file needs repair.
    if (!m_editor.damagedFiles().isEmpty()) {
        QString text = Translate(27063, QStringLiteral("These layout files are damaged and were left out:")) + QLatin1Char('\n')
                       + m_editor.damagedFiles().join(QLatin1Char('\n'));
        // The second paragraph is added when the damaged file is the configured one; it names the
        // layout of the kind being edited, custom or standard.
        if (m_editor.chosenFileDamaged())
            text += QStringLiteral("\n\n")
                    + Translate(31500, QStringLiteral("%1 is the layout chosen for these labels: saving keeps it chosen until you choose another file."))
                          .arg(m_editor.customMode() ? app.config->LayoutNameCustom : app.config->LayoutNameStd);
        // Comes up before the editor window itself, since the constructor is still running.
        ShowMessage(text, MsgStyle::Exclamation, Translate(27020, QStringLiteral("Label layout")));
    }
}

// The context is built anew at each call, so the font name follows the application's present state
// instead of a copy kept in the dialog.
QString Frm_Layout::defaultFont() const
{
    return LayoutEditor::newRowFont(LabelContext::fromApplication(m_app).defaultFontName);
}

// The keypad gets a function, not the setting's present value, so touch-screen mode is looked up
// whenever the function is called. Without a configuration it answers false.
void Frm_Layout::attachKeypad(QAbstractSpinBox *field)
{
    Frm_Keypad::attach(field, [this] { return m_app.config && m_app.config->UseTouchScreen; });
}

// The index is checked at every call: with three files, 0 to 2 give a layout, while -1 and 3 give
// null. Callers test the result before using it.
Class_Label *Frm_Layout::current()
{
    return m_index >= 0 && m_index < m_editor.count() ? &m_editor.layout(m_index) : nullptr;
}

// Creates every control and lays it out; the dialog is their parent and deletes them. It runs
// once, before anything reads the control members, which are null until then.
void Frm_Layout::build()
{
    Cbo_File = new QComboBox(this);
    Cbo_File->setObjectName(QStringLiteral("Cbo_File"));
    Cmd_Add = button(this, "Cmd_Add", 27022, "New");
    Cmd_Copy = button(this, "Cmd_Copy", 27023, "Copy");
    Cmd_Delete = button(this, "Cmd_Delete", 27024, "Delete");
    Text_Description = textBox(this, "Text_Description");
    UT_TopOffset = new QSpinBox(this);
    UT_TopOffset->setObjectName(QStringLiteral("UT_TopOffset"));
    UT_LeftOffset = new QSpinBox(this);
    UT_LeftOffset->setObjectName(QStringLiteral("UT_LeftOffset"));
    // Set before any value is shown: a QSpinBox stops at 99 by default and would cut a larger
    // offset.
    for (QSpinBox *offset : {UT_TopOffset, UT_LeftOffset})
        offset->setRange(0, 10000);
    Cbo_AutoPrintMode = new QComboBox(this);
    Cbo_AutoPrintMode->setObjectName(QStringLiteral("Cbo_AutoPrintMode"));
    // The order is part of the data: showLayout uses the layout's AutoPrintMode as the index, so 0
    // shows "Never" and 2 "After each dispense". An entry moved or inserted here would change what
    // existing layouts show.
    Cbo_AutoPrintMode->addItems({Translate(542, QStringLiteral("Never")), Translate(543, QStringLiteral("Before each dispense")),
                                 Translate(544, QStringLiteral("After each dispense")),
                                 Translate(545, QStringLiteral("All before dispense")),
                                 Translate(546, QStringLiteral("All after dispensed"))});
    Text_Printer = textBox(this, "Text_Printer");
    Text_Printer->setLocked(true);
    btn_Choose = button(this, "btn_Choose", 27030, "Choose");
    btn_Reset = button(this, "btn_Reset", 27031, "Reset");
    cmd_BarcodeSettings = button(this, "cmd_BarcodeSettings", 27032, "Barcode");
    Spin_Rows = new QSpinBox(this);
    Spin_Rows->setObjectName(QStringLiteral("Spin_Rows"));
    Spin_Rows->setRange(0, LayoutEditor::MaxRows);
    // A count applied at every keystroke would cut the rows to the first digit typed
    // ("12" over ten rows drops nine of them on the "1"): it is applied once the operator
    // leaves the box or presses Enter; the arrows still step it at once.
    Spin_Rows->setKeyboardTracking(false);
    LB1 = new QListWidget(this);
    LB1->setObjectName(QStringLiteral("LB1"));
    Text_FontName = textBox(this, "Text_FontName");
    UT_Size = new QDoubleSpinBox(this);
    UT_Size->setObjectName(QStringLiteral("UT_Size"));
    UT_Size->setRange(1, 400);
    UT_Size->setDecimals(1);
    // The list type is spelled out because the braces mix QSpinBox and QDoubleSpinBox pointers,
    // whose common base cannot be deduced. The tab boxes get their keypad in buildSlots.
    for (QAbstractSpinBox *number : std::initializer_list<QAbstractSpinBox *>{UT_TopOffset, UT_LeftOffset, Spin_Rows, UT_Size})
        attachKeypad(number);
    Check_Bold = new QCheckBox(Translate(27035, QStringLiteral("Bold")), this);
    Check_Bold->setObjectName(QStringLiteral("Check_Bold"));
    Cmd_Font = button(this, "Cmd_Font", 27033, "Font");
    Lbl_FontNote = new QLabel(this);
    Lbl_FontNote->setObjectName(QStringLiteral("Lbl_FontNote"));
    Lbl_FontNote->setWordWrap(true);
    Cmd_Preview = button(this, "Cmd_Preview", 27013, "Preview");
    Cmd_Label = button(this, "Cmd_Label", 27038, "Test print");
    Cmd_Save = button(this, "Cmd_Save", 27039, "Save");
    Cmd_Save->setDefault(true);
    Cmd_Undo = button(this, "Cmd_Undo", 126, "Undo");

    // Left: the file and its print settings with the row list; right: the selected row.
    auto *left = new QGridLayout;
    // The running grid row. The last widget of each row carries the r++, so Cbo_File is placed in
    // row 0 and the three file buttons after it in row 1; a widget added behind the r++ lands one
    // row lower.
    int r = 0;
    left->addWidget(caption(this, 27021, "Layout file"), r, 0);
    left->addWidget(Cbo_File, r++, 1, 1, 3);
    left->addWidget(Cmd_Add, r, 1);
    left->addWidget(Cmd_Copy, r, 2);
    left->addWidget(Cmd_Delete, r++, 3);
    left->addWidget(caption(this, 27025, "Description"), r, 0);
    left->addWidget(Text_Description, r++, 1, 1, 3);
    left->addWidget(caption(this, 27026, "Top offset"), r, 0);
    left->addWidget(UT_TopOffset, r, 1);
    left->addWidget(caption(this, 27027, "Left offset"), r, 2);
    left->addWidget(UT_LeftOffset, r++, 3);
    left->addWidget(caption(this, 27028, "Automatic print"), r, 0);
    left->addWidget(Cbo_AutoPrintMode, r++, 1, 1, 3);
    left->addWidget(caption(this, 27029, "Printer"), r, 0);
    left->addWidget(Text_Printer, r++, 1, 1, 3);
    left->addWidget(btn_Choose, r, 1);
    left->addWidget(btn_Reset, r, 2);
    left->addWidget(cmd_BarcodeSettings, r++, 3);
    left->addWidget(caption(this, 232, "Rows"), r, 0);
    left->addWidget(Spin_Rows, r++, 1);
    left->addWidget(LB1, r++, 0, 1, 4);
    // r has already moved past the list, so r - 1 is its row: the list is in row 8, r is 9, and
    // row 8 takes the spare height.
    left->setRowStretch(r - 1, 1);

    auto *right = new QGridLayout;
    right->addWidget(caption(this, 27033, "Font"), 0, 0);
    right->addWidget(Text_FontName, 0, 1, 1, 2);
    right->addWidget(Cmd_Font, 0, 3);
    right->addWidget(caption(this, 27034, "Size"), 1, 0);
    right->addWidget(UT_Size, 1, 1);
    right->addWidget(Check_Bold, 1, 2);
    right->addWidget(Lbl_FontNote, 2, 0, 1, 4);
    // The slots start below the three font rows, 0 to 2. The empty row after the last slot gets
    // the stretch, which keeps the slots together at the top.
    buildSlots(right, 3);
    right->setRowStretch(3 + LayoutEditor::Slots, 1);

    auto *columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addLayout(right, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Cmd_Preview);
    buttons->addWidget(Cmd_Label);
    buttons->addStretch();
    buttons->addWidget(Cmd_Save);
    buttons->addWidget(Cmd_Undo);
    auto *main = new QVBoxLayout(this);
    main->addLayout(columns, 1);
    main->addLayout(buttons);
}

// Adds one grid row per slot. Arrays count from 0 but labels and object names from 1: with
// firstRow 3, i = 2 goes into row 5 and its box is called Cbo_Info3.
void Frm_Layout::buildSlots(QGridLayout *grid, int firstRow)
{
    for (int i = 0; i < LayoutEditor::Slots; ++i) {
        const QString n = QString::number(i + 1);
        Lbl_Info[i] = new QLabel(Translate(27036, QStringLiteral("Item")) + QLatin1Char(' ') + n, this);
        Lbl_Info[i]->setObjectName(QStringLiteral("Lbl_Info") + n);
        Cbo_Info[i] = new QComboBox(this);
        Cbo_Info[i]->setObjectName(QStringLiteral("Cbo_Info") + n);
        // Editable, because a slot may hold free text besides the listed entries. NoInsert keeps
        // text confirmed with Enter from joining the list, and the blank first item lets the
        // operator empty the slot.
        Cbo_Info[i]->setEditable(true);
        Cbo_Info[i]->setInsertPolicy(QComboBox::NoInsert);
        Cbo_Info[i]->addItem(QString());
        Cbo_Info[i]->addItems(m_editor.entries().entries());
        // Wide enough for the longest entry, so an item is never read by half.
        Cbo_Info[i]->setSizeAdjustPolicy(QComboBox::AdjustToContents);
        Text_Custom[i] = textBox(this, "Text_Custom");
        // Replaces the shared name given by textBox, so that each slot's box can be found by its
        // own name.
        Text_Custom[i]->setObjectName(QStringLiteral("Text_Custom") + n);
        Spin_Tab[i] = new QSpinBox(this);
        Spin_Tab[i]->setObjectName(QStringLiteral("Spin_Tab") + n);
        Spin_Tab[i]->setRange(0, 999);
        attachKeypad(Spin_Tab[i]);
        cmd_Logo[i] = button(this, "cmd_Logo", 27041, "Logo...");
        cmd_Logo[i]->setObjectName(QStringLiteral("cmd_Logo") + n);
        const int row = firstRow + i;
        grid->addWidget(Lbl_Info[i], row, 0);
        grid->addWidget(Cbo_Info[i], row, 1, 1, 2);
        // The custom text, the tab and the logo button share one grid cell, since they are the
        // extras of the same item.
        auto *extra = new QHBoxLayout;
        extra->addWidget(Text_Custom[i]);
        extra->addWidget(Spin_Tab[i]);
        extra->addWidget(cmd_Logo[i]);
        grid->addLayout(extra, row, 3);
    }
}

void Frm_Layout::connectControls()
{
    // Wraps a member function in a slot that runs it through trapFailure, because Qt does not
    // support exceptions leaving a slot. The clicked flag and a returned value, such as that of
    // save, are dropped.
    const auto guarded = [this](auto work) {
        return [this, work] { trapFailure(ErrorTitle::RunTime, [this, work] { work(this); }); };
    };
    // activated fires when the operator picks an entry, not when code sets the index. The
    // setCurrentIndex in chooseFile therefore does not come back here, and choose is not called
    // for a file that is merely shown.
    connect(Cbo_File, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        trapFailure(ErrorTitle::RunTime, [this, index] {
            m_editor.choose(index);
            chooseFile(index);
        });
    });
    connect(Cmd_Add, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::addFile)));
    connect(Cmd_Copy, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::copyFile)));
    connect(Cmd_Delete, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::deleteFile)));
    connect(btn_Choose, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::choosePrinter)));
    connect(btn_Reset, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::resetPrinter)));
    connect(cmd_BarcodeSettings, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::editBarcode)));
    connect(Cmd_Font, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::chooseFont)));
    connect(Cmd_Preview, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::preview)));
    connect(Cmd_Label, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::testPrint)));
    connect(Cmd_Save, &QPushButton::clicked, this, guarded(std::mem_fn(&Frm_Layout::save)));
    // Leaves without asking; the edits are held in m_editor, a member of this dialog, and go with
    // it.
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);

    connect(Text_Description, &MyTextBox::Change, this, &Frm_Layout::layoutFieldsChanged);
    // valueChanged also fires when the code sets a value, unlike activated above; m_showing marks
    // those times.
    connect(UT_TopOffset, qOverload<int>(&QSpinBox::valueChanged), this, &Frm_Layout::layoutFieldsChanged);
    connect(UT_LeftOffset, qOverload<int>(&QSpinBox::valueChanged), this, &Frm_Layout::layoutFieldsChanged);
    connect(Spin_Rows, qOverload<int>(&QSpinBox::valueChanged), this, &Frm_Layout::rowCountChanged);
    // List rows count from 0 and showRow from 1: list row 0 becomes 1, and -1, no current row,
    // becomes 0.
    connect(LB1, &QListWidget::currentRowChanged, this, [this](int row) { showRow(row + 1); });
    connect(Text_FontName, &MyTextBox::Change, this, &Frm_Layout::rowFontChanged);
    connect(UT_Size, qOverload<double>(&QDoubleSpinBox::valueChanged), this, &Frm_Layout::rowFontChanged);
    connect(Check_Bold, &QCheckBox::toggled, this, &Frm_Layout::rowFontChanged);
    for (int i = 0; i < LayoutEditor::Slots; ++i) {
        // currentTextChanged covers picked entries and typed text alike. The slot number is
        // captured by value, as the lambda outlives the loop.
        connect(Cbo_Info[i], &QComboBox::currentTextChanged, this, [this, i] {
            showSlotControls(i);
            slotsChanged();
        });
        connect(Text_Custom[i], &MyTextBox::Change, this, &Frm_Layout::slotsChanged);
        connect(Spin_Tab[i], qOverload<int>(&QSpinBox::valueChanged), this, &Frm_Layout::slotsChanged);
        connect(cmd_Logo[i], &QPushButton::clicked, this, [this, i] {
            trapFailure(ErrorTitle::RunTime, [this, i] { editLogo(i); });
        });
    }
}

// Puts the controls into the state of no layout, with m_showing up. The flag is lowered at the
// end, not restored, so a caller that goes on filling controls has to raise it again, as
// showLayout does.
void Frm_Layout::clearControls()
{
    m_showing = true;
    Text_Description->setText(QString());
    UT_TopOffset->setValue(0);
    UT_LeftOffset->setValue(0);
    Spin_Rows->setValue(0);
    LB1->clear();
    UT_Size->setValue(9);
    Text_FontName->setText(defaultFont());
    Check_Bold->setChecked(false);
    for (int i = 0; i < LayoutEditor::Slots; ++i) {
        Cbo_Info[i]->setEditText(QString());
        Text_Custom[i]->setText(QString());
        Spin_Tab[i]->setValue(0);
        showSlotControls(i);
    }
    Text_Printer->setText(Translate(575, QStringLiteral("System default printer")));
    m_showing = false;
}

// m_index is set first because showLayout finds its layout through it; -1 stands for no file and
// leaves the controls cleared and disabled. m_row goes back to 0, so no row of the former file
// stays selected.
void Frm_Layout::chooseFile(int index)
{
    m_index = index;
    m_row = 0;
    if (Cbo_File->currentIndex() != index)
        Cbo_File->setCurrentIndex(index);
    showLayout();
}

void Frm_Layout::showLayout()
{
    clearControls();
    Class_Label *layout = current();
    const bool any = layout != nullptr;
    // Cmd_Add is left out on purpose of this list: with no file at all, the operator can still
    // create the first one.
    for (QWidget *w : std::initializer_list<QWidget *>{Cmd_Copy, Cmd_Delete, Text_Description, UT_TopOffset, UT_LeftOffset,
                                                       btn_Choose, btn_Reset, cmd_BarcodeSettings, Spin_Rows, LB1,
                                                       Cmd_Preview, Cmd_Label})
        w->setEnabled(any);
    if (!layout)
        return;
    m_showing = true;
    Text_Description->setText(layout->LayoutName);
    UT_TopOffset->setValue(layout->TopOffset);
    UT_LeftOffset->setValue(layout->LeftOffset);
    // A stored mode outside the list shows as the nearest entry: with five entries, 7 becomes 4
    // and -1 becomes 0.
    Cbo_AutoPrintMode->setCurrentIndex(qBound(0, int(layout->AutoPrintMode), Cbo_AutoPrintMode->count() - 1));
    Spin_Rows->setValue(layout->Count());
    // A layout without a printer name keeps the "System default printer" text that clearControls
    // has put there.
    if (!layout->PrinterName.isEmpty())
        Text_Printer->setText(layout->PrinterName);
    // Lowered before listRows, which raises and lowers the flag itself and then selects a row.
    m_showing = false;
    listRows();
}

void Frm_Layout::listRows()
{
    Class_Label *layout = current();
    m_showing = true;
    LB1->clear();
    // Layout rows count from 1; the null test in the condition leaves the list empty when there is
    // no layout.
    for (int r = 1; layout && r <= layout->Count(); ++r)
        LB1->addItem(LayoutEditor::rowCaption(r));
    m_showing = false;
    // Selecting the first item reaches showRow(1) through the signal. An empty list has nothing to
    // select and sends no such signal, so showRow(0) is called directly.
    if (LB1->count() > 0)
        LB1->setCurrentRow(0);
    else
        showRow(0);
}

// Cancelling gives an empty name, the same as confirming an empty box. The callers pass the name
// on as it is and stop when the editor answers with a negative index.
QString Frm_Layout::askFileName()
{
    QInputDialog box(this);
    box.setObjectName(QStringLiteral("LayoutFileName"));
    box.setWindowTitle(Translate(27043, QStringLiteral("Data")));
    box.setLabelText(Translate(27042, QStringLiteral("Insert File name")));
    if (ModalSeam::exec(box) != QDialog::Accepted)
        return QString();
    return box.textValue();
}

void Frm_Layout::addFile()
{
    const int added = m_editor.addFile(askFileName());
    if (added < 0)
        return;
    // The box and the editor are indexed alike, so the new item has to stand at position added. It
    // must be there before chooseFile selects it.
    Cbo_File->addItem(m_editor.layout(added).FileName);
    m_editor.choose(added);
    chooseFile(added);
}

void Frm_Layout::copyFile()
{
    // The source is the file now shown, with m_index still pointing at it; chooseFile moves to the
    // copy afterwards.
    const int added = m_editor.copyFile(m_index, askFileName());
    if (added < 0)
        return;
    Cbo_File->addItem(m_editor.layout(added).FileName);
    m_editor.choose(added);
    chooseFile(added);
}

void Frm_Layout::deleteFile()
{
    Class_Label *layout = current();
    if (!layout)
        return;
    // Checked before the question, so the operator is not asked to confirm a deletion that is then
    // refused.
    if (m_editor.usedByOtherMode(m_index)) {
        // Deleting it would switch the other kind's labels off without a word.
        const QString refusal = m_editor.customMode()
            ? Translate(27064, QStringLiteral("The layout %1 prints the labels of standard formulas: choose another layout for them before deleting it."))
            : Translate(27065, QStringLiteral("The layout %1 prints the labels of custom formulas: choose another layout for them before deleting it."));
        ShowMessage(refusal.arg(layout->FileName), MsgStyle::Exclamation, Translate(27020, QStringLiteral("Label layout")));
        return;
    }
    const QString question = Translate(27045, QStringLiteral("Delete the layout %1 when saving?")).arg(layout->FileName);
    if (ShowMessage(question, MsgStyle::Question | MsgStyle::YesNo, Translate(27020, QStringLiteral("Label layout")))
        != MsgResult::Yes)
        return;
    // The editor goes first: if it declines, the box keeps its item and both lists stay in step.
    if (!m_editor.removeFile(m_index))
        return;
    Cbo_File->removeItem(m_index);
    // The indexes behind the removed file have moved down by one, so the old m_index is no longer
    // valid. The first remaining file is shown, or none with -1.
    chooseFile(m_editor.count() > 0 ? 0 : -1);
}

void RunLayoutEditor(Application &app, int kind, QWidget *parent, const std::optional<Formula> &formula)
{
    trapFailure(ErrorTitle::RunTime, [&] {
        Class_ParForm par;
        par.Lng_Par = kind;
        Frm_Layout editor(app, par, parent);
        // Set between construction and exec, so the formula is in place before the operator can
        // press preview or test print.
        editor.editor().setFormula(formula);
        ModalSeam::exec(editor);
    });
}
