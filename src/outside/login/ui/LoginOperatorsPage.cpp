/*
 * Manages named operators through a LoginOrganiser: whether they are in use, and the level and
 * password of each. The name field has two roles, showing the selected operator and taking the
 * name for a new one; saving, setting a password and deleting go by the selected row instead.
 * Reads come from the organiser's store, changes go through the organiser, and reload() then
 * rebuilds the page and ends in showOperator(). Adding keeps the input when it is refused, while
 * saving a level returns to the stored value.
 */
#include "outside/login/ui/LoginOperatorsPage.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/login/LoginOrganiser.h"
#include "outside/login/LoginSetup.h"
#include "outside/login/LoginStore.h"
#include "outside/login/ui/LoginDialogLook.h"
#include "outside/login/ui/NewPasswordDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {
// Holds the bare name, because the visible text also carries the level, as in "op1 (Service)", and
// could not be used for a lookup.
constexpr int NameRole = Qt::UserRole;

} // namespace

LoginOperatorsPage::LoginOperatorsPage(LoginOrganiser &organiser, QWidget *parent)
    : QWidget(parent), m_organiser(organiser), m_inUse(new QCheckBox(this)), m_operators(new QListWidget(this)),
      m_name(new QLineEdit(this)), m_level(new QComboBox(this))
{
    const LoginSetup &setup = organiser.setup();
    m_inUse->setObjectName(QStringLiteral("operatorsInUseCheck"));
    m_inUse->setText(setup.text(LoginText::OperatorsInUse));
    m_operators->setObjectName(QStringLiteral("operatorList"));
    m_name->setObjectName(QStringLiteral("operatorNameEdit"));
    m_level->setObjectName(QStringLiteral("operatorLevelCombo"));

    auto *addButton = LoginDialogLook::button(QStringLiteral("addOperatorButton"), setup.text(LoginText::Add), this);
    auto *saveButton = LoginDialogLook::button(QStringLiteral("saveOperatorButton"), setup.text(LoginText::Save), this);
    auto *passwordButton = LoginDialogLook::button(QStringLiteral("operatorPasswordButton"), setup.text(LoginText::SetPassword), this);
    auto *deleteButton = LoginDialogLook::button(QStringLiteral("deleteOperatorButton"), setup.text(LoginText::Delete), this);

    auto *left = new QVBoxLayout;
    left->addWidget(m_inUse);
    left->addWidget(m_operators);
    auto *form = new QFormLayout;
    form->addRow(setup.text(LoginText::Name), m_name);
    form->addRow(setup.text(LoginText::Level), m_level);
    auto *buttons = new QVBoxLayout;
    for (QPushButton *b : {addButton, saveButton, passwordButton, deleteButton})
        buttons->addWidget(b);
    buttons->addStretch();
    auto *right = new QVBoxLayout;
    right->addLayout(form);
    right->addLayout(buttons);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 1);

    connect(m_inUse, &QCheckBox::toggled, this, &LoginOperatorsPage::inUseToggled);
    connect(m_operators, &QListWidget::currentRowChanged, this, &LoginOperatorsPage::showOperator);
    connect(addButton, &QPushButton::clicked, this, &LoginOperatorsPage::add);
    connect(saveButton, &QPushButton::clicked, this, &LoginOperatorsPage::saveLevel);
    connect(passwordButton, &QPushButton::clicked, this, &LoginOperatorsPage::setPassword);
    connect(deleteButton, &QPushButton::clicked, this, &LoginOperatorsPage::remove);
    reload();
}

// Returned by value, so the name outlives the list item, which reload() deletes. The text is empty
// when no row is selected.
QString LoginOperatorsPage::selectedOperator() const
{
    const QListWidgetItem *item = m_operators->currentItem();
    return item ? item->data(NameRole).toString() : QString();
}

void LoginOperatorsPage::reload(const QString &select)
{
    const LoginStore &store = m_organiser.store();
    {
        // Setting the check box would otherwise call inUseToggled() and send the value just read
        // from the store back to the organiser.
        const QSignalBlocker blockCheck(m_inUse);
        const QSignalBlocker blockList(m_operators);
        m_inUse->setChecked(store.operatorsInUse());
        // The levels must be in place before showOperator() runs, since it looks the operator's
        // level up in this box.
        m_level->clear();
        // Only the levels this manager may hand out are offered.
        for (qint32 number : m_organiser.assignableLevels())
            m_level->addItem(store.level(number)->name, number);
        m_operators->clear();
        for (const LoginOperator &op : store.operators()) {
            // An operator whose level is not in the store is still listed, with empty brackets.
            const LoginLevel *level = store.level(op.level);
            auto *item = new QListWidgetItem(op.name + QStringLiteral(" (") + (level ? level->name : QString())
                                                 + QLatin1Char(')'),
                                             m_operators);
            item->setData(NameRole, op.name);
            // Ignoring case finds the row even if the caller's spelling differs from the stored
            // one. Without a match no row is selected here.
            if (op.name.compare(select, Qt::CaseInsensitive) == 0)
                m_operators->setCurrentItem(item);
        }
    }
    showOperator();
}

// When no operator is found the name field keeps its text, so a name typed for a new operator is
// not wiped.
void LoginOperatorsPage::showOperator()
{
    const LoginOperator *op = m_organiser.store().findOperator(selectedOperator());
    if (!op)
        return;
    m_name->setText(op->name);
    // An operator may be at a level that is not offered here. The index is then -1, the box is
    // blank, and currentData() reads as 0 in add() and saveLevel().
    m_level->setCurrentIndex(m_level->findData(op->level));
}

void LoginOperatorsPage::inUseToggled(bool on)
{
    // Only a refusal needs a reload: it sets the check box back to the stored state, with signals
    // blocked so that this does not call the method again.
    if (!LoginDialogLook::report(m_organiser.setup(), m_organiser.setOperatorsInUse(on)))
        reload(selectedOperator());
}

void LoginOperatorsPage::add()
{
    const LoginSetup &setup = m_organiser.setup();
    // Spaces around the name are dropped first, so a name of spaces alone is refused as empty.
    const QString name = m_name->text().trimmed();
    const qint32 level = m_level->currentData().toInt();
    // Checked before the password dialog opens, so that nobody types a password twice for a name
    // that cannot be used.
    if (name.isEmpty()) {
        LoginDialogLook::report(setup, LoginResult::failure(setup.text(LoginText::NameEmpty)));
        return;
    }
    NewPasswordDialog dialog(setup, {setup.text(LoginText::Operator) + QStringLiteral(" - ") + name, {}, false, {}}, this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    const NewPasswordAnswer answer = dialog.answer();
    // The list is rebuilt only on success; after a refusal the typed name and chosen level stay
    // for another try.
    if (LoginDialogLook::report(setup, m_organiser.addOperator(name, level, answer.newPassword, answer.repeated)))
        reload(name);
}

void LoginOperatorsPage::saveLevel()
{
    // The name comes from the selected row and not from the name field, so text typed there does
    // not rename the operator.
    const QString name = selectedOperator();
    if (name.isEmpty())
        return;
    LoginDialogLook::report(m_organiser.setup(), m_organiser.setOperatorLevel(name, m_level->currentData().toInt()));
    // Runs after a refusal too, which puts the level box back to what the store holds.
    reload(name);
}

void LoginOperatorsPage::setPassword()
{
    const QString name = selectedOperator();
    if (name.isEmpty())
        return;
    const LoginSetup &setup = m_organiser.setup();
    NewPasswordDialog dialog(
        setup, { setup.text(LoginText::ChangePasswordTitle) + QStringLiteral(" - ") + name, {}, false, {} }, this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    const NewPasswordAnswer answer = dialog.answer();
    // No reload follows, because the page shows nothing that depends on an operator's password.
    LoginDialogLook::report(setup, m_organiser.setOperatorPassword(name, answer.newPassword, answer.repeated));
}

void LoginOperatorsPage::remove()
{
    const QString name = selectedOperator();
    if (name.isEmpty())
        return;
    const LoginSetup &setup = m_organiser.setup();
    // The question names the operator, and anything but Yes leaves the operator in place.
    if (!LoginDialogLook::confirm(setup, setup.text(LoginText::DeleteOperatorQuestion) + QLatin1Char('\n') + name))
        return;
    LoginDialogLook::report(setup, m_organiser.deleteOperator(name));
    // No name is passed, as the operator selected before may no longer exist.
    reload();
}
