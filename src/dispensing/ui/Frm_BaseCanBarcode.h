#pragma once

#include <QDialog>

class Formula;
class QLabel;
class QLineEdit;
class QPushButton;

// Asks for the base can's barcode before a dose. A keyboard-wedge scanner types the code
// into the field and ends it with Enter, which confirms.
class Frm_BaseCanBarcode : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_BaseCanBarcode(const Formula &formula, QWidget *parent = nullptr);

    QString barcode() const;

    QLabel *Lbl_Info = nullptr;
    QLineEdit *Txt_Barcode = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;
};
