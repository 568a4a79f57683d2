// The "Shop database" page of the options dialog, offered with the advanced page's right.
#include "settings/options/ui/Frm_Setting.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "widgets/MyTextBox.h"
#include "widgets/WindowTranslator.h"

#include <QApplication>
#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QThread>
#include <QVBoxLayout>

#include <cmath>

// Builds the page for the shared database, moves its values between the widgets and
// SettingsFormValues, and tries the connection on request. The build has to run first, because
// filling, collecting and testing all go through the widget pointers it sets. The page is returned
// without a parent, so the caller has to place it in a window that will own it. The test works on
// the values as shown, so entries not yet saved are the ones tried. A worker thread does the
// asking while a local event loop holds the method until the answer is in.
QWidget *Frm_Setting::buildShopDatabasePage()
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("Fra_Pag7"));
    auto *column = new QVBoxLayout(page);
    Check_ShopDatabase =
        check(page, "Check_ShopDatabase", 29001, QStringLiteral("Keep the shared data in the shop database"));
    column->addWidget(Check_ShopDatabase);

    auto *form = new QFormLayout;
    const auto row = [&](int id, const QString &english, QWidget *field) {
        form->addRow(label(page, id, english), field);
    };
    Text_ShopService = textBox(page, "Text_ShopService");
    row(29002, QStringLiteral("Service"), Text_ShopService);
    Text_ShopHost = textBox(page, "Text_ShopHost");
    row(29004, QStringLiteral("Server"), Text_ShopHost);
    UT_ShopPort = number(page, "UT_ShopPort", 0);
    row(29003, QStringLiteral("Port"), UT_ShopPort);
    Text_ShopDbName = textBox(page, "Text_ShopDbName");
    row(29005, QStringLiteral("Database"), Text_ShopDbName);
    Text_ShopUser = textBox(page, "Text_ShopUser");
    row(29006, QStringLiteral("User"), Text_ShopUser);
    Text_ShopStation = textBox(page, "Text_ShopStation");
    // The name the station takes when the field is left empty: data, not a caption.
    Text_ShopStation->setProperty("dataText", true);
    // The placeholder belongs to QLineEdit, so the hint is set only when the inner widget is one;
    // otherwise the cast gives null and the field simply has no hint.
    if (auto *line = qobject_cast<QLineEdit *>(Text_ShopStation->innerTextBox()))
        line->setPlaceholderText(m_form.defaultStation());
    row(29007, QStringLiteral("Station name"), Text_ShopStation);
    column->addLayout(form);
    // Read when the station starts, as the login store is opened there.
    Check_ShopSharedOperators = check(page, "Check_ShopSharedOperators", 29600,
                                      QStringLiteral("Share the operators and their levels too (from the next start)"));
    column->addWidget(Check_ShopSharedOperators);

    // No field on this page takes a password, and collectShopDatabase therefore has none to hand
    // over.
    Lbl_ShopPassword = label(page, 29008,
                             QStringLiteral("The password is never kept here: the connection takes it from "
                                            "~/.pgpass, from the file named by PGPASSFILE or from the service file."));
    Lbl_ShopPassword->setObjectName(QStringLiteral("Lbl_ShopPassword"));
    Lbl_ShopPassword->setWordWrap(true);
    column->addWidget(Lbl_ShopPassword);

    Cmd_TestConnection = button(page, "Cmd_TestConnection", 29009, QStringLiteral("Test connection"));
    column->addWidget(Cmd_TestConnection, 0, Qt::AlignLeft);
    Lbl_ShopTestStatus = label(page, 29012, QStringLiteral("Waiting for the shop database to answer..."));
    Lbl_ShopTestStatus->setObjectName(QStringLiteral("Lbl_ShopTestStatus"));
    // The text is set here once; the test only shows and hides the label around its wait.
    Lbl_ShopTestStatus->hide();
    column->addWidget(Lbl_ShopTestStatus);
    column->addStretch(1);
    connect(Cmd_TestConnection, &QPushButton::clicked, this, [this] { testShopConnection(); });
    return page;
}

// The spin box clamps what it is given, so a port outside its range appears as the nearest limit,
// and collecting then returns that limit.
void Frm_Setting::fillShopDatabase(const SettingsFormValues &v)
{
    Check_ShopDatabase->setChecked(v.shopEnabled);
    Text_ShopService->setText(v.shopService);
    Text_ShopHost->setText(v.shopHost);
    UT_ShopPort->setValue(v.shopPort);
    Text_ShopDbName->setText(v.shopDbName);
    Text_ShopUser->setText(v.shopUser);
    Text_ShopStation->setText(v.shopStation);
    Check_ShopSharedOperators->setChecked(v.shopSharedOperators);
}

void Frm_Setting::collectShopDatabase(SettingsFormValues &v) const
{
    v.shopEnabled = Check_ShopDatabase->isChecked();
    v.shopService = Text_ShopService->Text();
    v.shopHost = Text_ShopHost->Text();
    v.shopPort = UT_ShopPort->value();
    v.shopDbName = Text_ShopDbName->Text();
    v.shopUser = Text_ShopUser->Text();
    v.shopStation = Text_ShopStation->Text();
    v.shopSharedOperators = Check_ShopSharedOperators->isChecked();
}

void Frm_Setting::testShopConnection()
{
    trapFailure(ErrorTitle::RunTime, [this] {
        // Taken on the window's thread before the worker starts, since widgets must not be read
        // from another thread.
        const SettingsFormValues v = shownValues();
        const QString title = text(29009, QStringLiteral("Test connection"));
        // Only a problem reported for the port ends the test here; one reported for another field
        // does not keep the server from being asked.
        if (const auto problem = m_form.validate(v); problem && problem->field == QLatin1String("UT_ShopPort")) {
            ShowMessage(problem->message, MsgStyle::Exclamation, title);
            return;
        }
        // The question goes from a thread of its own: a server that does not answer leaves the
        // window drawn and saying what it waits for, until the bound of the call.
        QString answer;
        bool reached = false;
        Cmd_TestConnection->setEnabled(false);
        Lbl_ShopTestStatus->show();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QEventLoop wait;
        // The lambda writes to locals of this method by reference, so the method must not leave
        // this block before the thread has ended.
        QThread *asking = QThread::create([&] { reached = SettingsForm::testConnection(v, &answer); });
        // Connected before the start, or a quick answer could finish the thread unnoticed and
        // leave the loop waiting. The signal comes from the worker, so quit is queued and still
        // arrives if the thread ends before the loop runs.
        connect(asking, &QThread::finished, &wait, &QEventLoop::quit);
        asking->start();
        // Painting goes on, but clicks and keys are held back while the loop runs.
        wait.exec(QEventLoop::ExcludeUserInputEvents);
        // The finished signal is sent shortly before the thread really ends. Waiting makes the
        // delete valid and both results ready to read.
        asking->wait();
        delete asking;
        // Override cursors stack, so this pairs with the one set above, and comes before the
        // message so that it opens with the normal cursor.
        QApplication::restoreOverrideCursor();
        Lbl_ShopTestStatus->hide();
        Cmd_TestConnection->setEnabled(true);
        if (reached)
            ShowMessage(text(29010, QStringLiteral("The shop database answers:")) + QStringLiteral("\r\n") + answer,
                        MsgStyle::Information, title);
        else
            ShowMessage(text(29011, QStringLiteral("The shop database cannot be reached:")) + QStringLiteral("\r\n")
                            + answer,
                        MsgStyle::Exclamation, title);
    });
}
