#pragma once

#include "station/InfoTexts.h"

#include <QDialog>

class QLabel;
class QPushButton;

// The "Informations" window: program and board versions, the maker's contact lines,
// e-mail and web links and the logo.
class Frm_Info : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_Info(const InfoWindowData &data, QWidget *parent = nullptr);

    QLabel *Lbl_Title = nullptr;
    QLabel *Lbl_Versione = nullptr;
    QLabel *Lbl_EBVersion = nullptr;
    QLabel *Lbl_ZOR[3] = {};
    QLabel *Img_ZOR = nullptr;
    QPushButton *Command1 = nullptr;

    // The address a click on link label 1 (e-mail) or 2 (web) opens; empty for others.
    QString linkTarget(int index) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load(const InfoWindowData &data);
};
