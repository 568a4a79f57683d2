/*
 * Lets the operator choose a command for each function key from a grid of combo boxes. Choices go
 * into m_assignment, a working object built from the table, and reach the table through save().
 * Closing is decided in done(), which looks at two flags: m_saved, set by the Save button for a
 * valid assignment, and m_changed, set by a new choice in a list. A save that fails leaves the
 * dialog open with the choices intact.
 */
#include "settings/options/ui/Frm_ShortcutCommands.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/shortcuts/ShortcutTable.h"
#include "widgets/ClosingButtons.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

Frm_ShortcutCommands::Frm_ShortcutCommands(ShortcutTable &table, QWidget *parent)
    : QDialog(parent), m_table(table), m_assignment(table)
{
    setObjectName(QStringLiteral("Frm_ShortcutCommands"));
    setWindowTitle(Translate(602, QStringLiteral("Set shortcut")));
    auto *outer = new QVBoxLayout(this);
    auto *rows = new QGridLayout;
    QStringList commands;
    // Commands are added in number order starting at 1, so command 1 stands at list index 0 and
    // command 5 at index 4. Those indexes are the positions exchanged with m_assignment, so
    // sorting or filtering the list would break the match.
    for (qint16 command = 1; command <= ShortcutTable::CommandCount; ++command)
        commands << Translate(ShortcutTable::commandTextId(command), ShortcutTable::commandDefaultText(command));
    for (int key = 1; key <= ShortcutTable::KeyCount; ++key) {
        auto *name = new QLabel(ShortcutTable::keyName(key), this);
        name->setObjectName(QStringLiteral("Lbl_Key_%1").arg(key));
        // A key name reads the same in every language.
        name->setProperty("dataText", true);
        auto *list = new QComboBox(this);
        list->setObjectName(QStringLiteral("cmb_Command_%1").arg(key));
        list->addItems(commands);
        list->setCurrentIndex(m_assignment.position(key));
        // key is captured by value because the loop variable is gone when the signal arrives. The
        // flag stays set once a choice is made, so going back to the first choice still leads to
        // the question on closing.
        connect(list, &QComboBox::currentIndexChanged, this, [this, key](int position) {
            if (m_building)
                return;
            m_assignment.setPosition(key, position);
            m_changed = true;
        });
        // Two columns of six keys keep the dialog within a small touch screen.
        const int column = (key - 1) / 6 * 2;
        // Key 8 gives (8 - 1) / 6 * 2 = 2 and 7 % 6 = 1: its name goes to row 1, column 2, and its
        // list to column 3. The division must come before the multiplication, as it drops the
        // remainder.
        rows->addWidget(name, (key - 1) % 6, column);
        rows->addWidget(list, (key - 1) % 6, column + 1);
        cmb_Command << list;
    }
    rows->setColumnStretch(1, 1);
    rows->setColumnStretch(3, 1);
    rows->setColumnMinimumWidth(2, 24);
    outer->addLayout(rows);

    const ClosingButtons buttons = makeClosingButtons(this, Translate(23003, QStringLiteral("Save")),
                                                      Translate(126, QStringLiteral("Undo")), "Cmd_Save");
    Cmd_Save = buttons.confirm;
    Cmd_Undo = buttons.cancel;
    outer->addLayout(buttons.row);
    // An invalid assignment is refused here, before m_saved is set, so the dialog stays open. The
    // flag must be set before done(), which ignores its argument.
    connect(Cmd_Save, &QPushButton::clicked, this, [this] {
        if (!m_assignment.isValid()) {
            refuse();
            return;
        }
        m_saved = true;
        done(QDialog::Accepted);
    });
    // QDialog::reject calls the virtual done(), so Undo also asks about unsaved changes.
    connect(Cmd_Undo, &QPushButton::clicked, this, &QDialog::reject);
    m_building = false;
}

bool Frm_ShortcutCommands::edit(QWidget *owner, ShortcutTable &table)
{
    Frm_ShortcutCommands dialog(table, owner);
    return ModalSeam::exec(dialog) == QDialog::Accepted;
}

void Frm_ShortcutCommands::refuse()
{
    ShowMessage(Translate(538, QStringLiteral("Unable to save data")), MsgStyle::OkOnly,
                warningTitle());
}

// Returns false after telling the operator why, so callers just keep the dialog open. An invalid
// assignment gets the plain message, any other failure the error text as well.
bool Frm_ShortcutCommands::save()
{
    QString error;
    if (m_assignment.saveTo(m_table, &error))
        return true;
    if (!m_assignment.isValid())
        refuse();
    else
        ShowMessage(Translate(538, QStringLiteral("Unable to save data")) + QLatin1Char('\n') + error,
                    MsgStyle::Exclamation, warningTitle());
    return false;
}

// Every way of closing (Save, Undo, Escape, the window's close box) comes through here.
// What closes the dialog does not matter, only whether a valid Save did.
void Frm_ShortcutCommands::done(int)
{
    if (m_saved) {
        // Cleared before the attempt, so that after a failed save the next Undo or Escape is not
        // taken for another Save.
        m_saved = false;
        if (save())
            QDialog::done(QDialog::Accepted);
        return;
    }
    // Without a change there is nothing to lose, so the dialog closes without a question.
    if (!m_changed) {
        QDialog::done(QDialog::Rejected);
        return;
    }
    const int answer = ShowMessage(Translate(246, QStringLiteral("Save data?")), MsgStyle::YesNoCancel,
                                   Translate(38, QStringLiteral("Confirm")));
    // The base class is called directly, as calling done() again would repeat the question.
    // Cancel, or a Yes whose save fails, matches neither branch and leaves the dialog open.
    if (answer == MsgResult::No)
        QDialog::done(QDialog::Rejected);
    else if (answer == MsgResult::Yes && save())
        QDialog::done(QDialog::Accepted);
}
