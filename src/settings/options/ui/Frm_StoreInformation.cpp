/*
 * Edits the store number, name, location and five additional lines held in a Class_Config. The
 * constructor fills the text boxes from that object and then has it written to disk, before the
 * dialog is shown. On OK, copyToSettings carries the texts back; Undo closes without copying. The
 * dialog holds a reference to the settings object, which therefore has to outlive it.
 */
#include "settings/options/ui/Frm_StoreInformation.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "widgets/ClosingButtons.h"
#include "widgets/MyTextBox.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Makes a named, prefilled text box. The parent owns it, so the dialog deletes it with its other
// children.
MyTextBox *field(QWidget *parent, const QString &name, const QString &text)
{
    auto *box = new MyTextBox(parent);
    box->setObjectName(name);
    box->setText(text);
    box->setMinimumWidth(320);
    return box;
}

} // namespace

Frm_StoreInformation::Frm_StoreInformation(Class_Config &config, QWidget *parent)
    : QDialog(parent), m_config(config)
{
    setObjectName(QStringLiteral("Frm_StoreInformation"));
    setWindowTitle(Translate(636, QStringLiteral("Store information")));
    auto *outer = new QVBoxLayout(this);
    auto *form = new QFormLayout;

    // A longer stored number is cut for display: "12345" appears as "1234". The settings object
    // keeps the long value until OK.
    txtStoreNumber = field(this, QStringLiteral("txtStoreNumber"), config.StoreNumber.left(StoreNumberLength));
    // Labels and the point-of-sale file have room for four characters only.
    if (auto *line = qobject_cast<QLineEdit *>(txtStoreNumber->innerTextBox()))
        line->setMaxLength(StoreNumberLength);
    txtStoreName = field(this, QStringLiteral("txtStoreName"), config.StoreName);
    txtStoreLocation = field(this, QStringLiteral("txtStoreLocation"), config.StoreLocation);
    form->addRow(Translate(637, QStringLiteral("Store number")), txtStoreNumber);
    form->addRow(Translate(638, QStringLiteral("Name")), txtStoreName);
    form->addRow(Translate(639, QStringLiteral("Location")), txtStoreLocation);
    // The order here must match the pointer array in copyToSettings, since both are indexed by the
    // box's place in txtAddtional.
    const QString additional[5] = {config.StoreAdditionalInfo1, config.StoreAdditionalInfo2, config.StoreAdditionalInfo3,
                                   config.StoreAdditionalInfo4, config.StoreAdditionalInfo5};
    for (int i = 0; i < 5; ++i) {
        // Object names count from 0, the settings from 1: txtAddtional_0 shows
        // StoreAdditionalInfo1.
        MyTextBox *box = field(this, QStringLiteral("txtAddtional_%1").arg(i), additional[i]);
        txtAddtional << box;
        // One caption stands for the whole group; the other four rows have an empty one.
        form->addRow(i == 0 ? Translate(640, QStringLiteral("Addtional information")) : QString(), box);
    }
    outer->addLayout(form);

    const ClosingButtons buttons = makeClosingButtons(this, Translate(125, QStringLiteral("OK")),
                                                      Translate(126, QStringLiteral("Undo")));
    Cmd_Ok = buttons.confirm;
    Cmd_Undo = buttons.cancel;
    outer->addLayout(buttons.row);
    // The dialog is accepted just when trapFailure returns true, so a copy that fails leaves it
    // open with the typed text.
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] {
        if (trapFailure(ErrorTitle::PlainRuntime, [this] { copyToSettings(); }))
            accept();
    });
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);

    // What the settings object holds is on disk before the operator starts typing.
    QString error;
    // A failed write is reported but does not stop the dialog: the operator can still edit and
    // press OK. The message comes up during construction, before the dialog itself.
    if (!config.SaveOnINI(&error))
        ShowMessage(error, MsgStyle::Exclamation, warningTitle());
    txtStoreNumber->setFocus();
}

bool Frm_StoreInformation::edit(QWidget *owner, Class_Config &config)
{
    Frm_StoreInformation dialog(config, owner);
    return ModalSeam::exec(dialog) == QDialog::Accepted;
}

void Frm_StoreInformation::copyToSettings()
{
    // Cuts the number again because the length limit on the input is set just when the inner
    // widget is a QLineEdit.
    m_config.StoreNumber = txtStoreNumber->Text().left(StoreNumberLength);
    m_config.StoreName = txtStoreName->Text();
    m_config.StoreLocation = txtStoreLocation->Text();
    // Pointers to the members let the loop write into the settings object itself; an array of
    // QString values would receive the texts and be thrown away.
    QString *additional[5] = {&m_config.StoreAdditionalInfo1, &m_config.StoreAdditionalInfo2,
                              &m_config.StoreAdditionalInfo3, &m_config.StoreAdditionalInfo4,
                              &m_config.StoreAdditionalInfo5};
    for (int i = 0; i < 5; ++i)
        *additional[i] = txtAddtional[i]->Text();
}
