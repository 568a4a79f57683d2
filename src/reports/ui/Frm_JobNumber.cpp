/*
 * Builds a small modal dialog with one text field and lets ask run it and hand back the text. The
 * two buttons only accept or reject; ask reads the field afterwards, and only when the dialog was
 * accepted.
 */
#include "reports/ui/Frm_JobNumber.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"
#include "widgets/MyTextBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Frm_JobNumber::Frm_JobNumber(bool touchScreen, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_JobNumber"));
    setWindowTitle(Translate(601, QStringLiteral("Job number")));
    auto *outer = new QVBoxLayout(this);
    outer->addWidget(new QLabel(Translate(22048, QStringLiteral("Type or scan the job number")), this));
    Text_JobNumber = new MyTextBox(this);
    Text_JobNumber->setObjectName(QStringLiteral("Text_JobNumber"));
    Text_JobNumber->setText(QString());
    outer->addWidget(Text_JobNumber);
    auto *buttons = new QHBoxLayout;
    Cmd_OK = new QPushButton(Translate(22003, QStringLiteral("OK")), this);
    Cmd_OK->setObjectName(QStringLiteral("Cmd_OK"));
    // As the default button, OK is what Enter presses in the dialog, so a scanned number can be
    // confirmed without touching the screen.
    Cmd_OK->setDefault(true);
    Cmd_Undo = new QPushButton(Translate(22004, QStringLiteral("Cancel")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    // Without this, Cancel would become the default button on getting the focus and take Enter
    // away from OK.
    Cmd_Undo->setAutoDefault(false);
    // The text box already asks for a finger's height plus its border; a smaller minimum
    // would squeeze the field inside it.
    if (touchScreen)
        for (QWidget *w : std::initializer_list<QWidget *>{Cmd_OK, Cmd_Undo})
            w->setMinimumHeight(44);
    buttons->addStretch(1);
    buttons->addWidget(Cmd_OK);
    buttons->addWidget(Cmd_Undo);
    outer->addLayout(buttons);
    connect(Cmd_OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    // The field gets the focus so that typed or scanned characters land in it at once.
    Text_JobNumber->setFocus();
}

QString Frm_JobNumber::ask(QWidget *owner, bool touchScreen)
{
    // The dialog lives on the stack, so the text is copied out before it is destroyed on return.
    Frm_JobNumber dialog(touchScreen, owner);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return {};
    return dialog.Text_JobNumber->Text().trimmed();
}
