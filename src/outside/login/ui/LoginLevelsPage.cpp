/*
 * Edits login levels through a LoginOrganiser: the list picks a level, the fields beside it show
 * the stored values, and the buttons hand changes to the organiser, whose refusals are shown by
 * LoginDialogLook::report. After an operation reload() rebuilds the lists from the store and
 * showLevel() fills the fields for the selected row, replacing anything typed but not saved. A
 * refused save or add stops before reload(). The levelsChanged signal tells listeners that the
 * names or the set of levels may have changed.
 */
#include "outside/login/ui/LoginLevelsPage.h"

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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace {
// The number a row stands for: a level in the level list, a permission or an own right in the
// rights list.
constexpr int NumberRole = Qt::UserRole;
// Permissions and own rights both count from 1, so permission 3 and own right 3 carry the same
// number and only this flag tells them apart.
constexpr int OwnRightRole = Qt::UserRole + 1;

} // namespace

LoginLevelsPage::LoginLevelsPage(LoginOrganiser &organiser, QWidget *parent)
    : QWidget(parent), m_organiser(organiser), m_levels(new QListWidget(this)), m_name(new QLineEdit(this)),
      m_changePassword(new QCheckBox(this)), m_rights(new QListWidget(this)), m_passwordState(new QLabel(this)),
      m_startLevel(new QComboBox(this))
{
    const LoginSetup &setup = organiser.setup();
    m_levels->setObjectName(QStringLiteral("levelList"));
    m_name->setObjectName(QStringLiteral("nameEdit"));
    m_changePassword->setObjectName(QStringLiteral("changePasswordCheck"));
    m_changePassword->setText(setup.text(LoginText::ChangePasswordFlag));
    m_rights->setObjectName(QStringLiteral("rightsList"));
    m_passwordState->setObjectName(QStringLiteral("passwordState"));
    m_startLevel->setObjectName(QStringLiteral("startLevelCombo"));

    // The loop starts at 1 because the row number goes unchanged into LoginLevel::permissions,
    // which is 1-based.
    for (int i = 1; i <= setup.permissionCount(); ++i) {
        auto *item = new QListWidgetItem(setup.permissionName(i), m_rights);
        item->setData(NumberRole, i);
        item->setData(OwnRightRole, false);
    }
    // Relies on the OwnRight values running from 1 to OwnRightCount without a gap, so a new right
    // must extend both.
    for (int r = 1; r <= OwnRightCount; ++r) {
        auto *item = new QListWidgetItem(setup.ownRightCaption(r), m_rights);
        item->setData(NumberRole, r);
        item->setData(OwnRightRole, true);
    }

    auto *passwordButton = LoginDialogLook::button(QStringLiteral("passwordButton"), setup.text(LoginText::SetPassword), this);
    auto *saveButton = LoginDialogLook::button(QStringLiteral("saveButton"), setup.text(LoginText::Save), this);
    auto *addButton = LoginDialogLook::button(QStringLiteral("addButton"), setup.text(LoginText::Add), this);
    auto *deleteButton = LoginDialogLook::button(QStringLiteral("deleteButton"), setup.text(LoginText::Delete), this);

    auto *left = new QVBoxLayout;
    left->addWidget(m_levels);
    auto *listButtons = new QHBoxLayout;
    listButtons->addWidget(addButton);
    listButtons->addWidget(deleteButton);
    left->addLayout(listButtons);
    auto *start = new QFormLayout;
    start->addRow(setup.text(LoginText::StartLevel), m_startLevel);
    left->addLayout(start);

    auto *right = new QFormLayout;
    right->addRow(setup.text(LoginText::Name), m_name);
    right->addRow(setup.text(LoginText::Rights), m_rights);
    right->addRow(QString(), m_changePassword);
    auto *passwordRow = new QHBoxLayout;
    passwordRow->addWidget(m_passwordState, 1);
    passwordRow->addWidget(passwordButton);
    right->addRow(setup.text(LoginText::Password), passwordRow);
    right->addRow(QString(), saveButton);

    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addLayout(right, 2);

    connect(m_levels, &QListWidget::currentRowChanged, this, &LoginLevelsPage::showLevel);
    connect(saveButton, &QPushButton::clicked, this, &LoginLevelsPage::save);
    connect(addButton, &QPushButton::clicked, this, &LoginLevelsPage::add);
    connect(deleteButton, &QPushButton::clicked, this, &LoginLevelsPage::remove);
    connect(passwordButton, &QPushButton::clicked, this, &LoginLevelsPage::setPassword);
    // The activated signal comes from a choice by the user and not from setCurrentIndex(), so
    // filling the box in reload() does not set the start level.
    connect(m_startLevel, &QComboBox::activated, this, &LoginLevelsPage::startLevelChosen);
    reload(organiser.actingLevel());
}

// Gives 0 when no row is selected. Callers look the number up in the store and treat a null level
// as nothing to work on.
qint32 LoginLevelsPage::selectedLevel() const
{
    const QListWidgetItem *item = m_levels->currentItem();
    return item ? item->data(NumberRole).toInt() : 0;
}

// Rebuilds the level list and the start level box from the store. The given level is selected, or
// the first row when that number is not listed.
void LoginLevelsPage::reload(qint32 select)
{
    const LoginStore &store = m_organiser.store();
    {
        // Without the blocker, clear() and setCurrentItem() would run showLevel() on a half-built
        // list. The single call after this scope fills the fields instead.
        const QSignalBlocker block(m_levels);
        const QSignalBlocker blockStart(m_startLevel);
        m_levels->clear();
        m_startLevel->clear();
        for (const LoginLevel &level : store.levels()) {
            auto *item = new QListWidgetItem(level.name, m_levels);
            item->setData(NumberRole, level.number);
            m_startLevel->addItem(level.name, level.number);
            if (level.number == select)
                m_levels->setCurrentItem(item);
        }
        // If the stored start level is not listed, findData() gives -1 and the box stays blank.
        m_startLevel->setCurrentIndex(m_startLevel->findData(store.startLevel()));
        if (!m_levels->currentItem() && m_levels->count() > 0)
            m_levels->setCurrentRow(0);
    }
    showLevel();
}

// Copies the stored level into the fields. Without a level the name is emptied and every right is
// unchecked, so nothing of the previous level stays visible.
void LoginLevelsPage::showLevel()
{
    const LoginLevel *level = m_organiser.store().level(selectedLevel());
    const LoginSetup &setup = m_organiser.setup();
    m_name->setText(level ? level->name : QString());
    m_changePassword->setChecked(level && level->changePassword);
    m_passwordState->setText(level && level->hasPassword() ? setup.text(LoginText::PasswordSet)
                                                           : setup.text(LoginText::NoPasswordYet));
    for (int row = 0; row < m_rights->count(); ++row) {
        QListWidgetItem *item = m_rights->item(row);
        const int number = item->data(NumberRole).toInt();
        // The flag picks the set to look in; the number alone would be ambiguous.
        const bool held = level
                          && (item->data(OwnRightRole).toBool() ? level->ownRights.contains(number)
                                                                : level->permissions.contains(number));
        // Setting a state is also what makes the row show a check box, as the constructor gives
        // the rows none.
        item->setCheckState(held ? Qt::Checked : Qt::Unchecked);
    }
}

void LoginLevelsPage::save()
{
    // The edit is made on a copy of the stored level, so what has no field here, such as the
    // password hash, goes back unchanged.
    const LoginLevel *stored = m_organiser.store().level(selectedLevel());
    if (!stored)
        return;
    // Rights beyond the permissions shown here are kept as they are.
    LoginLevel edited = *stored;
    edited.name = m_name->text();
    edited.changePassword = m_changePassword->isChecked();
    for (int row = 0; row < m_rights->count(); ++row) {
        const QListWidgetItem *item = m_rights->item(row);
        QSet<int> &set = item->data(OwnRightRole).toBool() ? edited.ownRights : edited.permissions;
        const int number = item->data(NumberRole).toInt();
        // Only listed numbers are touched: with 30 permissions shown and a level holding 5 and 40,
        // unchecking 5 leaves 40 in the set.
        if (item->checkState() == Qt::Checked)
            set.insert(number);
        else
            set.remove(number);
    }
    const qint32 number = edited.number;
    // A refused change keeps what was typed, so that it can be corrected.
    if (!LoginDialogLook::report(m_organiser.setup(), m_organiser.updateLevel(edited)))
        return;
    // The name may be new, and both the list and the start level box show it.
    reload(number);
    Q_EMIT levelsChanged();
}

void LoginLevelsPage::add()
{
    const QString base = m_organiser.setup().text(LoginText::NewLevelName);
    QString name = base;
    // Names are compared without regard to case, so "LEVEL" counts as taken when "Level" exists.
    const auto taken = [this](const QString &candidate) {
        const auto &levels = m_organiser.store().levels();
        return std::any_of(levels.cbegin(), levels.cend(), [&candidate](const LoginLevel &l) {
            return l.name.compare(candidate, Qt::CaseInsensitive) == 0;
        });
    };
    // The plain name is tried first, then numbers from 2: with "Level" and "Level 2" taken, the
    // new one is "Level 3".
    for (int n = 2; taken(name); ++n)
        name = base + QLatin1Char(' ') + QString::number(n);
    qint32 number = 0;
    // The organiser writes the new level's number through the pointer, and reload() needs it to
    // select the new row.
    if (!LoginDialogLook::report(m_organiser.setup(), m_organiser.addLevel(name, &number)))
        return;
    reload(number);
    // The generated name is focused and selected, so typing replaces it at once; Save then stores
    // the new name.
    m_name->setFocus();
    m_name->selectAll();
    Q_EMIT levelsChanged();
}

void LoginLevelsPage::remove()
{
    const LoginLevel *level = m_organiser.store().level(selectedLevel());
    if (!level)
        return;
    const LoginSetup &setup = m_organiser.setup();
    if (!LoginDialogLook::confirm(setup, setup.text(LoginText::DeleteLevelQuestion) + QLatin1Char('\n') + level->name))
        return;
    // The result is not tested: the list is reloaded and the signal sent after a refused deletion
    // too. The selection moves to the acting level, since the one selected before may be gone.
    LoginDialogLook::report(setup, m_organiser.deleteLevel(level->number));
    reload(m_organiser.actingLevel());
    Q_EMIT levelsChanged();
}

void LoginLevelsPage::setPassword()
{
    const LoginLevel *level = m_organiser.store().level(selectedLevel());
    if (!level)
        return;
    const LoginSetup &setup = m_organiser.setup();
    // The number is copied before the dialog runs, so nothing after it reads through the pointer
    // into the store.
    const qint32 number = level->number;
    NewPasswordDialog dialog(setup, {setup.text(LoginText::ChangePasswordTitle) + QStringLiteral(" - ") + level->name,
                                     {}, false, {}},
                             this);
    if (ModalSeam::exec(dialog) != QDialog::Accepted)
        return;
    const NewPasswordAnswer answer = dialog.answer();
    LoginDialogLook::report(setup, m_organiser.setLevelPassword(number, answer.newPassword, answer.repeated));
    // Brings the label that tells whether a password is set up to date.
    reload(number);
}

void LoginLevelsPage::startLevelChosen(int index)
{
    LoginDialogLook::report(m_organiser.setup(), m_organiser.setStartLevel(m_startLevel->itemData(index).toInt()));
    // After a refusal this puts the box back to the stored start level, while the same level stays
    // selected in the list.
    reload(selectedLevel());
}
