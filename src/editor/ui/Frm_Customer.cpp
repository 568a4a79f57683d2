/*
 * Lets the operator type, pick or remove a customer in a modal dialog and puts the confirmed name
 * into the configuration. AskCustomer runs the window and refreshes the caption after OK; the
 * constructor builds the widgets and ends with load, which fills them. A row of LB1 is also the
 * position in m_list.names(), so both must change together. Removals stay in memory until confirm
 * saves the list, so Cancel leaves them unwritten.
 */
#include "editor/ui/Frm_Customer.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "station/Application.h"
#include "station/ShopDatabaseUse.h"
#include "editor/Class_CustomerArgs.h"
#include "editor/CustomerHooks.h"
#include "settings/Class_Config.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "widgets/WindowTranslator.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

// The arguments and the configuration are held by reference, so both must outlive the dialog.
Frm_Customer::Frm_Customer(Class_CustomerArgs &cArgs, Class_Config &config, const QString &reportFolder, QWidget *parent)
    : QDialog(parent), m_args(cArgs), m_config(config), m_file(CustomerList::filePath(reportFolder))
{
    setObjectName(QStringLiteral("Frm_Customer"));
    setModal(true);
    setWindowTitle(QStringLiteral("Customer Selection"));
    setTextTag(this, 25009);
    // What the window wants, for an operator who meets it in the middle of a dose.
    Lbl_Prompt = new QLabel(QStringLiteral("Type the customer's name, or choose one of the recent customers below:"), this);
    Lbl_Prompt->setObjectName(QStringLiteral("Lbl_Prompt"));
    Lbl_Prompt->setWordWrap(true);
    setTextTag(Lbl_Prompt, 34007);
    Txt_Customer = new QLineEdit(this);
    Txt_Customer->setObjectName(QStringLiteral("Txt_Customer"));
    LB1 = new QListWidget(this);
    LB1->setObjectName(QStringLiteral("LB1"));
    Check_Keep = new QCheckBox(QStringLiteral("Keep this customer"), this);
    Check_Keep->setObjectName(QStringLiteral("Check_Keep"));
    setTextTag(Check_Keep, 25010);
    Cmd_Ok = new QPushButton(QStringLiteral("OK"), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    setTextTag(Cmd_Ok, 9504);
    Cmd_Undo = new QPushButton(QStringLiteral("Cancel"), this);
    Cmd_Undo->setObjectName(QStringLiteral("Cmd_Undo"));
    setTextTag(Cmd_Undo, 9505);
    // Enter in the name field first moves to OK (the key filter below); Enter there confirms.
    Cmd_Ok->setDefault(true);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(Check_Keep);
    buttons->addStretch();
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Undo);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Prompt);
    layout->addWidget(Txt_Customer);
    layout->addWidget(LB1);
    layout->addLayout(buttons);

    // The name comes from m_list because the row shows it trimmed; confirm trims the field's text
    // later.
    connect(LB1, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) {
        const int row = LB1->row(item);
        if (row >= 0 && row < m_list.names().size())
            Txt_Customer->setText(m_list.names().at(row));
    });
    connect(Cmd_Ok, &QPushButton::clicked, this, &Frm_Customer::confirm);
    connect(Cmd_Undo, &QPushButton::clicked, this, [this] {
        m_args.Result = false;
        reject();
    });
    Txt_Customer->installEventFilter(this);
    LB1->installEventFilter(this);
    // Must come before load, which reads the shop's list only when the shop is already set.
    if (const Application *app = Application::current())
        m_list.useShop(ShopDatabaseUse::settings(*app));
    load();
}

void Frm_Customer::load()
{
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        TranslateWindow(this, Translation::dictionary());
        Txt_Customer->setPlaceholderText(Translate(34008, QStringLiteral("Customer's name")));
        // Closing the window or pressing Escape does not pass through the Cancel handler, yet
        // still answers false, because only a successful confirm sets this to true.
        m_args.Result = false;
        Check_Keep->setChecked(m_args.DefualtKeepCustomer);
        m_list.load(m_file, m_config.MaxManagedCustomers);
        LB1->clear();
        // No name is skipped, not even a blank one, so that row numbers and list positions stay
        // equal.
        for (const QString &name : m_list.names())
            LB1->addItem(name.trimmed());
        LB1->setCurrentRow(-1);
        Txt_Customer->setText(m_config.CurrentCustomer);
        // With the current customer selected, OK keeps it and the first typed character replaces
        // it.
        Txt_Customer->selectAll();
        Txt_Customer->setFocus();
    });
}

// An empty name is accepted: nothing is put at the head of the list, and CurrentCustomer becomes
// empty, which the caption shows as "-Not Set-".
void Frm_Customer::confirm()
{
    trapFailure(ErrorTitle::RunTimeCapital, [&] {
        const QString customer = Txt_Customer->text().trimmed();
        QString error;
        // The dialog stays open on a failed save: until OK succeeds, Undo must find the
        // customer and the keep flag as they were.
        if (!m_list.save(m_file, customer, m_config.MaxManagedCustomers, &error))
            throw Failure(FailureNo::PathFileAccess, error);
        m_args.Result = true;
        m_config.KeepCustomerChecked = Check_Keep->isChecked();
        m_config.CurrentCustomer = customer;
        accept();
    });
}

void Frm_Customer::removeSelected()
{
    const int row = LB1->currentRow();
    if (row < 0 || row >= m_list.names().size() || m_list.names().at(row).isEmpty())
        return;
    const QString name = m_list.names().at(row);
    if (ShowMessage(Translate(215, QStringLiteral("Remove")) + QLatin1Char(' ') + name + QLatin1Char('?'),
                    MsgStyle::YesNo, Translate(38, QStringLiteral("Confirm")))
        != MsgResult::Yes)
        return;
    m_list.removeAt(row);
    // takeItem hands the item over to the caller, so it is deleted here. Removing row 1 of A, B, C
    // leaves C at row 1 in both lists.
    delete LB1->takeItem(row);
    // If the removed name stayed in the field, OK would put it back at the head of the list.
    Txt_Customer->clear();
}

bool Frm_Customer::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == Txt_Customer) {
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && LB1->count() > 0) {
            // A row chosen earlier is kept; the first row is taken only when none is current.
            if (LB1->currentRow() < 0)
                LB1->setCurrentRow(0);
            LB1->setFocus();
            return true;
        }
        // Swallowed here, or the dialog's default button would confirm at once.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            Cmd_Ok->setFocus();
            return true;
        }
    } else if (watched == LB1) {
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && LB1->currentRow() >= 0) {
            Cmd_Ok->setFocus();
            return true;
        }
        // In the list, Escape goes back to the name field. In the name field it is not caught, so
        // QDialog closes the window.
        if (key == Qt::Key_Escape) {
            Txt_Customer->setFocus();
            return true;
        }
        if (key == Qt::Key_Delete) {
            // Trapped here because Qt's event delivery does not support exceptions passing through
            // it.
            trapFailure(ErrorTitle::RunTimeCapital, [&] { removeSelected(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

bool AskCustomer(bool defaultKeepCustomer)
{
    Application *app = Application::current();
    if (!app || !app->config)
        return false;
    // Declared before the window, which keeps a reference to it, and read again once the window
    // has closed.
    Class_CustomerArgs args;
    args.DefualtKeepCustomer = defaultKeepCustomer;
    Frm_Customer window(args, *app->config, app->paths.reportFolder());
    ModalSeam::exec(window);
    if (args.Result)
        CustomerHooks::showCaption(CustomerList::shownCustomer(app->config->CurrentCustomer));
    return args.Result;
}
