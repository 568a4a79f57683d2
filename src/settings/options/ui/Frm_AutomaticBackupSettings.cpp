/*
 * Edits the automatic-backup settings through an AutoBackupForm, which supplies the values at
 * opening, decides whether Save is enabled and copies the result back. The widgets hold the
 * operator's changes until save() applies them, so leaving through Undo has nothing to restore.
 * After a successful apply the settings file is written and the window closes.
 */
#include "settings/options/ui/Frm_AutomaticBackupSettings.h"

#include "settings/options/AutoBackupForm.h"
#include "outside/message_box/ui/FolderPicker.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Config.h"
#include "widgets/ClosingButtons.h"
#include "widgets/MyTextBox.h"

#include <QCheckBox>
#include "outside/keypad/ui/Frm_Keypad.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// The settings object is kept by reference, so it must outlive the window.
Frm_AutomaticBackupSettings::Frm_AutomaticBackupSettings(Class_Config &config, QWidget *parent)
    : QDialog(parent), m_config(config)
{
    setObjectName(QStringLiteral("Frm_AutomaticBackupSettings"));
    setWindowTitle(Translate(26001, QStringLiteral("Automatic backup")));
    const AutoBackupForm form = AutoBackupForm::fromSettings(config);

    auto *outer = new QVBoxLayout(this);
    Check_Enabled = new QCheckBox(Translate(26002, QStringLiteral("Automatic backup enabled")), this);
    Check_Enabled->setObjectName(QStringLiteral("Check_Enabled"));
    Check_Enabled->setChecked(form.enabled);
    outer->addWidget(Check_Enabled);

    auto *fields = new QFormLayout;
    UT_Days = new QDoubleSpinBox(this);
    UT_Days->setObjectName(QStringLiteral("UT_Days"));
    UT_Days->setDecimals(1);
    // The upper limit is the largest value of the 16-bit day count that
    // AutoBackupForm::roundDays() returns. Halves can be typed but are not kept: 2.5 becomes 2 and
    // 3.5 becomes 4, each going to the even neighbour.
    UT_Days->setRange(0, 32767);
    UT_Days->setValue(form.days);
    UT_Days->setSuffix(QLatin1Char(' ') + Translate(511, QStringLiteral("days")));
    fields->addRow(Translate(26003, QStringLiteral("Every")), UT_Days);
    // The touch setting is looked up when the keypad asks for it, not copied when the window is
    // built.
    Frm_Keypad::attach(UT_Days, [this] { return m_config.UseTouchScreen; });

    Text_FileName = new MyTextBox(this);
    Text_FileName->setObjectName(QStringLiteral("Text_FileName"));
    Text_FileName->setText(form.fileName);
    Text_FileName->setMinimumWidth(320);
    fields->addRow(Translate(26004, QStringLiteral("File name")), Text_FileName);

    auto *pathRow = new QHBoxLayout;
    Text_Path = new MyTextBox(this);
    Text_Path->setObjectName(QStringLiteral("Text_Path"));
    Text_Path->setText(form.path);
    Text_Path->setMinimumWidth(320);
    Cmd_Sfoglia = new QPushButton(Translate(26000, QStringLiteral("Browse...")), this);
    Cmd_Sfoglia->setObjectName(QStringLiteral("Cmd_Sfoglia"));
    // Qt makes push buttons in a dialog auto-default; without this, Enter in a text field could
    // open the folder picker.
    Cmd_Sfoglia->setAutoDefault(false);
    pathRow->addWidget(Text_Path, 1);
    pathRow->addWidget(Cmd_Sfoglia);
    fields->addRow(Translate(26005, QStringLiteral("Folder")), pathRow);
    outer->addLayout(fields);

    const ClosingButtons buttons = makeClosingButtons(this, Translate(23003, QStringLiteral("Save")),
                                                      Translate(126, QStringLiteral("Undo")), "Cmd_Save");
    Cmd_Save = buttons.confirm;
    Cmd_Undo = buttons.cancel;
    outer->addLayout(buttons.row);

    connect(Check_Enabled, &QCheckBox::toggled, this, &Frm_AutomaticBackupSettings::refreshSave);
    connect(Text_FileName, &MyTextBox::Change, this, &Frm_AutomaticBackupSettings::refreshSave);
    connect(Text_Path, &MyTextBox::Change, this, &Frm_AutomaticBackupSettings::refreshSave);
    connect(Cmd_Sfoglia, &QPushButton::clicked, this, &Frm_AutomaticBackupSettings::browse);
    connect(Cmd_Save, &QPushButton::clicked, this, &Frm_AutomaticBackupSettings::save);
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    // The fields were filled before the signals were connected, so Save gets its first state by
    // hand.
    refreshSave();
}

// True means that the settings object was changed. It is also the answer when writing the file
// failed, because save() still accepts the window after showing the error.
bool Frm_AutomaticBackupSettings::edit(QWidget *owner, Class_Config &config)
{
    Frm_AutomaticBackupSettings dialog(config, owner);
    return ModalSeam::exec(dialog) == QDialog::Accepted;
}

// Builds a throwaway form from the widgets so that the button follows the same rule as applyTo().
// The days are left out, and their box is not connected, so changing them does not affect the
// button.
void Frm_AutomaticBackupSettings::refreshSave()
{
    AutoBackupForm form;
    form.enabled = Check_Enabled->isChecked();
    form.fileName = Text_FileName->Text();
    form.path = Text_Path->Text();
    Cmd_Save->setEnabled(form.canSave());
}

void Frm_AutomaticBackupSettings::browse()
{
    trapFailure(ErrorTitle::Runtime, [this] {
        const QString folder = ChooseFolder(this, Translate(26005, QStringLiteral("Folder")), Text_Path->Text());
        // An empty answer means no folder was picked, and the typed path stays.
        if (folder.isEmpty())
            return;
        Text_Path->setText(folder);
        // Updates Save directly, so its state does not depend on whether setText() emits Change.
        refreshSave();
    });
}

void Frm_AutomaticBackupSettings::save()
{
    trapFailure(ErrorTitle::Runtime, [this] {
        AutoBackupForm form;
        form.enabled = Check_Enabled->isChecked();
        form.days = UT_Days->value();
        form.fileName = Text_FileName->Text();
        form.path = Text_Path->Text();
        // A refused form leaves the settings untouched and the window open. The return leaves only
        // the lambda, before the file is written or the window accepted.
        if (!form.applyTo(m_config))
            return;
        // The choice holds for this run either way; the operator learns it will not outlast it.
        QString error;
        if (!m_config.SaveOnINI(&error))
            ShowMessage(error, MsgStyle::Exclamation, warningTitle());
        accept();
    });
}
