/*
 * Shows up to two tabs, one for levels and one for operators, depending on what the organiser
 * permits. Both pages work on the same organiser, and a change of levels makes the operators page
 * reload. The organiser is held by reference, so it must outlive the dialog.
 */
#include "outside/login/ui/OrganiseLoginDialog.h"

#include "outside/login/LoginOrganiser.h"
#include "outside/login/LoginSetup.h"
#include "outside/login/ui/LoginDialogLook.h"
#include "outside/login/ui/LoginLevelsPage.h"
#include "outside/login/ui/LoginOperatorsPage.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

OrganiseLoginDialog::OrganiseLoginDialog(LoginOrganiser &organiser, QWidget *parent)
    : QDialog(parent), m_tabs(new QTabWidget(this))
{
    const LoginSetup &setup = organiser.setup();
    setWindowTitle(setup.text(LoginText::OrganiseTitle));
    m_tabs->setObjectName(QStringLiteral("tabs"));
    // A page that is not permitted is never created; its pointer stays null, which is also what
    // levelsPage() and operatorsPage() then return.
    if (organiser.canManageLevels()) {
        m_levels = new LoginLevelsPage(organiser, m_tabs);
        m_tabs->addTab(m_levels, setup.text(LoginText::Levels));
    }
    if (organiser.canManageOperators()) {
        m_operators = new LoginOperatorsPage(organiser, m_tabs);
        m_tabs->addTab(m_operators, setup.text(LoginText::Operators));
    }
    // The link needs both pages. With m_operators as context object, the connection ends when that
    // page is destroyed.
    if (m_levels && m_operators)
        connect(m_levels, &LoginLevelsPage::levelsChanged, m_operators, [this] { m_operators->reload(); });

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(setup.text(LoginText::Close));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs);
    layout->addWidget(buttons);
    LoginDialogLook::apply(this, setup);
}
