/*
 * Base for the driver's dialogs: the constructor applies the station's display settings, and the
 * protected helpers give derived windows translated texts, named buttons, a circuit list and one
 * way to run a machine call. They all work through the Driver reference taken at construction, so
 * the driver must outlive the dialog.
 */
#include "outside/driver/ui/DriverDialog.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

DriverDialog::DriverDialog(Driver &driver, const QString &title, QWidget *parent)
    : QDialog(parent), m_driver(driver)
{
    setWindowTitle(title);
    // Closing just hides the dialog, so whoever created it can still use the object afterwards.
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (driver.DrvAlwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (driver.IsTouchScreen()) {
        QFont big = font();
        // Child widgets inherit the dialog's font, so a 9 pt base gives 13.5 pt throughout.
        big.setPointSizeF(big.pointSizeF() * 1.5);
        setFont(big);
    }
}

QString DriverDialog::tr2(qint32 id, const QString &defaultText) const
{
    return m_driver.text(id, defaultText);
}

QPushButton *DriverDialog::makeButton(const QString &objectName, qint32 id, const QString &defaultText)
{
    auto *button = new QPushButton(tr2(id, defaultText), this);
    button->setObjectName(objectName);
    // Push buttons in a QDialog are auto-default, so without this Enter would press the focused
    // one.
    button->setAutoDefault(false);
    // Enter ends a machine window as Escape does; a machine command needs a deliberate press.
    if (objectName == QLatin1String("Cmd_Close"))
        button->setDefault(true);
    return button;
}

QComboBox *DriverDialog::circuitBox(const QString &objectName, QWidget *parent)
{
    auto *box = new QComboBox(parent);
    box->setObjectName(objectName);
    const DriverTanks &tanks = m_driver.cTanks();
    for (int c = 1; c <= tanks.Count(); ++c) {
        // Skipped circuits shift the rows: with circuit 2 unused, row 1 is circuit 3, so callers
        // must read the item data and not the index.
        if (tanks.Item(c).hasComponent())
            box->addItem(QStringLiteral("%1 - %2").arg(c).arg(tanks.Item(c).ComponentCode()), c);
    }
    return box;
}

void DriverDialog::runOperation(const std::function<bool()> &operation, const QString &failureText)
{
    // Override cursors stack, so this one is taken off again before the message box opens.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = operation();
    QApplication::restoreOverrideCursor();
    if (!ok)
        ShowMessage(failureText, MsgStyle::Exclamation, windowTitle());
}
