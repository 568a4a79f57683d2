#pragma once

#include "outside/formula_db/Formula.h"

#include "labels/LabelPrintBackend.h"

#include <QDialog>
#include <QList>

#include <functional>

class Application;
class QComboBox;
class QDoubleSpinBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The price sheet of one formula in one can: price or cost, price list, can and the
// discount cascade, and its printout. Works on the caller's formula: the can chosen here
// (and the current price list) stay chosen after the window closes.
class Frm_Price : public QDialog
{
    Q_OBJECT
public:
    Frm_Price(Application &app, Formula &cFormula, QWidget *parent = nullptr);

    QRadioButton *Opt_Type[2] = {};
    QGroupBox *Fra_Type = nullptr;
    QRadioButton *Opt_PriceType[2] = {};
    QComboBox *cbo_Cans = nullptr;
    QPlainTextEdit *Text_Price = nullptr;
    // On a chain shop: whose prices the sheet is made of.
    QLabel *Lbl_PriceOrigin = nullptr;
    QGroupBox *Fra_Discount = nullptr;
    QList<QGroupBox *> BC_Discount;
    QList<QDoubleSpinBox *> UT_Sconto;
    QPushButton *Cmd_Change = nullptr;
    QPushButton *Cmd_Print = nullptr;
    QPushButton *Cmd_Preview = nullptr;
    QPushButton *Cmd_Undo = nullptr;

    void BuildPriceSheet();
    // Prints the sheet on the current printer; false when it could not.
    bool printSheet();
    void previewSheet();
    // Draws the sheet as printed, on any device.
    LabelPrintBackend::PageDraw sheetDraw() const;
    // The name a PDF of the sheet is offered under.
    QString fileName() const;

    // The formula database's own price maintenance, opened by "Change".
    using PriceEditor = std::function<void(Formula &, QWidget *)>;
    static void setPriceEditor(PriceEditor editor);

private:
    void load();
    void addDiscountField();
    void canClicked(int index);
    void priceTypeClicked();
    void typeClicked(int option);
    void discountChanged(QDoubleSpinBox *field);

    Application &m_app;
    Formula &m_formula;
    bool m_loading = false;
};

// The main window's "PRICE": the price sheet of the formula, modal. The formula keeps the
// can chosen on the sheet; the caller compares it with its own can panel afterwards.
void RunPriceCommand(Application &app, Formula &formula, QWidget *parent);
