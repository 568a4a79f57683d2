#pragma once

#include <QDialog>

class BarcodeSettings;
class MyTextBox;
class QPushButton;

// The texts a layout frames its barcode texts with.
class Frm_BarcodeSettings : public QDialog
{
    Q_OBJECT
public:
    Frm_BarcodeSettings(BarcodeSettings &settings, QWidget *parent = nullptr);

    MyTextBox *Text_BarcodeInit = nullptr;
    MyTextBox *Text_BarcodeEnd = nullptr;
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Undo = nullptr;

private:
    BarcodeSettings &m_settings;
};
