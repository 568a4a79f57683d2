/*
 * Lets someone pick a login level from a list and type its password when that level needs one. The
 * row number ties the list to the kept copy of the choices, so the list must stay in the order it
 * was filled. Each change of row switches the password field on or off.
 */
#include "outside/login/ui/LevelLoginDialog.h"

#include "outside/login/LoginSetup.h"
#include "outside/login/ui/LoginDialogLook.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

LevelLoginDialog::LevelLoginDialog(const LoginSetup &setup, const QList<LevelChoice> &levels, qint32 current,
                                   QWidget *parent)
    : QDialog(parent), m_levels(levels), m_list(new QListWidget(this)), m_password(new QLineEdit(this))
{
    setWindowTitle(setup.text(LoginText::LevelLoginTitle));
    m_list->setObjectName(QStringLiteral("levelList"));
    m_password->setObjectName(QStringLiteral("passwordEdit"));
    m_password->setEchoMode(QLineEdit::Password);
    for (const LevelChoice &level : levels) {
        m_list->addItem(level.name);
        if (level.number == current)
            m_list->setCurrentRow(m_list->count() - 1);
    }
    // When the current level is not among the choices, the first row stands in, so a non-empty
    // list opens with a selection.
    if (m_list->currentRow() < 0 && m_list->count() > 0)
        m_list->setCurrentRow(0);

    auto *form = new QFormLayout;
    form->addRow(setup.text(LoginText::Level), m_list);
    form->addRow(setup.text(LoginText::Password), m_password);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(LoginDialogLook::okCancel(this, setup));

    connect(m_list, &QListWidget::currentRowChanged, this, &LevelLoginDialog::levelChanged);
    connect(m_list, &QListWidget::itemActivated, this, &QDialog::accept);
    // The rows were filled before the signal was connected, so the password field is set up for
    // the preselected row by hand.
    levelChanged();
    // Runs last because it can only enlarge buttons that already exist in the dialog.
    LoginDialogLook::apply(this, setup);
}

void LevelLoginDialog::levelChanged()
{
    const int row = m_list->currentRow();
    const bool needs = row >= 0 && row < m_levels.size() && m_levels.at(row).needsPassword;
    m_password->setEnabled(needs);
    // Moving to a level without a password clears the field, so answer() does not hand on what was
    // typed for another level.
    if (needs)
        m_password->setFocus();
    else
        m_password->clear();
}

LevelLoginAnswer LevelLoginDialog::answer() const
{
    const int row = m_list->currentRow();
    // Without a selection the row is -1 and the caller gets a default-made answer.
    if (row < 0 || row >= m_levels.size())
        return {};
    return {m_levels.at(row).number, m_password->text()};
}
