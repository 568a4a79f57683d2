/*
 * Builds a form for a new password typed twice, with an optional note, an optional field for the
 * current password and an optional skip button, all decided by the request. The constructor
 * creates the widgets and answer() reads them back once the dialog has closed. The two entries are
 * not compared here; the caller receives both as typed.
 */
#include "outside/login/ui/NewPasswordDialog.h"

#include "outside/login/LoginSetup.h"
#include "outside/login/ui/LoginDialogLook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

NewPasswordDialog::NewPasswordDialog(const LoginSetup &setup, const NewPasswordRequest &request, QWidget *parent)
    : QDialog(parent), m_old(nullptr), m_new(new QLineEdit(this)), m_repeated(new QLineEdit(this))
{
    setWindowTitle(request.title);
    auto *layout = new QVBoxLayout(this);
    if (!request.note.isEmpty()) {
        auto *note = new QLabel(request.note, this);
        note->setObjectName(QStringLiteral("noteLabel"));
        note->setWordWrap(true);
        layout->addWidget(note);
    }
    auto *form = new QFormLayout;
    if (request.askOld) {
        // m_old stays null when the old password is not asked for; the focus choice at the end and
        // answer() both depend on that.
        m_old = new QLineEdit(this);
        m_old->setObjectName(QStringLiteral("oldPasswordEdit"));
        m_old->setEchoMode(QLineEdit::Password);
        form->addRow(setup.text(LoginText::OldPassword), m_old);
    }
    m_new->setObjectName(QStringLiteral("newPasswordEdit"));
    m_new->setEchoMode(QLineEdit::Password);
    m_repeated->setObjectName(QStringLiteral("repeatPasswordEdit"));
    m_repeated->setEchoMode(QLineEdit::Password);
    form->addRow(setup.text(LoginText::NewPassword), m_new);
    form->addRow(setup.text(LoginText::RepeatPassword), m_repeated);
    layout->addLayout(form);
    QDialogButtonBox *buttons = LoginDialogLook::okCancel(this, setup);
    if (!request.skipCaption.isEmpty()) {
        // Skipping is a choice of its own, not a cancel: the caller tells them apart.
        QPushButton *skip = buttons->addButton(request.skipCaption, QDialogButtonBox::DestructiveRole);
        skip->setObjectName(QStringLiteral("skipButton"));
        // A button with the destructive role triggers neither accepted() nor rejected() of the
        // button box, so its click must close the dialog itself.
        connect(skip, &QPushButton::clicked, this, [this] {
            // Set before accept(), because a skip also ends as Accepted and only this flag sets it
            // apart from OK.
            m_skipped = true;
            accept();
        });
    }
    layout->addWidget(buttons);
    LoginDialogLook::apply(this, setup);
    (m_old ? m_old : m_new)->setFocus();
}

NewPasswordAnswer NewPasswordDialog::answer() const
{
    return {m_old ? m_old->text() : QString(), m_new->text(), m_repeated->text(), m_skipped};
}
