/*
 * Gives the login dialogs a shared look and wraps the message box for refusals and yes/no
 * questions. The helpers keep no state of their own: font, touch mode and standard captions come
 * from the LoginSetup passed in.
 */
#include "outside/login/ui/LoginDialogLook.h"

#include "outside/messages/Messages.h"
#include "outside/login/LoginSetup.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include <algorithm>

namespace {
constexpr int TouchPointSize = 16;
constexpr int TouchButtonHeight = 56;
constexpr int TouchButtonWidth = 120;
} // namespace

// Call it once the dialog's buttons exist, because it searches the children present at that
// moment.
void LoginDialogLook::apply(QDialog *dialog, const LoginSetup &setup)
{
    QFont font = dialog->font();
    if (!setup.dictionary().fontName().isEmpty())
        font.setFamily(setup.dictionary().fontName());
    // Touch mode only raises the size: 9 points become 16, while 20 stay 20.
    if (setup.touchScreen())
        font.setPointSize(std::max(font.pointSize(), TouchPointSize));
    dialog->setFont(font);
    if (!setup.touchScreen())
        return;
    // Measured in the touch font, so that a minimum never cuts a longer caption.
    const auto buttons = dialog->findChildren<QPushButton *>();
    // A caption that needs 150 pixels gets 150, and one that needs 80 gets 120.
    for (QPushButton *button : buttons)
        button->setMinimumSize(std::max(TouchButtonWidth, button->sizeHint().width()), TouchButtonHeight);
}

// The dialog owns the box, but the caller still has to put it into a layout.
QDialogButtonBox *LoginDialogLook::okCancel(QDialog *dialog, const LoginSetup &setup)
{
    auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, dialog);
    box->button(QDialogButtonBox::Ok)->setText(setup.text(LoginText::Ok));
    box->button(QDialogButtonBox::Cancel)->setText(setup.text(LoginText::Cancel));
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

bool LoginDialogLook::report(const LoginSetup &setup, const LoginResult &result)
{
    // Success shows nothing, so a caller can wrap an operation in this call and go on only when it
    // returns true.
    if (!result.ok)
        ShowMessage(result.error, MsgStyle::Exclamation, setup.text(LoginText::Title));
    return result.ok;
}

bool LoginDialogLook::confirm(const LoginSetup &setup, const QString &question)
{
    // Any answer other than Yes counts as a refusal.
    return ShowMessage(question, MsgStyle::YesNo + MsgStyle::Question, setup.text(LoginText::Title)) == MsgResult::Yes;
}

QPushButton *LoginDialogLook::button(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    return b;
}
