#pragma once

#include "labels/LayoutEditor.h"

#include <QDialog>

#include <array>

class QAbstractSpinBox;
class Application;
class MyTextBox;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
struct Class_ParForm;

// The label layout editor: every layout file of the layout folder, the rows and item slots
// of one of them, its print settings, and which file standard (Lng_Par 0) or custom
// formulas (any other value) print with. Nothing is written before Cmd_Save.
class Frm_Layout : public QDialog
{
    Q_OBJECT
public:
    Frm_Layout(Application &app, const Class_ParForm &cPF, QWidget *parent = nullptr);

    LayoutEditor &editor() { return m_editor; }
    Class_Label *current(); // null when no file is listed

    QComboBox *Cbo_File = nullptr;
    QPushButton *Cmd_Add = nullptr;
    QPushButton *Cmd_Copy = nullptr;
    QPushButton *Cmd_Delete = nullptr;
    MyTextBox *Text_Description = nullptr;
    QSpinBox *UT_TopOffset = nullptr;
    QSpinBox *UT_LeftOffset = nullptr;
    QComboBox *Cbo_AutoPrintMode = nullptr;
    MyTextBox *Text_Printer = nullptr;
    QPushButton *btn_Choose = nullptr;
    QPushButton *btn_Reset = nullptr;
    QPushButton *cmd_BarcodeSettings = nullptr;
    QSpinBox *Spin_Rows = nullptr;
    QListWidget *LB1 = nullptr;
    MyTextBox *Text_FontName = nullptr;
    QDoubleSpinBox *UT_Size = nullptr;
    QCheckBox *Check_Bold = nullptr;
    QPushButton *Cmd_Font = nullptr;
    QLabel *Lbl_FontNote = nullptr; // a font this system lacks, or a barcode font
    std::array<QLabel *, LayoutEditor::Slots> Lbl_Info{};
    std::array<QComboBox *, LayoutEditor::Slots> Cbo_Info{};
    std::array<MyTextBox *, LayoutEditor::Slots> Text_Custom{};
    std::array<QSpinBox *, LayoutEditor::Slots> Spin_Tab{};
    std::array<QPushButton *, LayoutEditor::Slots> cmd_Logo{};
    QPushButton *Cmd_Preview = nullptr;
    QPushButton *Cmd_Label = nullptr;
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Undo = nullptr;

    // Button work, also reached by tests.
    void addFile();
    void copyFile();
    void deleteFile();
    void chooseFile(int index);
    void choosePrinter();
    void resetPrinter();
    void editBarcode();
    void chooseFont();
    void editLogo(int slot);
    void preview();
    void testPrint();
    bool save();

private:
    void build();
    void buildSlots(class QGridLayout *grid, int firstRow);
    void connectControls();
    void clearControls();
    void showLayout();
    void listRows();
    void showRow(int row);
    void showSlotControls(int slot);
    void slotsChanged();
    void rowFontChanged();
    void showFontNote();
    void layoutFieldsChanged();
    void rowCountChanged(int rows);
    std::array<LayoutEditor::Slot, LayoutEditor::Slots> readSlots() const;
    QString askFileName();
    QString defaultFont() const;
    // Numbers are typed on the on-screen keypad in touch-screen mode.
    void attachKeypad(QAbstractSpinBox *field);

    Application &m_app;
    LayoutEditor m_editor;
    int m_index = -1;
    int m_row = 0; // 1-based, 0 when the layout has no rows
    std::array<LogoSettings, LayoutEditor::Slots> m_logos{};
    LayoutEditor::SlotItems m_slotItems{}; // the row's item each slot shows
    bool m_showing = false;
};

// Data > Customize > Labels: opens the editor modally; kind 0 standard, 1 custom.
// formula: the one the operator has chosen for that kind (standard or custom), shown by the
// preview and the test print; none: sample texts.
void RunLayoutEditor(Application &app, int kind, QWidget *parent, const std::optional<Formula> &formula = std::nullopt);
