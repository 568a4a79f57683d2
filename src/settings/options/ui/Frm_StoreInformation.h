#pragma once

#include <QDialog>
#include <QList>

class Class_Config;
class MyTextBox;
class QPushButton;

// The store identity printed on labels and written into the point-of-sale data file. OK
// copies the fields into the settings object only; they reach Store.Ini with the next save
// of the settings (normally the options dialog's Save).
class Frm_StoreInformation : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_StoreInformation(Class_Config &config, QWidget *parent = nullptr);

    // Opens the dialog over owner; true when OK copied the fields.
    static bool edit(QWidget *owner, Class_Config &config);

    MyTextBox *txtStoreNumber = nullptr;
    MyTextBox *txtStoreName = nullptr;
    MyTextBox *txtStoreLocation = nullptr;
    QList<MyTextBox *> txtAddtional; // 0..4: additional information 1..5
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;

    static constexpr int StoreNumberLength = 4;

private:
    void copyToSettings();

    Class_Config &m_config;
};
