/*
 * Keeps the main window's row of configuration options in step with the list in
 * m_app.configurations and runs the commands that switch, add, rename and remove an entry.
 * Positions count from 1, as in the list. A click on an option switches through
 * SwitchConfiguration; a right click stores the position in IndexSelected and opens the menu,
 * whose two commands later work on that stored position. After a change is saved,
 * ShowConfigurationSelector rebuilds the row, so options and list agree again. Without a list the
 * window's functions here do nothing.
 */
#include "mainwindow/ui/Frm_Main.h"

#include "settings/options/ui/Frm_ConfigurationName.h"
#include "station/Application.h"
#include "mainwindow/ConfigurationSwitch.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "settings/Class_Configurations.h"
#include "widgets/WindowTranslator.h"

#include <QApplication>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <optional>

namespace {

// The switch reaches the window only through these three operations.
class SwitchHost : public ConfigurationSwitchHost
{
public:
    explicit SwitchHost(Frm_Main &window) : m_window(window) {}
    void FreeAndReconnectDB(bool Bool_Free, bool Bool_DBChanged) override
    {
        m_window.FreeAndReconnectDB(Bool_Free, Bool_DBChanged);
    }
    void ApplySettings() override { m_window.ApplySettings(); }
    void CheckIfAdvSearchNeeded() override { m_window.CheckIfAdvSearchNeeded(); }
    bool holdsFormulaForOtherProgram() const override { return m_window.holdsExternalFormula(); }

private:
    // A plain reference: the host is a local of the function that starts the switch, so it must
    // not be kept after that call.
    Frm_Main &m_window;
};

// A clash with an existing name gets a message; another refusal ends without one.
void nameRefused(Class_Configurations::NameCheck check)
{
    if (check == Class_Configurations::NameCheck::Used)
        ShowMessage(Translate(26010, QStringLiteral("A configuration with this name already exists")),
                    MsgStyle::Exclamation, QString());
}

void saveFailed(const QString &error)
{
    ShowMessage(Translate(538, QStringLiteral("Unable to save data")) + QLatin1Char('\n') + error,
                MsgStyle::Exclamation, QString());
}

} // namespace

void Frm_Main::buildConfigurationMenu()
{
    if (!m_app.configurations)
        return;
    m_hooks.addConfiguration = [this](QWidget *) { addConfiguration(); };
    m_configurationsMenu = new QMenu(QStringLiteral("Configurations"), this);
    m_configurationsMenu->setObjectName(QStringLiteral("MnuConfigurations"));
    addAction(m_configurationsMenu, QStringLiteral("MnuRenameConfiguration"), QStringLiteral("Rename"), 323,
              &Frm_Main::renameConfiguration);
    // configurationMenuRequested looks this action up in m_actions by the same name and uses the
    // result without a test, so the two strings must stay equal.
    addAction(m_configurationsMenu, QStringLiteral("MnuRemoveConfiguration"), QStringLiteral("Remove"), 215,
              &Frm_Main::removeConfiguration);
}

// Rebuilds the row from nothing. With fewer than two configurations there is nothing to choose,
// and the panel and its button are hidden. The panel is not shown again here: a caller that wants
// it visible does so afterwards.
void Frm_Main::ShowConfigurationSelector()
{
    if (!m_app.configurations)
        return;
    Class_Configurations &list = *m_app.configurations;
    // The buttons are deleted at once, so the list must be emptied too or it would keep dangling
    // pointers.
    qDeleteAll(m_configurationOptions);
    m_configurationOptions.clear();
    // A widget holds one layout, and a new one is not installed while the old one exists. On the
    // first call there may be none, and deleting null does nothing.
    delete m_configuration->layout();

    const bool several = list.Count() >= 2;
    m_left[5]->setVisible(several);
    if (!several) {
        m_configuration->hide();
        refreshCommands();
        ArrangeMainWindow();
        return;
    }
    auto *stack = new QVBoxLayout(m_configuration);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    for (int n = 1; n <= list.Count(); ++n) {
        auto *option = new QRadioButton(list.Item(n).Description, m_configuration);
        option->setObjectName(QStringLiteral("Opt_Configuration_%1").arg(n));
        // The shop's own name for the configuration, not a caption of the dictionary.
        option->setProperty("dataText", true);
        option->setFocusPolicy(Qt::NoFocus);
        option->setContextMenuPolicy(Qt::CustomContextMenu);
        // The position is copied into the handler when the row is built. A change to the list
        // therefore needs a rebuild, or a button would act on the wrong entry.
        connect(option, &QRadioButton::clicked, this, [this, n] { chooseConfiguration(n); });
        connect(option, &QWidget::customContextMenuRequested, this, [this, n, option](const QPoint &at) {
            configurationMenuRequested(n, option->mapToGlobal(at));
        });
        stack->addWidget(option);
        m_configurationOptions.append(option);
    }
    // A position left over from a longer list falls back to the first: with IndexSelected 3 and
    // two entries left it becomes 1.
    if (list.IndexSelected < 1 || list.IndexSelected > list.Count())
        list.IndexSelected = 1;
    showActiveConfiguration();
    refreshCommands();
    ArrangeMainWindow();
}

void Frm_Main::showActiveConfiguration()
{
    if (!m_app.configurations)
        return;
    const Class_Configurations &list = *m_app.configurations;
    const int active = list.active();
    // Positions start at 1, the button list at 0. Checking a button from code does not emit
    // clicked, so this does not start another switch.
    for (int n = 1; n <= m_configurationOptions.size(); ++n)
        m_configurationOptions.at(n - 1)->setChecked(n == active);
    if (list.Count() >= 2) {
        // The button names the configuration in use; a language change must not put the
        // fixed caption back.
        m_left[5]->setProperty("tag", QVariant());
        m_left[5]->setProperty("dataText", true);
        m_left[5]->setText(list.Item(active).Description);
    }
}

QList<QRadioButton *> Frm_Main::configurationOptions() const
{
    return m_configurationOptions;
}

// The click has already moved the mark to the new option. Asking the list again after the attempt
// puts it back on the configuration in use when the switch was refused.
void Frm_Main::chooseConfiguration(int position)
{
    if (!m_app.configurations || position < 1 || position > m_app.configurations->Count())
        return;
    runFramed(true, [&] {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QString error;
        SwitchHost host(*this);
        const bool switched = SwitchConfiguration(m_app, position, host, &error);
        // The normal cursor returns before a message can open, so the operator does not answer it
        // under the wait cursor.
        QApplication::restoreOverrideCursor();
        if (!switched && !error.isEmpty())
            ShowMessage(error, MsgStyle::Exclamation, warningTitle());
        showActiveConfiguration();
    });
}

void Frm_Main::followConfigurationFolder()
{
    if (!m_app.configurations || m_followingFolder)
        return;
    // A call that arrives while this one still runs returns at once. The flag drops after the
    // message has been shown, so the message is covered as well.
    m_followingFolder = true;
    QString error;
    SwitchHost host(*this);
    if (!FollowConfigurationCustomFolder(m_app, host, &error))
        ShowMessage(error, MsgStyle::Exclamation, warningTitle());
    m_followingFolder = false;
}

void Frm_Main::configurationMenuRequested(int position, const QPoint &globalPos)
{
    if (!m_app.configurations || !m_configurationsMenu)
        return;
    Class_Configurations &list = *m_app.configurations;
    if (position < 1 || position > list.Count())
        return;
    // Stored before the menu opens, because popup returns at once and the chosen command reads the
    // position later. The configuration in use does not change.
    list.IndexSelected = position;
    // Remove is offered on the last entry alone, and not on the first: of three configurations,
    // the third has it.
    m_actions.value(QStringLiteral("MnuRemoveConfiguration"))->setVisible(position == list.Count() && position > 1);
    m_configurationsMenu->popup(globalPos);
}

// A cancelled box and a name that cleaning leaves empty give the same empty result, which callers
// take as "do nothing".
std::optional<QString> Frm_Main::askConfigurationName(const QString &proposal)
{
    Frm_ConfigurationName box(proposal, this);
    if (ModalSeam::exec(box) != QDialog::Accepted)
        return std::nullopt;
    const QString name = Class_Configurations::cleanName(box.name());
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

void Frm_Main::addConfiguration()
{
    if (!m_app.configurations)
        return;
    Class_Configurations &list = *m_app.configurations;
    if (list.Count() >= Class_Configurations::MaxCount)
        return;
    // The proposal carries the next position: with two configurations in the list it ends in 3.
    const std::optional<QString> name = askConfigurationName(
        Translate(324, QStringLiteral("Configuration")) + QLatin1Char(' ') + QString::number(list.Count() + 1));
    if (!name)
        return;
    const Class_Configurations::NameCheck check = list.checkName(*name);
    if (check != Class_Configurations::NameCheck::Ok) {
        nameRefused(check);
        return;
    }
    QString error;
    if (!list.addNamed(*name, &error)) {
        saveFailed(error);
        return;
    }
    ShowConfigurationSelector();
    // The rebuild hides the panel but does not show it, and it arranged the window before this
    // line. Hence the second arrangement, now with the row visible.
    m_configuration->show();
    ArrangeMainWindow();
}

void Frm_Main::renameConfiguration()
{
    if (!m_app.configurations)
        return;
    Class_Configurations &list = *m_app.configurations;
    const int position = list.IndexSelected;
    if (position < 1 || position > list.Count())
        return;
    const std::optional<QString> name = askConfigurationName(list.Item(position).Description);
    if (!name)
        return;
    // The position tells the check which entry is being renamed.
    const Class_Configurations::NameCheck check = list.checkName(*name, position);
    if (check != Class_Configurations::NameCheck::Ok) {
        nameRefused(check);
        return;
    }
    QString error;
    if (!list.rename(position, *name, &error)) {
        saveFailed(error);
        return;
    }
    ShowConfigurationSelector();
    m_configuration->show();
    ArrangeMainWindow();
}

void Frm_Main::removeConfiguration()
{
    if (!m_app.configurations)
        return;
    Class_Configurations &list = *m_app.configurations;
    const int position = list.IndexSelected;
    // The same test as the menu's. Taking entries from the end alone keeps the numbers of the
    // remaining ones unchanged.
    if (position <= 1 || position != list.Count())
        return;
    if (position == list.active()) {
        // Its settings are the ones running: another configuration must be chosen first.
        ShowMessage(Translate(26011, QStringLiteral("The configuration in use cannot be removed")),
                    MsgStyle::Exclamation, QString());
        return;
    }
    QString error;
    if (!list.removeLast(&error)) {
        saveFailed(error);
        return;
    }
    // No show here: when one configuration is left, the rebuild has hidden the row and it must
    // stay hidden.
    ShowConfigurationSelector();
}
