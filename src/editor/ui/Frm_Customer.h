#pragma once

#include "editor/CustomerList.h"

#include <QDialog>

class Class_Config;
class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
struct Class_CustomerArgs;

// "Customer Selection": chooses, types or removes the customer of the next dispenses.
class Frm_Customer : public QDialog
{
    Q_OBJECT
public:
    Frm_Customer(Class_CustomerArgs &cArgs, Class_Config &config, const QString &reportFolder, QWidget *parent = nullptr);

    QLabel *Lbl_Prompt = nullptr;
    QLineEdit *Txt_Customer = nullptr;
    QListWidget *LB1 = nullptr;
    QCheckBox *Check_Keep = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    void confirm();
    void removeSelected();

    Class_CustomerArgs &m_args;
    Class_Config &m_config;
    QString m_file;
    CustomerList m_list;
};

// Shows the customer window; when confirmed, the customer caption hook (if any) gets the
// new caption. Answers whether the operator confirmed.
bool AskCustomer(bool defaultKeepCustomer);
