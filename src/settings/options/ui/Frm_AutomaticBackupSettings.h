#pragma once

#include <QDialog>

class Class_Config;
class MyTextBox;
class QCheckBox;
class QDoubleSpinBox;
class QPushButton;

// The four settings of the automatic backup reminder. Save writes the settings file at
// once; Undo leaves settings and file as they were.
class Frm_AutomaticBackupSettings : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_AutomaticBackupSettings(Class_Config &config, QWidget *parent = nullptr);

    // Opens the window over owner; true when the settings were saved.
    static bool edit(QWidget *owner, Class_Config &config);

    QCheckBox *Check_Enabled = nullptr;
    QDoubleSpinBox *UT_Days = nullptr;
    MyTextBox *Text_FileName = nullptr;
    MyTextBox *Text_Path = nullptr;
    QPushButton *Cmd_Sfoglia = nullptr;
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Undo = nullptr;

private:
    void refreshSave();
    void browse();
    void save();

    Class_Config &m_config;
};
