/*
 * Creates the confirm and cancel buttons and lays them out in one row. The row has no parent yet,
 * so the caller must add it to a layout.
 */
#include "widgets/ClosingButtons.h"

#include <QHBoxLayout>
#include <QPushButton>

ClosingButtons makeClosingButtons(QWidget *owner, const QString &confirmText, const QString &cancelText,
                                  const char *confirmName, const char *cancelName)
{
    ClosingButtons b;
    b.row = new QHBoxLayout;
    b.confirm = new QPushButton(confirmText, owner);
    b.confirm->setObjectName(QString::fromLatin1(confirmName));
    b.confirm->setDefault(true);
    b.cancel = new QPushButton(cancelText, owner);
    b.cancel->setObjectName(QString::fromLatin1(cancelName));
    // Buttons in a dialog are auto-default from the start and would take Enter when focused.
    b.cancel->setAutoDefault(false);
    // The stretch takes the spare width and so pushes both buttons to the right.
    b.row->addStretch(1);
    b.row->addWidget(b.confirm);
    b.row->addWidget(b.cancel);
    return b;
}
