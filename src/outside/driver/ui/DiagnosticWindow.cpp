/*
 * Lets the operator change the simulated sensors, scale, barcode and tanks, and shows the
 * resulting machine state as text. The controls write to the driver's status or tanks, and the
 * sensor and level handlers then call readDevice to rebuild the text. readDevice never touches the
 * controls, so a refresh cannot set off their signals again. The controls get their starting
 * values before the signals are connected, so opening the window changes nothing in the
 * simulation.
 */
#include "outside/driver/ui/DiagnosticWindow.h"

#include "outside/driver/Driver.h"
#include "outside/messages/Messages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>


DiagnosticWindow::DiagnosticWindow(Driver &driver, QWidget *parent)
    : DriverDialog(driver, driver.text(500, QStringLiteral("Autodiagnostic")), parent)
{
    // The machine's model and board version are names, not captions.
    m_model = new QLabel(this);
    m_model->setObjectName(QStringLiteral("Lbl_Model"));
    m_model->setProperty("dataText", true);
    m_state = new QLabel(this);
    m_state->setObjectName(QStringLiteral("Lbl_State"));
    // No word wrap: a wrapped label makes the window's height a guess and squeezes the fields below.
    m_state->setWordWrap(false);
    m_state->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto *simulation = new QGroupBox(tr2(501, QStringLiteral("Simulated sensors")), this);
    m_pail = new QCheckBox(tr2(502, QStringLiteral("Can in place")), simulation);
    m_pail->setObjectName(QStringLiteral("Check_Pail"));
    m_cup = new QCheckBox(tr2(503, QStringLiteral("Cap open")), simulation);
    m_cup->setObjectName(QStringLiteral("Check_Cup"));
    m_alarm = new QCheckBox(tr2(504, QStringLiteral("Board alarm")), simulation);
    m_alarm->setObjectName(QStringLiteral("Check_Alarm"));
    m_alarmStuck = new QCheckBox(tr2(518, QStringLiteral("Alarm stays after a reset")), simulation);
    m_alarmStuck->setObjectName(QStringLiteral("Check_AlarmStuck"));
    // The flags below are those of the last update, so the board is read before they are copied
    // into the boxes.
    driver.DrvStatus().UpdateFromDevice();
    m_pail->setChecked(driver.DrvStatus().PailOn);
    m_cup->setChecked(driver.DrvStatus().CupOff);
    m_alarm->setChecked(driver.DrvStatus().Alarm);
    // A can put on the scale: an untinted base can of a chosen size (its weight can be
    // corrected to the base at hand), or none, which also clears the can sensor.
    m_canSize = new QComboBox(simulation);
    m_canSize->setObjectName(QStringLiteral("Cmb_CanSize"));
    // The number stored with each entry is its size in litres; 0 leads to a weight of 0, which
    // stands for an empty scale.
    m_canSize->addItem(tr2(515, QStringLiteral("No can on the scale")), 0.0);
    for (double litres : {0.5, 1.0, 2.5, 4.0, 5.0, 10.0, 15.0, 20.0})
        m_canSize->addItem(QStringLiteral("%1 L").arg(litres), litres);
    m_scale = new QDoubleSpinBox(simulation);
    m_scale->setObjectName(QStringLiteral("UT_ScaleWeight"));
    // Leaves ample room for the largest size offered: 20 L comes to 26040 g by the estimate used
    // below.
    m_scale->setRange(0.0, 50000.0);
    m_scale->setDecimals(1);
    m_scale->setSuffix(QStringLiteral(" g"));
    m_scale->setValue(driver.DrvStatus().placedCanGrams());
    m_barcode = new QLineEdit(driver.DrvStatus().simulatedBarcode(), simulation);
    m_barcode->setObjectName(QStringLiteral("Txt_ReaderBarcode"));
    auto *weighButton = makeButton(QStringLiteral("Cmd_Weigh"), 519, QStringLiteral("Weigh"));
    m_scaleReading = new QLabel(simulation);
    m_scaleReading->setObjectName(QStringLiteral("Lbl_ScaleReading"));
    auto *simLayout = new QVBoxLayout(simulation);
    for (QCheckBox *box : {m_pail, m_cup, m_alarm, m_alarmStuck})
        simLayout->addWidget(box);
    auto *scaleForm = new QFormLayout;
    scaleForm->addRow(tr2(516, QStringLiteral("Can on the scale")), m_canSize);
    scaleForm->addRow(QString(), m_scale);
    scaleForm->addRow(weighButton, m_scaleReading);
    scaleForm->addRow(tr2(517, QStringLiteral("Barcode under the reader")), m_barcode);
    simLayout->addLayout(scaleForm);

    // A circuit run dry or a pump that pours wrong, to try the station's checks and the
    // calibration.
    auto *circuits = new QGroupBox(tr2(520, QStringLiteral("Simulated circuits")), this);
    m_circuit = circuitBox(QStringLiteral("Cbo_SimCircuit"), circuits);
    m_level = new QDoubleSpinBox(circuits);
    m_level->setObjectName(QStringLiteral("UT_SimLevel"));
    m_level->setDecimals(1);
    m_level->setSuffix(QStringLiteral(" cc"));
    auto *setLevelButton = makeButton(QStringLiteral("Cmd_SetLevel"), 521, QStringLiteral("Set level"));
    auto *empty = makeButton(QStringLiteral("Cmd_EmptyTank"), 522, QStringLiteral("Empty the tank"));
    m_pumpRatio = new QDoubleSpinBox(circuits);
    m_pumpRatio->setObjectName(QStringLiteral("UT_PumpRatio"));
    m_pumpRatio->setRange(0.1, 3.0);
    m_pumpRatio->setDecimals(3);
    m_pumpRatio->setSingleStep(0.01);
    auto *setRatio = makeButton(QStringLiteral("Cmd_SetPumpRatio"), 523, QStringLiteral("Set pump ratio"));
    auto *circuitForm = new QFormLayout(circuits);
    circuitForm->addRow(tr2(526, QStringLiteral("Circuit")), m_circuit);
    circuitForm->addRow(tr2(524, QStringLiteral("Level")), m_level);
    auto *levelButtons = new QHBoxLayout;
    levelButtons->addWidget(setLevelButton);
    levelButtons->addWidget(empty);
    circuitForm->addRow(levelButtons);
    circuitForm->addRow(tr2(525, QStringLiteral("Pump ratio (cc poured per cc)")), m_pumpRatio);
    circuitForm->addRow(setRatio);
    connect(m_circuit, &QComboBox::currentIndexChanged, this, &DiagnosticWindow::showCircuit);
    // Setting the level to 0 by hand does not mark the tank as empty; the other button does both.
    connect(setLevelButton, &QPushButton::clicked, this, [this] { setLevel(m_level->value(), false); });
    connect(empty, &QPushButton::clicked, this, [this] { setLevel(0.0, true); });
    connect(setRatio, &QPushButton::clicked, this, [this] {
        const int circuit = m_circuit->currentData().toInt();
        if (!m_driver.cTanks().ExistKey(circuit))
            return;
        // pourFromTank reads the ratio when a pour begins, so the change counts from the next
        // circuit poured. At 0.9 and a calibration factor of 1, 10 cc asked gives 9 cc. Unlike
        // setLevel, this handler does not save the tanks.
        m_driver.cTanks().Item(circuit).SimulatedPumpRatio = m_pumpRatio->value();
        m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("SimulatedPump"),
                        QStringLiteral("Circuit: %1; ratio: %2").arg(circuit).arg(m_pumpRatio->value()));
    });
    connect(weighButton, &QPushButton::clicked, this, &DiagnosticWindow::weigh);

    // The wrapped state text above must not squeeze these below the height the style asks
    // for: in touch mode that is a finger's height.
    for (QWidget *field : std::initializer_list<QWidget *>{m_canSize, m_scale, m_barcode, m_circuit, m_level, m_pumpRatio})
        field->setMinimumHeight(field->sizeHint().height());
    // The activated signal comes from the user's choice alone, and also when the same size is
    // picked again, which brings back the estimate after the weight was corrected by hand.
    connect(m_canSize, &QComboBox::activated, this, [this](int index) {
        // A base fills about 93 % of its can and weighs about 1.4 g per cc.
        const double litres = m_canSize->itemData(index).toDouble();
        // For 1 L this gives 1000 * 0.93 * 1.4 = 1302 g. The driver is not told here: the change
        // of the spin box does that, as it does for a typed weight.
        m_scale->setValue(litres * 1000.0 * 0.93 * 1.4);
    });
    connect(m_scale, &QDoubleSpinBox::valueChanged, this, [this](double grams) {
        m_driver.DrvStatus().simulatePlacedCan(grams);
        // The weight decides whether a can is present, so the box follows the driver. If it
        // changes, its own handler sends the same value back, which alters nothing.
        m_pail->setChecked(m_driver.DrvStatus().PailOn);
        readDevice();
    });
    connect(m_barcode, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_driver.DrvStatus().simulateBarcode(text);
    });
    // Moves the can sensor without changing the weight field, so a can and its weight can be made
    // to disagree.
    connect(m_pail, &QCheckBox::toggled, this, [this](bool on) {
        m_driver.DrvStatus().simulatePail(on);
        readDevice();
    });
    connect(m_cup, &QCheckBox::toggled, this, [this](bool on) {
        m_driver.DrvStatus().simulateCup(on);
        readDevice();
    });
    // Shared by both boxes, because the alarm and its resistance to a reset are sent in one call:
    // toggling either one resends both.
    const auto simulateAlarm = [this] {
        m_driver.DrvStatus().simulateAlarm(m_alarm->isChecked(), false, false, m_alarmStuck->isChecked());
        readDevice();
    };
    connect(m_alarm, &QCheckBox::toggled, this, simulateAlarm);
    connect(m_alarmStuck, &QCheckBox::toggled, this, simulateAlarm);

    auto *read = makeButton(QStringLiteral("Cmd_Read"), 505, QStringLiteral("Read"));
    auto *reset = makeButton(QStringLiteral("Cmd_ResetAlarm"), 506, QStringLiteral("Reset alarm"));
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    connect(read, &QPushButton::clicked, this, &DiagnosticWindow::readDevice);
    connect(reset, &QPushButton::clicked, this, [this] {
        m_driver.DrvStatus().ResetAlarm();
        m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("ResetAlarm"), QString());
        readDevice();
        // The box shows what the reset achieved: a stuck alarm leaves it checked. If it becomes
        // unchecked, simulateAlarm runs again with the alarm off, so box and board agree.
        m_alarm->setChecked(m_driver.DrvStatus().Alarm);
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    // The two panels side by side: on a touch screen one above the other is too tall.
    auto *columns = new QHBoxLayout;
    columns->addWidget(simulation);
    columns->addWidget(circuits, 0, Qt::AlignTop);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_model);
    layout->addWidget(m_state);
    layout->addLayout(columns);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(read);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addLayout(buttons);
    // The first circuit was selected before the signal was connected, so its level and ratio are
    // loaded here.
    showCircuit();
    readDevice();
}

// With no valid circuit selected the fields keep their contents, and the handlers that use them
// make the same check before writing.
void DiagnosticWindow::showCircuit()
{
    const int circuit = m_circuit->currentData().toInt();
    if (!m_driver.cTanks().ExistKey(circuit))
        return;
    const DriverTank &tank = m_driver.cTanks().Item(circuit);
    // The range must be set before the value, since a spin box clamps to its current limits: its
    // default maximum of 99.99 would cut a level of 2000 down. The lower bound of 1.0 leaves a
    // usable range for a tank without capacity.
    m_level->setRange(0.0, qMax(tank.Capacity, 1.0));
    m_level->setValue(tank.CurrentLevel());
    m_pumpRatio->setValue(tank.SimulatedPumpRatio);
}

// Changes the tank in memory first, then saves, announces and shows it again.
void DiagnosticWindow::setLevel(double level, bool empty)
{
    const int circuit = m_circuit->currentData().toInt();
    if (!m_driver.cTanks().ExistKey(circuit))
        return;
    DriverTank &tank = m_driver.cTanks().Item(circuit);
    tank.setCurrentLevel(level);
    if (empty)
        tank.setEmpty(true);
    // Logs the level read back from the tank, not the one asked for, so the entry shows what was
    // really set.
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("SimulatedLevel"),
                    QStringLiteral("Circuit: %1; cc: %2").arg(circuit).arg(tank.CurrentLevel()));
    QString error;
    // A failed save is reported but not undone: the new level stays in memory and is still
    // announced.
    if (!m_driver.cTanks().saveData(&error))
        ShowMessage(error, MsgStyle::Exclamation, windowTitle());
    // Signals of another object can be emitted from here; without this one, other views of the
    // tanks would not hear of the change.
    Q_EMIT m_driver.tanksChanged();
    showCircuit();
    readDevice();
}

// Weighs through the same driver call as the calibration window, so it shows what that window
// would get. Zero or less is shown as no reading, and the number is returned as it came.
double DiagnosticWindow::weigh()
{
    const double grams = m_driver.PailWeight(tr2(519, QStringLiteral("Weigh")));
    m_scaleReading->setText(grams > 0 ? QStringLiteral("%1 g").arg(grams, 0, 'f', 2) : tr2(527, QStringLiteral("No reading")));
    return grams;
}

void DiagnosticWindow::readDevice()
{
    DriverStatus &s = m_driver.DrvStatus();
    // Must come first, since the sensor and alarm values shown below are the ones stored by this
    // update.
    s.UpdateFromDevice();
    int inAlarm = 0;
    int low = 0;
    for (int c = 1; c <= m_driver.cTanks().Count(); ++c) {
        const DriverTank &tank = m_driver.cTanks().Item(c);
        inAlarm += tank.IsInPurgeAlarm() ? 1 : 0;
        // A circuit without a component is not counted as low, even when it stands at zero.
        low += tank.hasComponent() && tank.IsBelowAdvise() ? 1 : 0;
    }
    const auto yesNo = [this](bool value) {
        return value ? tr2(507, QStringLiteral("yes")) : tr2(508, QStringLiteral("no"));
    };
    // The strings go into one call so that they are filled in together; in chained calls, a
    // percent sign with a digit in a name would be taken for a placeholder.
    m_model->setText(QStringLiteral("%1 %2%3").arg(m_driver.typeName(), m_driver.EBoardVersion(),
                                                   m_driver.cParameters().DemoMode
                                                       ? QStringLiteral(" (") + tr2(509, QStringLiteral("demo")) + QLatin1Char(')')
                                                       : QString()));
    QStringList lines;
    lines << tr2(510, QStringLiteral("Connected: %1")).arg(yesNo(m_driver.isConnected()));
    lines << tr2(511, QStringLiteral("Ready code: %1")).arg(m_driver.IsReadyToDispense());
    lines << tr2(512, QStringLiteral("Alarm: %1, cap movement: %2, elevator movement: %3"))
                 .arg(yesNo(s.Alarm), yesNo(s.AlarmCupMovement), yesNo(s.AlarmElevatorMovement));
    lines << tr2(513, QStringLiteral("Can in place: %1, cap open: %2")).arg(yesNo(s.PailOn), yesNo(s.CupOff));
    lines << tr2(514, QStringLiteral("Circuits in purge alarm: %1, below warning level: %2")).arg(inAlarm).arg(low);
    // Joined with line breaks into one label. Word wrap is off there, so each entry keeps to a
    // single line and the height depends on their number.
    m_state->setText(lines.join(QLatin1Char('\n')));
}
