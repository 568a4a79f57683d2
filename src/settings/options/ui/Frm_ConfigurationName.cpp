/*
 * Asks for one name: the constructor puts the proposal into the field and wires OK and Undo to the
 * dialog's accept and reject, and name() reads the field afterwards.
 */
#include "settings/options/ui/Frm_ConfigurationName.h"

#include "outside/messages/Translate.h"
#include "widgets/ClosingButtons.h"
#include "widgets/MyTextBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Frm_ConfigurationName::Frm_ConfigurationName(const QString &proposal, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_ConfigurationName"));
    setWindowTitle(Translate(324, QStringLiteral("Configuration")));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(Translate(325, QStringLiteral("Insert new name")), this));
    Text_Name = new MyTextBox(this);
    Text_Name->setObjectName(QStringLiteral("Text_Name"));
    Text_Name->setText(proposal);
    Text_Name->setMinimumWidth(360);
    outer->addWidget(Text_Name);
    const ClosingButtons buttons = makeClosingButtons(this, Translate(125, QStringLiteral("OK")),
                                                      Translate(126, QStringLiteral("Undo")));
    Cmd_Ok = buttons.confirm;
    Cmd_Undo = buttons.cancel;
    outer->addLayout(buttons.row);
    connect(Cmd_Ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    // Puts the cursor in the field, so the operator can type without selecting it first.
    Text_Name->setFocus();
}

// Reads the field whatever the dialog's result and without testing for an empty name, so the
// caller has to look at both.
QString Frm_ConfigurationName::name() const
{
    return Text_Name->Text();
}
