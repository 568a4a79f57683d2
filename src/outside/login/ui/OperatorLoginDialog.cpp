/*
 * Asks for an operator name, picked from a list or typed freely, and a password. The constructor
 * builds the form and answer() returns both texts without checking them against the list.
 */
#include "outside/login/ui/OperatorLoginDialog.h"

#include "outside/login/LoginSetup.h"
#include "outside/login/ui/LoginDialogLook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QVBoxLayout>

OperatorLoginDialog::OperatorLoginDialog(const LoginSetup &setup, const QStringList &names, QWidget *parent)
    : QDialog(parent), m_name(new QComboBox(this)), m_password(new QLineEdit(this))
{
    setWindowTitle(setup.text(LoginText::OperatorLoginTitle));
    m_name->setObjectName(QStringLiteral("nameCombo"));
    m_name->setEditable(true);
    // Without this, pressing Enter on a typed name would add it to the drop-down list.
    m_name->setInsertPolicy(QComboBox::NoInsert);
    m_name->addItems(names);
    // Filling an empty combo box selects its first entry, so the selection and text are cleared to
    // start without a proposed name.
    m_name->setCurrentIndex(-1);
    m_name->setEditText(QString());
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);

    auto *form = new QFormLayout;
    form->addRow(setup.text(LoginText::Operator), m_name);
    form->addRow(setup.text(LoginText::Password), m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LoginDialogLook::okCancel(this, setup));
    // activated() fires on the user's choice, not on index changes made by code, so the setup
    // above cannot move the focus.
    connect(m_name, &QComboBox::activated, this, [this] { m_password->setFocus(); });
    LoginDialogLook::apply(this, setup);
    m_name->setFocus();
}

OperatorLoginAnswer OperatorLoginDialog::answer() const
{
    return {m_name->currentText(), m_password->text()};
}
