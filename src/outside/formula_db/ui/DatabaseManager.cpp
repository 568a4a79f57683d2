/*
 * Shows a modal list of the standard databases and switches the shared connection to the chosen
 * one. The constructor fills the list and remembers the name in use in m_inUse; accept(), reached
 * by OK or a double click, compares the choice with it and calls selectDatabase() only for a
 * different one. manage() runs the dialog and reports whether a switch took place.
 */
#include "outside/formula_db/ui/DatabaseManager.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Least height in pixels of the buttons and list rows on a touch screen.
constexpr int ManagerTouchHeight = 48;
}

bool DatabaseManager::manage(QWidget *owner, FormulaDbConnection &db)
{
    DatabaseManager dialog(db, owner);
    ModalSeam::exec(dialog);
    return dialog.changed();
}

DatabaseManager::DatabaseManager(FormulaDbConnection &db, QWidget *parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("DatabaseManager"));
    setModal(true);
    setWindowTitle(Translate(311, QStringLiteral("Database management")));
    // Only the last part of the path is used, so "a/b" gives "b"; the listed names are compared
    // with this short form.
    QString folder = QDir(m_db.databaseSubFolder()).dirName();
    // Without a connection the name stays empty: no entry is marked, and accept() will try to open
    // whichever is chosen.
    m_inUse = m_db.isConnected() ? folder : QString();
    Lbl_Current = new QLabel(this);
    Lbl_Current->setObjectName(QStringLiteral("Lbl_Current"));
    Lbl_Current->setText(Translate(23040, QStringLiteral("In use: %1"))
                             .arg(m_db.isConnected() ? m_db.databaseName() + QStringLiteral(" (") + m_inUse + QLatin1Char(')')
                                                     : QStringLiteral("-")));
    Lst_Databases = new QListWidget(this);
    Lst_Databases->setObjectName(QStringLiteral("Lst_Databases"));
    for (const QString &name : m_db.standardDatabases()) {
        auto *item = new QListWidgetItem(name, Lst_Databases);
        if (name == m_inUse) {
            QFont bold = item->font();
            bold.setBold(true);
            item->setFont(bold);
            Lst_Databases->setCurrentItem(item);
        }
    }
    Cmd_Ok = new QPushButton(Translate(9504, QStringLiteral("OK")), this);
    Cmd_Ok->setObjectName(QStringLiteral("Cmd_Ok"));
    Cmd_Ok->setDefault(true);
    Cmd_Cancel = new QPushButton(Translate(9505, QStringLiteral("Cancel")), this);
    Cmd_Cancel->setObjectName(QStringLiteral("Cmd_Cancel"));
    if (m_db.touchScreen()) {
        Cmd_Ok->setMinimumHeight(ManagerTouchHeight);
        Cmd_Cancel->setMinimumHeight(ManagerTouchHeight);
        Lst_Databases->setStyleSheet(QStringLiteral("QListWidget::item { min-height: %1px; }").arg(ManagerTouchHeight));
    }
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Cmd_Ok);
    buttons->addWidget(Cmd_Cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Current);
    layout->addWidget(Lst_Databases, 1);
    layout->addLayout(buttons);
    connect(Cmd_Ok, &QPushButton::clicked, this, &DatabaseManager::accept);
    connect(Cmd_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(Lst_Databases, &QListWidget::itemDoubleClicked, this, &DatabaseManager::accept);
}

void DatabaseManager::accept()
{
    const QListWidgetItem *item = Lst_Databases->currentItem();
    // Nothing chosen, or the database already in use, closes the dialog with m_changed still
    // false.
    if (!item || item->text() == m_inUse) {
        QDialog::accept();
        return;
    }
    // On failure the dialog stays open, so another database can be picked or the dialog cancelled.
    if (!m_db.selectDatabase(item->text())) {
        ShowMessage(Translate(23041, QStringLiteral("The database %1 could not be opened; the database in use stays.")).arg(item->text())
                        + QStringLiteral("\r\n") + m_db.lastError(),
                    MsgStyle::Exclamation, warningTitle());
        return;
    }
    // Set only after a successful switch, as manage() returns it.
    m_changed = true;
    QDialog::accept();
}
