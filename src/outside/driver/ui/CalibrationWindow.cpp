/*
 * Guides the operator from a test pour to a stored calibration factor. testPour doses through the
 * driver and fills in the weight, then calibrate turns quantity and weight into a factor and
 * stores it. m_lastPouredCC links the two: zero means there is no pour to calibrate from, and
 * showCircuit resets it.
 */
#include "outside/driver/ui/CalibrationWindow.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"
#include "outside/driver/DriverCalibration.h"
#include "outside/utilities/Clock.h"

#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// Built anew at each use, on the same CAL folder from which dosing takes its factors.
DriverCalibration calibrationOf(const Driver &driver)
{
    return DriverCalibration(QDir(driver.dataFolder()).filePath(QStringLiteral("CAL")));
}
} // namespace

CalibrationWindow::CalibrationWindow(Driver &driver, QWidget *parent)
    : DriverDialog(driver, driver.text(600, QStringLiteral("Test")), parent)
{
    m_circuit = circuitBox(QStringLiteral("Cbo_Circuit"), this);
    m_quantity = new QDoubleSpinBox(this);
    m_quantity->setObjectName(QStringLiteral("UT_Quantity"));
    m_quantity->setRange(0.1, 500.0);
    m_quantity->setValue(10.0);
    m_quantity->setSuffix(QStringLiteral(" cc"));
    m_measured = new QDoubleSpinBox(this);
    m_measured->setObjectName(QStringLiteral("UT_Measured"));
    m_measured->setRange(0.0, 5000.0);
    m_measured->setDecimals(3);
    m_measured->setSuffix(QStringLiteral(" g"));
    m_factor = new QLabel(this);
    m_factor->setObjectName(QStringLiteral("Lbl_Factor"));

    auto *pour = makeButton(QStringLiteral("Cmd_TestPour"), 601, QStringLiteral("Test dispense"));
    m_calibrate = makeButton(QStringLiteral("Cmd_Calibrate"), 602, QStringLiteral("Calibrate"));
    m_calibrate->setEnabled(false);
    // Without the permission the weight stays visible but cannot be typed in, while the calibrate
    // button disappears. calibrate checks the permission once more, as it can be called directly.
    m_measured->setEnabled(driver.cEnable().CanCalibrate);
    m_calibrate->setVisible(driver.cEnable().CanCalibrate);
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    connect(pour, &QPushButton::clicked, this, &CalibrationWindow::testPour);
    connect(m_calibrate, &QPushButton::clicked, this, &CalibrationWindow::calibrate);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_circuit, &QComboBox::currentIndexChanged, this, &CalibrationWindow::showCircuit);

    auto *form = new QFormLayout;
    form->addRow(tr2(603, QStringLiteral("Circuit")), m_circuit);
    form->addRow(tr2(604, QStringLiteral("Quantity")), m_quantity);
    form->addRow(pour);
    form->addRow(tr2(605, QStringLiteral("Weighed")), m_measured);
    form->addRow(tr2(606, QStringLiteral("Factor")), m_factor);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_calibrate);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The box was filled before its signal was connected, so the first circuit has to be shown by
    // hand.
    showCircuit();
}

// Besides showing the factor, this forgets the last test pour, so that a weight taken for one
// circuit cannot be stored for another.
void CalibrationWindow::showCircuit()
{
    const int circuit = m_circuit->currentData().toInt();
    const DriverCalibration cal = calibrationOf(m_driver);
    const QDate when = cal.date(circuit);
    m_factor->setText(QString::number(cal.factor(circuit), 'f', 4)
                      + (when.isValid() ? QStringLiteral(" (") + QLocale().toString(when, QLocale::ShortFormat) + QLatin1Char(')') : QString()));
    m_lastPouredCC = 0.0;
    m_calibrate->setEnabled(false);
}

// Returns true once the pour is complete, even if the scale gave no reading.
bool CalibrationWindow::testPour()
{
    const int circuit = m_circuit->currentData().toInt();
    // The scale weighs the test pour; without a reading the operator types the weight in.
    const QString prompt = tr2(609, QStringLiteral("Weighing"));
    // Taken before the pour, as the tare of the can already standing on the scale.
    const double before = m_driver.PailWeight(prompt);
    const int outcome = m_driver.DoseFormula({circuit}, {m_quantity->value()});
    if (outcome != Driver::DoseDone) {
        ShowMessage(tr2(607, QStringLiteral("The test dispense was not completed (code %1).")).arg(outcome),
                    MsgStyle::Exclamation, windowTitle());
        return false;
    }
    // DoseDone means the whole quantity was commanded. The requested figure is kept, not the
    // poured one, because the difference between them is what calibration measures.
    m_lastPouredCC = m_quantity->value();
    // A first reading of zero or less means there is no scale to ask, so the second is skipped and
    // the weight field keeps its value. Readings of 500 g and 514 g put 14 g in the field.
    const double after = before > 0 ? m_driver.PailWeight(prompt) : 0.0;
    if (after > 0)
        m_measured->setValue(qMax(0.0, after - before));
    m_calibrate->setEnabled(m_driver.cEnable().CanCalibrate);
    return true;
}

bool CalibrationWindow::calibrate()
{
    if (!m_driver.cEnable().CanCalibrate || m_lastPouredCC <= 0)
        return false;
    const int circuit = m_circuit->currentData().toInt();
    // A circuit without a component is reckoned at 1 g per cc.
    const DriverComponent *component = m_driver.cTanks().Item(circuit).cComponent();
    // The test pour was driven through the factor in use: the new factor corrects that one.
    const double measuredRatio = DriverCalibration::computeFactor(m_lastPouredCC, component ? component->SpecificWeight : 1.0,
                                                                  m_measured->value());
    // Dosing divides by the factor, so the measured deviation sits on top of the one in use. With
    // 1.1 in use and a measured ratio of 1.09, the new factor is about 1.2; storing 1.09 alone
    // would lose the earlier correction.
    const double factor = measuredRatio * calibrationOf(m_driver).factor(circuit);
    // A factor of zero or less must not be stored, because pourFromTank divides by it.
    if (factor <= 0) {
        ShowMessage(tr2(608, QStringLiteral("The weighed quantity does not fit the test dispense.")),
                    MsgStyle::Exclamation, windowTitle());
        return false;
    }
    QString error;
    // On a failed write the test pour is kept, so the operator can try again without pouring.
    if (!calibrationOf(m_driver).store(circuit, factor, Clock::instance().today(), &error)) {
        ShowMessage(error, MsgStyle::Exclamation, windowTitle());
        return false;
    }
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("Calibration"),
                    QStringLiteral("Circuit: %1; Factor: %2").arg(circuit).arg(factor, 0, 'f', 4));
    // Also clears the test pour. Using the same weight twice would apply its correction on top of
    // itself.
    showCircuit();
    return true;
}
