/*
 * Shows the machine's parameters in boxes and writes them back on request. The constructor copies
 * the values from cParameters into the boxes, and save copies them the other way and then stores
 * them. Edits stay in the boxes until then, so closing without saving changes nothing in the
 * driver. One right, CanChangeMachineParameters, governs the boxes and the Save button alike, and
 * save checks it once more.
 */
#include "outside/driver/ui/ParametersWindow.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// The machine's own names and numbers, shown as the machine gives them.
QLabel *dataLabel(const QString &text)
{
    // Created without a parent; the form layout hands the label to the dialog when it is
    // installed.
    auto *label = new QLabel(text);
    // The dynamic property sets these labels apart from translated captions for code that looks at
    // widgets by property.
    label->setProperty("dataText", true);
    return label;
}

} // namespace

ParametersWindow::ParametersWindow(Driver &driver, QWidget *parent)
    : DriverDialog(driver, driver.text(300, QStringLiteral("Machine parameters")), parent)
{
    const DriverParameters &p = driver.cParameters();
    // Without the right the window still opens, as a read-only view of the current values.
    const bool canChange = driver.cEnable().CanChangeMachineParameters;
    m_demo = new QCheckBox(tr2(301, QStringLiteral("Demonstration mode (no machine)")), this);
    m_demo->setObjectName(QStringLiteral("Check_DemoMode"));
    m_demo->setChecked(p.DemoMode);
    m_capMessage = new QCheckBox(tr2(302, QStringLiteral("Cap window after purges")), this);
    m_capMessage->setObjectName(QStringLiteral("Check_CapMessage"));
    m_capMessage->setChecked(p.ShowCapMessageAfterPurges);
    m_barcode = new QCheckBox(tr2(303, QStringLiteral("Barcode reader")), this);
    m_barcode->setObjectName(QStringLiteral("Check_BarCode"));
    m_barcode->setChecked(p.BarCodeEnabled);
    m_msPerCC = new QDoubleSpinBox(this);
    m_msPerCC->setObjectName(QStringLiteral("UT_MsPerCC"));
    m_msPerCC->setRange(0.0, 10000.0);
    m_msPerCC->setValue(p.MsPerCC);
    m_msPerCan = new QSpinBox(this);
    m_msPerCan->setObjectName(QStringLiteral("UT_MsPerCan"));
    // The range has to come before the value, because a spin box clamps to its current limits.
    // With the default maximum of 99, a stored 1500 ms would show as 99 and be written back as 99
    // on the next save. The other number boxes follow the same order.
    m_msPerCan->setRange(0, 600000);
    m_msPerCan->setValue(p.MsPerCan);
    m_capDays = new QSpinBox(this);
    m_capDays->setObjectName(QStringLiteral("UT_CapDays"));
    m_capDays->setRange(0, 365);
    m_capDays->setValue(p.CapCleaningDays);
    m_pailWeight = new QDoubleSpinBox(this);
    m_pailWeight->setObjectName(QStringLiteral("UT_PailWeight"));
    m_pailWeight->setRange(0.0, 10000.0);
    m_pailWeight->setSuffix(QStringLiteral(" g"));
    m_pailWeight->setValue(p.SimulatedPailWeight);
    m_scaleCheck = new QCheckBox(tr2(311, QStringLiteral("Check every line on the scale")), this);
    m_scaleCheck->setObjectName(QStringLiteral("Check_ScaleCheck"));
    m_scaleCheck->setChecked(p.ScaleCheck);
    m_scaleTolerance = new QDoubleSpinBox(this);
    m_scaleTolerance->setObjectName(QStringLiteral("UT_ScaleTolerance"));
    m_scaleTolerance->setRange(0.0, 100.0);
    // One decimal is also what gets saved: a stored 2.37 shows as 2.4, and save then writes 2.4.
    // The boxes for pump time and can weight keep the default two decimals.
    m_scaleTolerance->setDecimals(1);
    m_scaleTolerance->setSuffix(QStringLiteral(" %"));
    m_scaleTolerance->setValue(p.ScaleTolerance);

    auto *form = new QFormLayout;
    form->addRow(tr2(304, QStringLiteral("Model")), dataLabel(driver.typeName()));
    form->addRow(tr2(305, QStringLiteral("Board version")), dataLabel(driver.EBoardVersion()));
    form->addRow(m_demo);
    form->addRow(m_capMessage);
    form->addRow(m_barcode);
    form->addRow(tr2(306, QStringLiteral("Pump time per cc (ms)")), m_msPerCC);
    form->addRow(tr2(307, QStringLiteral("Positioning time per can (ms)")), m_msPerCan);
    form->addRow(tr2(308, QStringLiteral("Days between cap cleanings")), m_capDays);
    form->addRow(tr2(309, QStringLiteral("Empty can weight on the scale")), m_pailWeight);
    form->addRow(m_scaleCheck);
    form->addRow(tr2(312, QStringLiteral("Weight tolerance")), m_scaleTolerance);
    // A new parameter box must join this list, or it would stay editable for an operator without
    // the right.
    for (QWidget *w : std::initializer_list<QWidget *>{m_demo, m_capMessage, m_barcode, m_msPerCC, m_msPerCan, m_capDays,
                                                       m_pailWeight, m_scaleCheck, m_scaleTolerance})
        w->setEnabled(canChange);

    m_save = makeButton(QStringLiteral("Cmd_Save"), 310, QStringLiteral("Save"));
    m_save->setEnabled(canChange);
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    // The window closes when the values are stored. After a failure it stays open with the entries
    // intact, so the operator can try again.
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (save())
            accept();
    });
    // Rejecting leaves cParameters as it was, since the boxes are not copied on this path.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_save);
    buttons->addWidget(close);
    layout->addLayout(buttons);
}

// Copies all nine boxes before storing, so the parameters are written as one set. A box added to
// the constructor needs its line here as well, or its edits are dropped without notice.
bool ParametersWindow::save()
{
    // Save is public and can be called without the button, so the disabled button alone would not
    // protect the parameters. This refusal shows no message.
    if (!m_driver.cEnable().CanChangeMachineParameters)
        return false;
    // A reference to the driver's own parameters, not a copy: the assignments below take effect in
    // the driver before saveData runs.
    DriverParameters &p = m_driver.cParameters();
    p.DemoMode = m_demo->isChecked();
    p.ShowCapMessageAfterPurges = m_capMessage->isChecked();
    p.BarCodeEnabled = m_barcode->isChecked();
    p.MsPerCC = m_msPerCC->value();
    p.MsPerCan = m_msPerCan->value();
    p.CapCleaningDays = m_capDays->value();
    p.SimulatedPailWeight = m_pailWeight->value();
    p.ScaleCheck = m_scaleCheck->isChecked();
    p.ScaleTolerance = m_scaleTolerance->value();
    QString error;
    // The reason for a failure comes from saveData through error and is shown as it stands.
    if (!p.saveData(&error)) {
        ShowMessage(error, MsgStyle::Exclamation, windowTitle());
        return false;
    }
    // Reached after a successful store, so the log entry stands for values that were really saved.
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("Parameters"), QStringLiteral("Saved"));
    return true;
}
