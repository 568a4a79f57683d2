/*
 * Lets the operator set the number of label copies in a small modal dialog. Input and result both
 * travel through the Class_ParForm given to the constructor, which must outlive the dialog. The OK
 * button and Enter in the spin box both lead to confirm().
 */
#include "labels/ui/Frm_Labels.h"

#include "station/Class_ParForm.h"
#include "outside/messages/Translate.h"
#include "widgets/Twips.h"
#include "widgets/WindowTranslator.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

Frm_Labels::Frm_Labels(Class_ParForm &cPF, bool touchScreen, QWidget *parent)
    : QDialog(parent), m_par(cPF)
{
    setObjectName(QStringLiteral("Frm_Labels"));
    setModal(true);
    setWindowTitle(Translate(191, QStringLiteral("Print label")));
    // Set up front, so that closing the window by any way other than confirm() counts as undone.
    m_par.Bool_Undo = true;

    Lbl_Copies = new QLabel(Translate(202, QStringLiteral("Copies")), this);
    Lbl_Copies->setObjectName(QStringLiteral("Lbl_Copies"));
    ZorSpin1 = new QSpinBox(this);
    ZorSpin1->setObjectName(QStringLiteral("ZorSpin1"));
    ZorSpin1->setRange(1, 999);
    // A proposal of 0 or less starts at 1, and the range set above caps a larger one: 1500 shows
    // as 999.
    ZorSpin1->setValue(qMax(1, int(m_par.Lng_Par)));
    Cmd_Ok = new QPushButton(Translate(9504, QStringLiteral("OK")), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setDefault(true);
    Cmd_Undo = new QPushButton(Translate(126, QStringLiteral("Undo")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(Lbl_Copies, 0, 0);
    grid->addWidget(ZorSpin1, 0, 1);
    grid->addWidget(Cmd_Ok, 1, 0);
    grid->addWidget(Cmd_Undo, 1, 1);

    // Enlarges the controls for fingers. Heights are given in twips, 1440 to the inch, so 900 is
    // 60 pixels at 96 dpi.
    if (touchScreen) {
        QFont font = ZorSpin1->font();
        font.setPointSize(20);
        font.setBold(false);
        ZorSpin1->setFont(font);
        ZorSpin1->setFixedHeight(Twips::toPixelsY(900));
        Cmd_Ok->setFixedHeight(Twips::toPixelsY(1300));
        Cmd_Undo->setFixedHeight(Twips::toPixelsY(1300));
        grid->setVerticalSpacing(grid->verticalSpacing() + Twips::toPixelsY(300));
    }

    connect(Cmd_Ok, &QPushButton::clicked, this, &Frm_Labels::confirm);
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    // Enter in the spin confirms, as its own confirm key does.
    connect(ZorSpin1->findChild<QLineEdit *>(), &QLineEdit::returnPressed, this, &Frm_Labels::confirm);
}

void Frm_Labels::confirm()
{
    // The answer and the flag are written before accept(), as the caller reads them after the
    // dialog closes.
    m_par.Lng_Par = ZorSpin1->value();
    m_par.Bool_Undo = false;
    accept();
}
