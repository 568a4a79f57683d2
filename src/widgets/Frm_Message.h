#pragma once

#include <QDialog>

struct Class_ParForm;
class QLabel;
class QPushButton;

// Shows a formula's note before a dispense; the operator goes on (OK) or stops.
// Bool_Undo of the arguments stays true unless OK was pressed.
class Frm_Message : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_Message(Class_ParForm &cPar, QWidget *parent = nullptr);

    QLabel *Lbl_Info = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;

private:
    void load();

    Class_ParForm &m_par;
};
