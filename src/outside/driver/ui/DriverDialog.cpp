#include "outside/driver/ui/DriverDialog.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"

#include <QApplication>
#include <QPushButton>

DriverDialog::DriverDialog(Driver &driver, const QString &title, QWidget *parent)
    : QDialog(parent), m_driver(driver)
{
    setWindowTitle(title);
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (driver.DrvAlwaysOnTop)
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (driver.IsTouchScreen()) {
        QFont big = font();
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
    button->setAutoDefault(false);
    // Enter ends a machine window as Escape does; a machine command needs a deliberate press.
    if (objectName == QLatin1String("Cmd_Close"))
        button->setDefault(true);
    return button;
}

void DriverDialog::runOperation(const std::function<bool()> &operation, const QString &failureText)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool ok = operation();
    QApplication::restoreOverrideCursor();
    if (!ok)
        ShowMessage(failureText, MsgStyle::Exclamation, windowTitle());
}
