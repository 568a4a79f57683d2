#pragma once

#include <QDialog>

class MyTextBox;
class QPushButton;

// Asks for a job number, typed or read by a barcode scanner (which types it and presses
// Enter).
class Frm_JobNumber : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_JobNumber(bool touchScreen, QWidget *parent = nullptr);

    MyTextBox *Text_JobNumber = nullptr;
    QPushButton *Cmd_OK = nullptr;
    QPushButton *Cmd_Undo = nullptr;

    // The entered job number, trimmed; empty when cancelled or nothing was entered.
    static QString ask(QWidget *owner, bool touchScreen);
};
