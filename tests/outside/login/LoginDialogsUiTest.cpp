/*
 * Drives the login dialogs through their real widgets and checks both the answers they give and
 * the changes they make in a store on disk. The ask calls and organise return once the modal
 * dialog has closed, so a test first queues a callback with whenOpen and then makes the call. The
 * callback runs inside that dialog's event loop, finds widgets by object name, fills them in and
 * presses a button. Two tests build dialogs directly and inspect them without opening them. The
 * fixture gives each test a new store with the default levels and a setup with 34 named
 * permissions.
 */
#include "outside/login/LoginOrganiser.h"
#include "outside/login/LoginSetup.h"
#include "outside/login/LoginStore.h"
#include "outside/login/PasswordHash.h"
#include "outside/login/ui/LevelLoginDialog.h"
#include "outside/login/ui/NewPasswordDialog.h"
#include "outside/login/ui/OperatorLoginDialog.h"
#include "outside/login/ui/OrganiseLoginDialog.h"
#include "outside/login/ui/QtLoginDialogs.h"
#include "support/ScriptedMessageBox.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs act on the next modal dialog of type D once it is open, then lets it close.
template<class D>
void whenOpen(std::function<void(D *)> act, int triesLeft = 200)
{
    // Must be queued before the call that opens the dialog, because that call blocks. With the
    // default of 200 retries the timer looks up to 201 times, 5 ms apart, so it waits about one
    // second before it reports a failure.
    QTimer::singleShot(5, qApp, [act, triesLeft] {
        // The cast gives null both when no modal dialog is open and when the active one has
        // another type. That lets a callback wait for a second dialog while the first is still on
        // top.
        auto *dialog = qobject_cast<D *>(QApplication::activeModalWidget());
        if (!dialog) {
            if (triesLeft > 0)
                whenOpen<D>(act, triesLeft - 1);
            else
                ADD_FAILURE() << "the expected dialog did not open";
            return;
        }
        // act has to press something that closes the dialog, since the code that opened it is
        // still waiting.
        act(dialog);
    });
}

// The ASSERT leaves this helper, not the test that called it, so a missing field is reported by
// name and the caller carries on.
void type(QWidget *dialog, const char *name, const QString &text)
{
    auto *edit = dialog->findChild<QLineEdit *>(QString::fromLatin1(name));
    ASSERT_TRUE(edit) << name;
    edit->setText(text);
}

// Needs a dialog that holds a button box with this standard button. The click is handled before
// press returns.
void press(QDialog *dialog, QDialogButtonBox::StandardButton which)
{
    dialog->findChild<QDialogButtonBox *>()->button(which)->click();
}

void click(QWidget *parent, const char *name)
{
    auto *button = parent->findChild<QPushButton *>(QString::fromLatin1(name));
    ASSERT_TRUE(button) << name;
    button->click();
}

class LoginDialogsUiTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Cheap hashes keep the tests quick. The cost is a static setting, so it is set before the
        // first password is hashed.
        PasswordHash::setCost(PasswordHash::Cost::Minimum);
        // Opening a path in an empty folder creates the default levels: 1 Operator, 2 Supervisor
        // and 3 Administrator. The tests below rely on these numbers.
        ASSERT_TRUE(store.open(m_dir.filePath(QStringLiteral("Login.db"))).ok);
        setup.setPermissionCount(34);
        for (int i = 1; i <= 34; ++i)
            setup.setPermissionName(i, QStringLiteral("Permission %1").arg(i));
    }

    // Members are destroyed in reverse order, so the folder outlives the store that has its file
    // open. For the same reason setup stands before store, which is given a pointer to it.
    QTemporaryDir m_dir;
    ScriptedMessageBox box;
    LoginSetup setup;
    LoginStore store {&setup};
    QtLoginDialogs dialogs;
};

} // namespace

// Covers the way from the list of levels to the answer: the password field follows the chosen
// level, OK returns level and password, and Cancel returns an empty answer.
TEST_F(LoginDialogsUiTest, LevelLoginReturnsTheChosenLevelAndPassword)
{
    // The last value of a choice decides whether the password field is enabled: false for level 1
    // leaves it disabled, true for level 3 enables it.
    const QList<LevelChoice> levels = {{1, QStringLiteral("Operator"), false},
                                       {2, QStringLiteral("Supervisor"), false},
                                       {3, QStringLiteral("Administrator"), true}};
    // Starts as true so that the check after the dialog fails if the callback did not run.
    bool passwordEnabledAtStart = true;
    whenOpen<LevelLoginDialog>([&](LevelLoginDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Login by level"));
        auto *list = d->findChild<QListWidget *>(QStringLiteral("levelList"));
        auto *password = d->findChild<QLineEdit *>(QStringLiteral("passwordEdit"));
        EXPECT_EQ(list->count(), 3);
        // The last argument of askLevelLogin is 1, and level 1 stands in row 0.
        EXPECT_EQ(list->currentRow(), 0) << "the current level is chosen";
        passwordEnabledAtStart = password->isEnabled();
        list->setCurrentRow(2);
        EXPECT_TRUE(password->isEnabled());
        EXPECT_EQ(password->echoMode(), QLineEdit::Password);
        password->setText(QStringLiteral("Admin-Secret"));
        press(d, QDialogButtonBox::Ok);
    });
    const auto answer = dialogs.askLevelLogin(setup, levels, 1);
    ASSERT_TRUE(answer);
    EXPECT_FALSE(passwordEnabledAtStart);
    EXPECT_EQ(answer->level, 3);
    EXPECT_EQ(answer->password, QStringLiteral("Admin-Secret"));

    whenOpen<LevelLoginDialog>([](LevelLoginDialog *d) { press(d, QDialogButtonBox::Cancel); });
    EXPECT_FALSE(dialogs.askLevelLogin(setup, levels, 3));
}

// The two known names are offered but none is filled in beforehand. The combo box is editable, so
// the name is typed rather than picked.
TEST_F(LoginDialogsUiTest, OperatorLoginReturnsNameAndPassword)
{
    whenOpen<OperatorLoginDialog>([](OperatorLoginDialog *d) {
        auto *names = d->findChild<QComboBox *>(QStringLiteral("nameCombo"));
        EXPECT_EQ(names->count(), 2);
        EXPECT_TRUE(names->currentText().isEmpty());
        names->setEditText(QStringLiteral("Anna"));
        type(d, "passwordEdit", QStringLiteral("Anna-Secret"));
        press(d, QDialogButtonBox::Ok);
    });
    const auto answer = dialogs.askOperatorLogin(setup, {QStringLiteral("Anna"), QStringLiteral("Bruno")});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->name, QStringLiteral("Anna"));
    EXPECT_EQ(answer->password, QStringLiteral("Anna-Secret"));
}

// The request holds the title, a note, whether to ask for the old password, and the text of a skip
// button. An empty note or skip text, or false for the old password, means that the widget is not
// created at all.
TEST_F(LoginDialogsUiTest, NewPasswordAsksTheOldOneOnlyWhenRequested)
{
    whenOpen<NewPasswordDialog>([](NewPasswordDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Change password - Supervisor"));
        EXPECT_FALSE(d->findChild<QLabel *>(QStringLiteral("noteLabel")));
        type(d, "oldPasswordEdit", QStringLiteral("old-one"));
        type(d, "newPasswordEdit", QStringLiteral("new-one"));
        type(d, "repeatPasswordEdit", QStringLiteral("new-two"));
        press(d, QDialogButtonBox::Ok);
    });
    auto answer = dialogs.askNewPassword(setup, {QStringLiteral("Change password - Supervisor"), {}, true, {}});
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->oldPassword, QStringLiteral("old-one"));
    // The dialog closes on OK although new-one and new-two differ. It hands back both texts as
    // typed and leaves comparing them to its caller.
    EXPECT_EQ(answer->newPassword, QStringLiteral("new-one"));
    EXPECT_EQ(answer->repeated, QStringLiteral("new-two"));

    whenOpen<NewPasswordDialog>([](NewPasswordDialog *d) {
        EXPECT_FALSE(d->findChild<QLineEdit *>(QStringLiteral("oldPasswordEdit")));
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("noteLabel"))->text(), QStringLiteral("Choose one."));
        press(d, QDialogButtonBox::Cancel);
    });
    EXPECT_FALSE(dialogs.askNewPassword(
        setup, { QStringLiteral("Set the first password"), QStringLiteral("Choose one."), false, {} }));

    // A skip button only when the request names one; it answers "skipped", not cancelled.
    whenOpen<NewPasswordDialog>([](NewPasswordDialog *d) {
        auto *skip = d->findChild<QPushButton *>(QStringLiteral("skipButton"));
        // Inside a lambda the ASSERT ends just the callback, before the null pointer could be
        // used.
        ASSERT_TRUE(skip);
        EXPECT_EQ(skip->text(), QStringLiteral("Skip (demo database)"));
        skip->click();
    });
    answer = dialogs.askNewPassword(setup, {QStringLiteral("Protect"), {}, false, QStringLiteral("Skip (demo database)")});
    ASSERT_TRUE(answer);
    EXPECT_TRUE(answer->skipped);
    whenOpen<NewPasswordDialog>([](NewPasswordDialog *d) {
        EXPECT_FALSE(d->findChild<QPushButton *>(QStringLiteral("skipButton")));
        // The repeat field stays empty and OK still gives an answer, which here must not be marked
        // as skipped.
        type(d, "newPasswordEdit", QStringLiteral("Admin-Secret"));
        press(d, QDialogButtonBox::Ok);
    });
    answer = dialogs.askNewPassword(setup, {QStringLiteral("Protect"), {}, false, {}});
    ASSERT_TRUE(answer);
    EXPECT_FALSE(answer->skipped);
}

// The setting is changed before each dialog is built, so this checks what the constructor makes of
// it, not a dialog that is already open.
TEST_F(LoginDialogsUiTest, TouchScreenMakesTypeAndButtonsLarger)
{
    setup.setTouchScreen(true);
    NewPasswordDialog touch(setup, {QStringLiteral("T"), {}, false, {}});
    EXPECT_GE(touch.font().pointSize(), 16);
    const auto buttons = touch.findChildren<QPushButton *>();
    // Without a skip text there are two buttons. Checking the number first keeps the loop from
    // passing on an empty list.
    ASSERT_EQ(buttons.size(), 2);
    for (QPushButton *b : buttons)
        EXPECT_GE(b->minimumHeight(), 56);

    setup.setTouchScreen(false);
    NewPasswordDialog plain(setup, {QStringLiteral("T"), {}, false, {}});
    EXPECT_LT(plain.findChildren<QPushButton *>().first()->minimumHeight(), 56);
}

// Goes through a whole session of an administrator: add a level, edit and save it, give it a
// password, delete another level. The store is checked after the dialog has closed.
TEST_F(LoginDialogsUiTest, OrganiseLevelsPageEditsTheStore)
{
    LoginOrganiser organiser(store, setup, LoginStore::AdministratorLevel, {});
    whenOpen<OrganiseLoginDialog>([this](OrganiseLoginDialog *d) {
        EXPECT_EQ(d->findChild<QTabWidget *>(QStringLiteral("tabs"))->count(), 2);
        auto *rights = d->findChild<QListWidget *>(QStringLiteral("rightsList"));
        // The 34 permissions come first and the program's own 4 rights follow. Permission n is
        // therefore in row n - 1, and the first own right is in row 34.
        ASSERT_EQ(rights->count(), 34 + 4);
        EXPECT_EQ(rights->item(0)->text(), QStringLiteral("Permission 1"));
        EXPECT_EQ(rights->item(34)->text(), QStringLiteral("Allow level management"));
        // The list opens on the level that the organiser was created with.
        EXPECT_EQ(d->findChild<QListWidget *>(QStringLiteral("levelList"))->currentItem()->text(),
                  QStringLiteral("Administrator"));

        // Adding writes to the store at once, before Save is clicked, so the three default levels
        // become four.
        click(d, "addButton");
        EXPECT_EQ(store.levels().size(), 4);
        EXPECT_EQ(d->findChild<QLineEdit *>(QStringLiteral("nameEdit"))->text(), QStringLiteral("New level"));
        type(d, "nameEdit", QStringLiteral("Night shift"));
        rights->item(4)->setCheckState(Qt::Checked);  // permission 5
        rights->item(35)->setCheckState(Qt::Checked); // operator management
        d->findChild<QCheckBox *>(QStringLiteral("changePasswordCheck"))->setChecked(true);
        click(d, "saveButton");

        // Queued inside the outer callback, because the click on the password button blocks until
        // this second dialog closes.
        whenOpen<NewPasswordDialog>([](NewPasswordDialog *p) {
            type(p, "newPasswordEdit", QStringLiteral("Night-1"));
            type(p, "repeatPasswordEdit", QStringLiteral("Night-1"));
            press(p, QDialogButtonBox::Ok);
        });
        click(d, "passwordButton");
        EXPECT_EQ(d->findChild<QLabel *>(QStringLiteral("passwordState"))->text(), QStringLiteral("Password set"));
        // The new level is offered to operators at once.
        EXPECT_EQ(d->findChild<QComboBox *>(QStringLiteral("operatorLevelCombo"))->count(), 4);

        // Row 1 is Supervisor. Row 0 would be refused, since Operator is the start level. The
        // delete question goes to the scripted message box, whose calls are checked at the end.
        d->findChild<QListWidget *>(QStringLiteral("levelList"))->setCurrentRow(1);
        click(d, "deleteButton");
        d->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Close)->click();
    });
    dialogs.organise(organiser);

    // The new level took the next number after 1, 2 and 3. The pointer is fetched after the last
    // change to the store.
    const LoginLevel *level = store.level(4);
    ASSERT_TRUE(level);
    EXPECT_EQ(level->name, QStringLiteral("Night shift"));
    // Row 4 was ticked, which is permission 5. Row 35 is the second own right, which is checked
    // next.
    EXPECT_EQ(level->permissions, QSet<int>({5}));
    EXPECT_EQ(level->ownRights, QSet<int>({int(OwnRight::ManageOperators)}));
    EXPECT_TRUE(level->changePassword);
    EXPECT_TRUE(PasswordHash::verify(level->passwordHash, QStringLiteral("Night-1")));
    EXPECT_FALSE(store.level(2)) << "Supervisor deleted";
    ASSERT_EQ(box.calls().size(), 1);
    EXPECT_EQ(box.calls().first().text, QStringLiteral("Delete the level?\nSupervisor"));
}

// A supervisor may manage operators but not levels, so the levels page is missing and the combo
// box offers just levels 1 and 2. The dialog is not run modally here, so its widgets can be used
// straight from the test.
TEST_F(LoginDialogsUiTest, OperatorManagerSeesOnlyOperatorsAndItsOwnLevels)
{
    LoginOrganiser organiser(store, setup, LoginStore::SupervisorLevel, {});
    OrganiseLoginDialog dialog(organiser);
    EXPECT_FALSE(dialog.levelsPage());
    ASSERT_TRUE(dialog.operatorsPage());
    auto *levels = dialog.findChild<QComboBox *>(QStringLiteral("operatorLevelCombo"));
    ASSERT_EQ(levels->count(), 2);
    EXPECT_EQ(levels->itemText(1), QStringLiteral("Supervisor"));

    // The check box writes through to the store as soon as it is toggled, without a save button.
    dialog.findChild<QCheckBox *>(QStringLiteral("operatorsInUseCheck"))->setChecked(true);
    EXPECT_TRUE(store.operatorsInUse());
    type(&dialog, "operatorNameEdit", QStringLiteral("Gina"));
    levels->setCurrentIndex(1);
    // Adding an operator asks for the password in a modal dialog, so the callback is queued before
    // the click.
    whenOpen<NewPasswordDialog>([](NewPasswordDialog *p) {
        type(p, "newPasswordEdit", QStringLiteral("Gina-1"));
        type(p, "repeatPasswordEdit", QStringLiteral("Gina-1"));
        press(p, QDialogButtonBox::Ok);
    });
    click(&dialog, "addOperatorButton");
    ASSERT_TRUE(store.findOperator(QStringLiteral("Gina")));
    EXPECT_EQ(store.findOperator(QStringLiteral("Gina"))->level, 2);
    EXPECT_EQ(dialog.findChild<QListWidget *>(QStringLiteral("operatorList"))->currentItem()->text(),
              QStringLiteral("Gina (Supervisor)"));

    // The added operator is still the current item, so choosing index 0 and saving moves Gina from
    // level 2 to level 1. The delete below acts on the same item.
    levels->setCurrentIndex(0);
    click(&dialog, "saveOperatorButton");
    EXPECT_EQ(store.findOperator(QStringLiteral("Gina"))->level, 1);
    click(&dialog, "deleteOperatorButton");
    EXPECT_TRUE(store.operators().isEmpty());
}
