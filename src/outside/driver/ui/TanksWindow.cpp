/*
 * Lists the circuits in a table and edits the selected one in a side panel. m_circuit, counted
 * from 1, is the selection that the panel and the buttons share, and selectCircuit sets it. A
 * change goes from the boxes or a button into the driver's tank, then through save, which stores
 * the tanks and calls refresh; refresh rebuilds the rows and reloads the panel from the driver.
 * Purging and agitating instead run the machine through runOperation. Rights from cEnable shape
 * the window when it is built, and applyDetails asks for them again.
 */
#include "outside/driver/ui/TanksWindow.h"

#include "outside/messages/Messages.h"
#include "outside/driver/Driver.h"
#include "outside/driver/ui/TankLevelDelegate.h"
#include "outside/utilities/Clock.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The maximum has a default wide enough for tank volumes; dose boxes pass 100 and raise the
// decimals to 2 themselves.
QDoubleSpinBox *quantityBox(const QString &objectName, QWidget *parent, double maximum = 99999.0)
{
    auto *box = new QDoubleSpinBox(parent);
    box->setObjectName(objectName);
    box->setDecimals(1);
    box->setRange(0.0, maximum);
    box->setSuffix(QStringLiteral(" cc"));
    return box;
}

// One decimal, as in the quantity boxes, so the table and the panel show the same figure.
// QString::number ignores the locale and writes a point.
QString number(double value)
{
    return QString::number(value, 'f', 1);
}

// Colours are stored as 0xBBGGRR.
QColor colourOf(qint32 stored)
{
    // Red sits in the lowest byte: 0x336699 gives red 0x99, green 0x66 and blue 0x33, the reverse
    // of the usual RGB order.
    return QColor(stored & 0xFF, (stored >> 8) & 0xFF, (stored >> 16) & 0xFF);
}

// The order must match the headers in buildTable and the cells in refresh, which are both filled
// by position.
enum Column { CircuitColumn, CodeColumn, DescriptionColumn, CapacityColumn, LevelColumn, AvailableColumn, StateColumn };

} // namespace

TanksWindow::TanksWindow(Driver &driver, QWidget *parent)
    : DriverDialog(driver, driver.text(100, QStringLiteral("Canisters")), parent)
{
    const DriverEnable &e = driver.cEnable();
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("Table_Tanks"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    // A view does not take ownership of its delegate, so the table is made its parent to have it
    // deleted along with it.
    m_table->setItemDelegateForColumn(LevelColumn, new TankLevelDelegate(m_table));
    // The bar can be switched off because fitToContent makes the table at least as wide as its
    // columns.
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    m_title = new QLabel(this);
    m_component = new QComboBox(this);
    m_component->setObjectName(QStringLiteral("Cbo_Component"));
    m_capacity = quantityBox(QStringLiteral("UT_Capacity"), this);
    m_level = quantityBox(QStringLiteral("UT_Level"), this);
    m_advise = quantityBox(QStringLiteral("UT_Advise"), this);
    m_minimum = quantityBox(QStringLiteral("UT_Minimum"), this);
    m_purgeHours = new QDoubleSpinBox(this);
    m_purgeHours->setObjectName(QStringLiteral("UT_PurgeHours"));
    m_purgeHours->setRange(0.0, 24.0 * 365);
    m_purgeHours->setSuffix(QStringLiteral(" h"));
    m_purgeHoursLabel = new QLabel(tr2(108, QStringLiteral("Purge alarm after")), this);

    // Each field has a right of its own; a disabled box still shows its value.
    m_component->setEnabled(e.CanChangeTankAssociation);
    m_capacity->setEnabled(e.CanChangeTankCapacity);
    m_level->setEnabled(e.CanChangeTankLevel);
    m_advise->setEnabled(e.CanChangeTankAdvise);
    m_minimum->setEnabled(e.CanChangeTankAlarm);
    m_purgeHours->setEnabled(e.CanChangeTankDoseAlarm);
    // Box and caption are hidden together, or the form would keep a caption without a field.
    // Seeing the hours and changing them are separate rights.
    m_purgeHours->setVisible(e.ShowTankDoseAlarm);
    m_purgeHoursLabel->setVisible(e.ShowTankDoseAlarm);

    auto *form = new QFormLayout;
    form->addRow(m_title);
    form->addRow(tr2(101, QStringLiteral("Colorant")), m_component);
    form->addRow(tr2(102, QStringLiteral("Capacity")), m_capacity);
    form->addRow(tr2(103, QStringLiteral("Level")), m_level);
    form->addRow(tr2(104, QStringLiteral("Warning level")), m_advise);
    form->addRow(tr2(105, QStringLiteral("Minimum level")), m_minimum);
    form->addRow(m_purgeHoursLabel, m_purgeHours);

    m_advanced = new QGroupBox(tr2(109, QStringLiteral("Advanced")), this);
    m_advanced->setObjectName(QStringLiteral("BC_Advanced"));
    m_smallDose = quantityBox(QStringLiteral("UT_SmallDose"), m_advanced, 100.0);
    m_smallDose->setDecimals(2);
    m_smallDose->setEnabled(e.CanChangeTankSafetyDrop);
    m_disabled = new QCheckBox(tr2(111, QStringLiteral("Not usable")), m_advanced);
    m_disabled->setObjectName(QStringLiteral("Check_Disabled"));
    auto *advancedForm = new QFormLayout(m_advanced);
    advancedForm->addRow(tr2(110, QStringLiteral("Smallest refreshing dose")), m_smallDose);
    advancedForm->addRow(m_disabled);
    // Hiding the group hides the boxes inside it, so ShowAdvancedOptions also works as the right
    // to change the disabled mark; see applyDetails.
    m_advanced->setVisible(e.ShowAdvancedOptions);

    // The purge program is shown to everyone who sees the tanks; changing it is a right of its own.
    m_purgeProgram = new QGroupBox(tr2(150, QStringLiteral("Purge program")), this);
    m_purgeProgram->setObjectName(QStringLiteral("BC_PurgeProgram"));
    m_purgeAdvanced = new QCheckBox(tr2(151, QStringLiteral("Advanced purge settings")), m_purgeProgram);
    m_purgeAdvanced->setObjectName(QStringLiteral("Check_PurgeAdvSettings"));
    m_purgeMl = quantityBox(QStringLiteral("UT_PurgeMl"), m_purgeProgram, 100.0);
    m_purgeMl->setDecimals(2);
    m_purgeTimes = new QSpinBox(m_purgeProgram);
    m_purgeTimes->setObjectName(QStringLiteral("UT_PurgePreTimes"));
    // At least one stroke, so a purge program cannot be set to do nothing by its count.
    m_purgeTimes->setRange(1, 20);
    auto *purgeForm = new QFormLayout(m_purgeProgram);
    purgeForm->addRow(m_purgeAdvanced);
    purgeForm->addRow(tr2(152, QStringLiteral("Quantity per stroke")), m_purgeMl);
    purgeForm->addRow(tr2(153, QStringLiteral("Strokes per purge")), m_purgeTimes);
    for (QWidget *w : std::initializer_list<QWidget *>{m_purgeAdvanced, m_purgeMl, m_purgeTimes})
        w->setEnabled(e.CanChangeAdvMovPurge);

    m_apply = makeButton(QStringLiteral("Cmd_Apply"), 112, QStringLiteral("Apply"));
    // One right among these is enough to enable Apply, since applyDetails sorts out field by field
    // what may be written. A right added there belongs in this condition too.
    m_apply->setEnabled(e.CanChangeTankAssociation || e.CanChangeTankCapacity || e.CanChangeTankLevel
                        || e.CanChangeTankAdvise || e.CanChangeTankAlarm || e.CanChangeTankDoseAlarm
                        || e.ShowAdvancedOptions || e.CanChangeAdvMovPurge);
    m_fillQuantity = quantityBox(QStringLiteral("UT_FillQuantity"), this);
    m_fillUp = makeButton(QStringLiteral("Cmd_FillUp"), 113, QStringLiteral("Fill up"));
    m_full = makeButton(QStringLiteral("Cmd_Full"), 114, QStringLiteral("Full"));
    m_empty = makeButton(QStringLiteral("Cmd_Empty"), 115, QStringLiteral("Empty"));
    m_purge = makeButton(QStringLiteral("Cmd_Purge"), 116, QStringLiteral("Purge"));
    m_agitate = makeButton(QStringLiteral("Cmd_Agitate"), 117, QStringLiteral("Agitate"));
    m_ignoreAlarm = makeButton(QStringLiteral("Cmd_IgnoreAlarm"), 118, QStringLiteral("Ignore purge alarm"));
    m_fillUp->setVisible(e.ShowTankFillUpButton);
    m_fillQuantity->setVisible(e.ShowTankFillUpButton);
    m_full->setVisible(e.ShowTankFullButton);
    m_empty->setVisible(e.ShowTankEmptyButton);
    m_purge->setVisible(e.CanPurge);
    // Agitation needs the right and also a machine of this family; on others the button does not
    // appear.
    m_agitate->setVisible(e.CanAgitateTank && driver.family() == DriverFamily::Tessaro);
    m_ignoreAlarm->setVisible(e.CanIgnorePurgeAlarm);

    auto *fill = new QHBoxLayout;
    fill->addWidget(m_fillQuantity);
    fill->addWidget(m_fillUp);
    // Two columns keep the side panel narrow so the list gets the width.
    auto *buttons = new QGridLayout;
    int slot = 0;
    for (QPushButton *b : {m_full, m_empty, m_purge, m_agitate, m_ignoreAlarm}) {
        // isHidden reflects the setVisible calls above even though the window is not on screen
        // yet, whereas isVisible would be false for every button now. A button added to this loop
        // needs its own setVisible call first.
        if (b->isHidden())
            continue;
        // Slot counts shown buttons alone, so hidden ones leave no gap: three of them land at row
        // 0 column 0, row 0 column 1 and row 1 column 0.
        buttons->addWidget(b, slot / 2, slot % 2);
        ++slot;
    }
    auto *close = makeButton(QStringLiteral("Cmd_Close"), 119, QStringLiteral("Close"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto *details = new QVBoxLayout;
    details->addLayout(form);
    details->addWidget(m_advanced);
    details->addWidget(m_purgeProgram);
    details->addWidget(m_apply);
    details->addLayout(fill);
    details->addLayout(buttons);
    details->addStretch();
    details->addWidget(close);
    auto *layout = new QHBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addLayout(details, 0);

    // Table rows start at 0 and circuits at 1. When no cell is current the row is -1, which
    // becomes circuit 0 and goes through the check in selectCircuit.
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { selectCircuit(row + 1); });
    connect(m_apply, &QPushButton::clicked, this, &TanksWindow::applyDetails);
    connect(m_fillUp, &QPushButton::clicked, this, &TanksWindow::fillUp);
    connect(m_full, &QPushButton::clicked, this, &TanksWindow::setFull);
    connect(m_empty, &QPushButton::clicked, this, &TanksWindow::setEmpty);
    connect(m_purge, &QPushButton::clicked, this, &TanksWindow::purge);
    connect(m_agitate, &QPushButton::clicked, this, &TanksWindow::agitate);
    connect(m_ignoreAlarm, &QPushButton::clicked, this, &TanksWindow::ignoreAlarm);
    // Levels also change outside this window, for instance when the machine pours; the signal
    // keeps the list current while it is open.
    connect(&driver, &Driver::tanksChanged, this, &TanksWindow::refresh);

    // Filling comes last because refresh and the table's signals can reach loadDetails, which uses
    // the boxes created above. The size is measured after that, when the columns have their
    // contents.
    buildTable();
    fitToContent();
    if (driver.cTanks().Count() > 0)
        selectCircuit(1);
}

// Picks the text by priority: a disabled circuit says so even without a colorant, an unassigned
// one stays blank, and an empty tank hides the lesser warnings. Purge alarm and low level can
// apply together and then read "Purge, Low".
QString TanksWindow::stateText(int circuit) const
{
    const DriverTank &tank = m_driver.cTanks().Item(circuit);
    if (tank.IsDisabled)
        return tr2(120, QStringLiteral("Not usable"));
    if (!tank.hasComponent())
        return QString();
    if (tank.IsEmpty())
        return tr2(121, QStringLiteral("Empty"));
    QStringList states;
    if (tank.IsInPurgeAlarm())
        states << tr2(122, QStringLiteral("Purge"));
    if (tank.IsBelowAdvise())
        states << tr2(123, QStringLiteral("Low"));
    return states.join(QStringLiteral(", "));
}

// Runs once, from the constructor. The columns must exist before refresh places items in them.
void TanksWindow::buildTable()
{
    const QStringList headers{tr2(130, QStringLiteral("Circuit")), tr2(101, QStringLiteral("Colorant")),
                              tr2(131, QStringLiteral("Description")), tr2(102, QStringLiteral("Capacity")),
                              tr2(103, QStringLiteral("Level")), tr2(132, QStringLiteral("Available")),
                              tr2(133, QStringLiteral("State"))};
    m_table->setColumnCount(int(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    refresh();
}

// Rebuilds all rows from the driver, which makes it usable after any change without knowing what
// changed. The row count is set first, so rows appear or go with the number of tanks.
void TanksWindow::refresh()
{
    const DriverTanks &tanks = m_driver.cTanks();
    m_table->setRowCount(tanks.Count());
    for (int circuit = 1; circuit <= tanks.Count(); ++circuit) {
        const DriverTank &tank = tanks.Item(circuit);
        // Null when the circuit has no component, so description and colour are read behind a
        // check.
        const DriverComponent *component = tank.cComponent();
        const QStringList cells{QString::number(circuit), tank.ComponentCode(),
                                component ? component->Description : QString(), number(tank.Capacity),
                                number(tank.CurrentLevel()), number(tank.AvailableLevel()), stateText(circuit)};
        for (int column = 0; column < cells.size(); ++column) {
            auto *item = new QTableWidgetItem(cells[column]);
            // The comparison relies on capacity, level and available standing next to each other
            // in Column.
            if (column >= CapacityColumn && column <= AvailableColumn)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // StateColumn holds text just for conditions that need attention, so a filled cell is
            // shown in red.
            if (column == StateColumn && !cells[column].isEmpty())
                item->setForeground(Qt::red);
            if (column == LevelColumn) {
                // The delegate gets the exact numbers here, because the cell text is already
                // rounded: a level of 12.34 reads 12.3.
                item->setData(TankLevelDelegate::CapacityRole, tank.Capacity);
                item->setData(TankLevelDelegate::LevelRole, tank.CurrentLevel());
                item->setData(TankLevelDelegate::AdviseRole, tank.AdviseLevel);
                item->setData(TankLevelDelegate::MinimumRole, tank.MinimumLevel);
                // Without a component the role stays unset, the delegate reads an invalid colour
                // and falls back to its grey.
                if (component)
                    item->setData(TankLevelDelegate::ColourRole, colourOf(component->Color));
            }
            // The table owns the item from here on and deletes the one it replaces, so repeated
            // refreshes do not pile up items.
            m_table->setItem(circuit - 1, column, item);
        }
    }
    // The panel is reloaded along with the table, which also replaces entries not yet applied.
    // Before the first selection there is no tank to load.
    if (m_circuit > 0)
        loadDetails();
}

// Sizes the table and then the window from the current contents. It runs once, at construction, so
// later changes do not override a size chosen by the operator.
void TanksWindow::fitToContent()
{
    m_table->resizeColumnsToContents();
    int width = 2 * m_table->frameWidth();
    for (int column = 0; column < m_table->columnCount(); ++column)
        width += m_table->columnWidth(column);
    // Up to 16 rows count towards the height: 6 tanks ask for 6 rows, 40 tanks for 16 and a scroll
    // bar.
    const int rows = qMin(m_table->rowCount(), 16);
    const int height = m_table->horizontalHeader()->sizeHint().height() + 2 * m_table->frameWidth()
                       + rows * m_table->verticalHeader()->defaultSectionSize();
    // Every column in full, no horizontal scrolling; the window then takes what the list and
    // the side panel need, within the screen.
    m_table->setMinimumWidth(width + m_table->verticalScrollBar()->sizeHint().width());
    // The minimum stops at 200 pixels although the wanted height may be more, so the window can
    // still be made smaller.
    m_table->setMinimumHeight(qMin(height, 200));
    adjustSize();
    // Takes the larger value for each side: a hint of 900 by 700 and a list of 1000 by 500 give
    // 1000 by 700. The screen limit is applied afterwards and therefore wins.
    QSize wanted = sizeHint().expandedTo(QSize(width, height));
    if (const QScreen *display = screen())
        wanted = wanted.boundedTo(display->availableSize());
    resize(wanted);
}

// Common entry for the constructor and for a click in the table. A number without a tank is
// ignored and the earlier selection stays.
void TanksWindow::selectCircuit(int circuit)
{
    if (!m_driver.cTanks().ExistKey(circuit))
        return;
    // Set before selectRow, which changes the current cell and so calls this method again through
    // the signal. Choosing circuit 3 from row 0 selects row 2; the inner call finds row 2 already
    // current and does not select again, which ends the loop.
    m_circuit = circuit;
    if (m_table->currentRow() != circuit - 1)
        m_table->selectRow(circuit - 1);
    loadDetails();
}

// Copies the selected tank into the boxes and changes nothing in the driver. It is the counterpart
// of applyDetails: a field handled in one needs its line in the other.
void TanksWindow::loadDetails()
{
    const DriverTank &tank = m_driver.cTanks().Item(m_circuit);
    m_title->setText(tr2(130, QStringLiteral("Circuit")) + QStringLiteral(" %1").arg(m_circuit));
    // The list is rebuilt on each load, so components added or removed in the meantime are
    // followed.
    m_component->clear();
    // The blank entry stands for no colorant. It takes index 0, so component 1 sits at index 1 and
    // a component's position can be used as the index.
    m_component->addItem(QString());
    const DriverComponents &components = m_driver.cComponents();
    for (int i = 1; i <= components.Count(); ++i)
        m_component->addItem(components.Item(i).Code);
    // A negative position falls back to the blank entry.
    m_component->setCurrentIndex(qMax(0, components.positionOf(tank.ComponentCode())));
    m_capacity->setValue(tank.Capacity);
    // The limit must follow the tank before its level is set. Coming from a 1000 cc tank, a level
    // of 2000 would otherwise be cut to 1000. The floor of 1.0 keeps a usable range when the
    // capacity is zero.
    m_level->setMaximum(qMax(tank.Capacity, 1.0));
    m_level->setValue(tank.CurrentLevel());
    m_advise->setValue(tank.AdviseLevel);
    m_minimum->setValue(tank.MinimumLevel);
    // The panel edits the first purge record of the tank, the same one that the purge fields below
    // use.
    m_purgeHours->setValue(tank.cPurge(1).IdleHours);
    m_smallDose->setValue(tank.cPurge(1).SmallDoseCC);
    m_disabled->setChecked(tank.IsDisabled);
    m_purgeAdvanced->setChecked(tank.cPurge(1).isAdvSettings);
    m_purgeMl->setValue(tank.cPurge(1).Ml);
    // The box starts at 1, so a stored 0 shows as 1, and applying with the purge right then stores
    // 1.
    m_purgeTimes->setValue(qMax(1, tank.cPurge(1).PreTimes));
    m_fillQuantity->setMaximum(qMax(tank.Capacity, 1.0));
}

// Last step of each change in this window. The refresh also runs after a failed store, so the
// table shows what the driver now holds in memory and not what the operator hoped to save.
void TanksWindow::save()
{
    QString error;
    if (!m_driver.cTanks().saveData(&error))
        ShowMessage(error, MsgStyle::Exclamation, windowTitle());
    refresh();
}

// Moves the permitted boxes into the selected tank and stores them in one go. The rights are asked
// for here again because disabled boxes still hold values, and Apply is enabled by any one of
// them.
void TanksWindow::applyDetails()
{
    if (m_circuit <= 0)
        return;
    const DriverEnable &e = m_driver.cEnable();
    DriverTank &tank = m_driver.cTanks().Item(m_circuit);
    // Only what the operator may change is taken over, whatever the boxes hold.
    if (e.CanChangeTankAssociation)
        tank.setComponentCode(m_component->currentText());
    // The level is passed through its setter again after the capacity has changed, so the setter
    // works on it with the new figure.
    if (e.CanChangeTankCapacity) {
        tank.Capacity = m_capacity->value();
        tank.setCurrentLevel(tank.CurrentLevel());
    }
    // Comes after the capacity step, so a level typed by the operator replaces the one carried
    // over there.
    if (e.CanChangeTankLevel)
        tank.setCurrentLevel(m_level->value());
    if (e.CanChangeTankAdvise)
        tank.AdviseLevel = m_advise->value();
    if (e.CanChangeTankAlarm)
        tank.MinimumLevel = m_minimum->value();
    if (e.CanChangeTankDoseAlarm)
        tank.cPurge(1).IdleHours = m_purgeHours->value();
    // The disabled mark goes with the advanced group, while the smallest dose needs its own right
    // on top of that.
    if (e.ShowAdvancedOptions) {
        tank.IsDisabled = m_disabled->isChecked();
        if (e.CanChangeTankSafetyDrop)
            tank.cPurge(1).SmallDoseCC = m_smallDose->value();
    }
    // The three purge fields share one right and are written together, so the stored program does
    // not mix old and new values.
    if (e.CanChangeAdvMovPurge) {
        DriverPurge &purge = tank.cPurge(1);
        purge.isAdvSettings = m_purgeAdvanced->isChecked();
        purge.Ml = m_purgeMl->value();
        purge.PreTimes = m_purgeTimes->value();
    }
    save();
}

// Adds the quantity to the present level: 400 cc and a quantity of 250 hand 650 to
// setCurrentLevel. The log records the quantity entered, not the resulting level.
void TanksWindow::fillUp()
{
    DriverTank &tank = m_driver.cTanks().Item(m_circuit);
    tank.setCurrentLevel(tank.CurrentLevel() + m_fillQuantity->value());
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("FillUp"),
                    QStringLiteral("Circuit: %1; cc: %2").arg(m_circuit).arg(m_fillQuantity->value()));
    save();
}

// Needs no quantity: the level becomes the tank's capacity. A tank with capacity 0 therefore gets
// level 0.
void TanksWindow::setFull()
{
    DriverTank &tank = m_driver.cTanks().Item(m_circuit);
    tank.setCurrentLevel(tank.Capacity);
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("Full"), QStringLiteral("Circuit: %1").arg(m_circuit));
    save();
}

// Sets the level to zero and also marks the tank empty through a call of its own. The level goes
// first, so the mark is the last word on the tank before it is saved.
void TanksWindow::setEmpty()
{
    DriverTank &tank = m_driver.cTanks().Item(m_circuit);
    tank.setCurrentLevel(0.0);
    tank.setEmpty(true);
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("Empty"), QStringLiteral("Circuit: %1").arg(m_circuit));
    save();
}

void TanksWindow::purge()
{
    // The number is copied before the run, so the purge keeps its circuit whatever happens to
    // m_circuit meanwhile.
    const int circuit = m_circuit;
    runOperation([this, circuit] { return m_driver.PurgeOne(circuit); },
                 tr2(140, QStringLiteral("The purge was not completed.")));
    // Done after failure as well, since a purge that broke off may already have changed the level
    // or the alarm.
    refresh();
}

// Runs for a fixed 10 seconds. The call takes no circuit, so the selection in the table has no
// influence on it.
void TanksWindow::agitate()
{
    runOperation([this] { return m_driver.AgitateForSeconds(10); },
                 tr2(141, QStringLiteral("The agitation was not completed.")));
}

// Records a refresh without pouring anything: the last refresh moves to the present and the small
// dispensing mark is cleared. The log entry keeps this apart from a real purge, which goes through
// PurgeOne.
void TanksWindow::ignoreAlarm()
{
    DriverTank &tank = m_driver.cTanks().Item(m_circuit);
    // The time comes from the program's shared Clock and not straight from the system, so it
    // agrees with other times taken from there.
    tank.setLastRefresh(Clock::instance().now());
    tank.setSmallDispensing(false);
    m_driver.AddLog(QStringLiteral("Driver"), QStringLiteral("PurgeAlarmIgnored"), QStringLiteral("Circuit: %1").arg(m_circuit));
    save();
}
