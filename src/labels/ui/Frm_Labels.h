#pragma once

#include <QDialog>

struct Class_ParForm;
class QLabel;
class QPushButton;
class QSpinBox;

// Asks how many label copies to print. Lng_Par brings the proposal and takes the answer;
// Bool_Undo stays true unless the operator confirms.
class Frm_Labels : public QDialog
{
    Q_OBJECT
public:
    Frm_Labels(Class_ParForm &cPF, bool touchScreen, QWidget *parent = nullptr);

    QLabel *Lbl_Copies = nullptr;
    QSpinBox *ZorSpin1 = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;

private:
    void confirm();

    Class_ParForm &m_par;
};
