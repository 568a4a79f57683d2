#pragma once

#include <QDialog>

class MyTextBox;
class QPushButton;

// The input box that asks for a configuration's name. Its field is the station's bordered
// text box, so in touch-screen mode a tap opens the on-screen keyboard.
class Frm_ConfigurationName : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_ConfigurationName(const QString &proposal, QWidget *parent = nullptr);

    QString name() const;

    MyTextBox *Text_Name = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;
};
