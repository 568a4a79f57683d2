/*
 * Asks for the barcode of the base can and names the expected base and can in the prompt. Enter in
 * the field and the OK button follow the same rule: the dialog is accepted only when the trimmed
 * text is not empty, otherwise it stays open. The caller reads barcode() after acceptance.
 */
#include "dispensing/ui/Frm_BaseCanBarcode.h"

#include "outside/formula_db/Formula.h"
#include "outside/messages/Translate.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

Frm_BaseCanBarcode::Frm_BaseCanBarcode(const Formula &formula, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_BaseCanBarcode"));
    setModal(true);
    setWindowTitle(Translate(21521, QStringLiteral("Base can barcode")));
    const FormulaInCan &inCan = formula.inCan();
    // A formula without a base or can leaves its place in the prompt empty.
    const QString base = inCan.hasBase() ? inCan.base().code : QString();
    const QString can = inCan.hasCan() ? inCan.can().description : QString();
    // Both values go in with one arg call, so a "%2" inside a base code is not replaced by the
    // can.
    Lbl_Info = new QLabel(Translate(21505, QStringLiteral("Scan the barcode of the base can (base %1 in %2).")).arg(base, can),
                          this);
    Lbl_Info->setObjectName(QStringLiteral("Lbl_Info"));
    // Keeps markup characters in a code or description from being read as rich text.
    Lbl_Info->setTextFormat(Qt::PlainText);
    Txt_Barcode = new QLineEdit(this);
    Txt_Barcode->setObjectName(QStringLiteral("Txt_Barcode"));
    Cmd_Ok = new QPushButton(Translate(9504, QStringLiteral("OK")), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Undo = new QPushButton(Translate(9505, QStringLiteral("Cancel")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    // Enter in the field confirms: a scanner ends every code with it.
    Cmd_Ok->setDefault(true);
    connect(Txt_Barcode, &QLineEdit::returnPressed, this, [this] {
        if (!barcode().isEmpty())
            accept();
    });
    connect(Cmd_Ok, &QPushButton::clicked, this, [this] {
        if (!barcode().isEmpty())
            accept();
    });
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Undo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Info);
    layout->addWidget(Txt_Barcode);
    layout->addLayout(buttons);
    Txt_Barcode->setFocus();
}

QString Frm_BaseCanBarcode::barcode() const
{
    return Txt_Barcode->text().trimmed();
}
