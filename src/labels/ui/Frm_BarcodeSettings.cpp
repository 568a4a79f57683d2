/*
 * Edits the start and end texts of a BarcodeSettings object that belongs to the caller. The boxes
 * are filled from it on construction, and Save is the one path that copies them back, so leaving
 * by Undo keeps the old texts.
 */
#include "labels/ui/Frm_BarcodeSettings.h"

#include "labels/LabelData.h"
#include "outside/messages/Translate.h"
#include "widgets/MyTextBox.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

// The settings are held by reference, so they must outlive the dialog.
Frm_BarcodeSettings::Frm_BarcodeSettings(BarcodeSettings &settings, QWidget *parent)
    : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("Frm_BarcodeSettings"));
    setModal(true);
    setWindowTitle(Translate(27058, QStringLiteral("Barcode settings")));
    Text_BarcodeInit = new MyTextBox(this);
    Text_BarcodeInit->setObjectName(QStringLiteral("Text_BarcodeInit"));
    Text_BarcodeInit->setText(settings.StrInit);
    Text_BarcodeEnd = new MyTextBox(this);
    Text_BarcodeEnd->setObjectName(QStringLiteral("Text_BarcodeEnd"));
    Text_BarcodeEnd->setText(settings.StrEnd);
    Cmd_Save = new QPushButton(Translate(27039, QStringLiteral("Save")), this);
    Cmd_Save->setObjectName(QStringLiteral("Cmd_Save"));
    Cmd_Save->setDefault(true);
    Cmd_Undo = new QPushButton(Translate(126, QStringLiteral("Undo")), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    // Keeps Undo from taking over as the default button when it has the focus; Enter stays with
    // Save.
    Cmd_Undo->setAutoDefault(false);

    auto *grid = new QGridLayout(this);
    grid->addWidget(new QLabel(Translate(27056, QStringLiteral("Initial text")), this), 0, 0);
    grid->addWidget(Text_BarcodeInit, 0, 1);
    grid->addWidget(new QLabel(Translate(27057, QStringLiteral("End text")), this), 1, 0);
    grid->addWidget(Text_BarcodeEnd, 1, 1);
    grid->addWidget(Cmd_Save, 2, 0);
    grid->addWidget(Cmd_Undo, 2, 1);
    grid->setColumnMinimumWidth(1, 200);

    // The texts are stored before accept(), so the caller finds them in place once the dialog has
    // closed.
    connect(Cmd_Save, &QPushButton::clicked, this, [this] {
        m_settings.StrInit = Text_BarcodeInit->Text();
        m_settings.StrEnd = Text_BarcodeEnd->Text();
        accept();
    });
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
}
