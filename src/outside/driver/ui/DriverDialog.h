#pragma once

#include <QDialog>

#include <functional>

class Driver;
class QComboBox;
class QPushButton;

// Common frame of the driver's windows: caption, always-on-top when the station asks
// for it, larger font on a touch screen, a Close button.
class DriverDialog : public QDialog
{
    Q_OBJECT
public:
    DriverDialog(Driver &driver, const QString &title, QWidget *parent = nullptr);

protected:
    QString tr2(qint32 id, const QString &defaultText) const;
    QPushButton *makeButton(const QString &objectName, qint32 id, const QString &defaultText);
    // The circuits that hold a colorant, "circuit - code", with the circuit as item data.
    QComboBox *circuitBox(const QString &objectName, QWidget *parent);
    // Runs a machine operation with the busy pointer and reports a refusal.
    void runOperation(const std::function<bool()> &operation, const QString &failureText);

    Driver &m_driver;
};
