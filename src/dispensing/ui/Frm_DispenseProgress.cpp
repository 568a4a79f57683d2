/*
 * Shows a running dose and passes the operator's stop request to the driver. The constructor
 * builds the grid once from the driver formula, one row for each line, and then the driver's
 * signals move it on: a new can number clears the dosed column, and a dosed report fills in the
 * amount of its line. The driver and the driver formula are kept by reference, so both must
 * outlive the window.
 */
#include "dispensing/ui/Frm_DispenseProgress.h"

#include "dispensing/DispenseFormula.h"
#include "outside/driver/Driver.h"
#include "outside/formula_db/Formula.h"
#include "outside/messages/Translate.h"
#include "outside/utilities/NumberUtil.h"
#include "outside/utilities/TextUtil.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString ccText(double cc)
{
    return TextUtil::formatNormalized(NumberUtil::roundTo(cc, 2));
}

QTableWidgetItem *cell(const QString &text, bool number)
{
    auto *item = new QTableWidgetItem(text);
    // Leaving out the editable flag keeps the operator from typing over an amount.
    item->setFlags(Qt::ItemIsEnabled);
    if (number)
        item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return item;
}

} // namespace

Frm_DispenseProgress::Frm_DispenseProgress(Driver &driver, const Formula &formula, const DriverFormula &driverFormula,
                                           QWidget *parent)
    : QDialog(parent), m_driver(driver), m_formula(driverFormula)
{
    setObjectName(QStringLiteral("Frm_DispenseProgress"));
    setWindowTitle(Translate(21515, QStringLiteral("Dispensing")));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlag(Qt::WindowCloseButtonHint, false);

    QString caption = DispenseRoad::noteTitle(formula);
    if (formula.inCan().hasCan())
        caption += (caption.isEmpty() ? QString() : QStringLiteral(" - ")) + formula.inCan().can().description;
    Lbl_Formula = new QLabel(caption, this);
    Lbl_Formula->setObjectName(QStringLiteral("Lbl_Formula"));
    // Plain text keeps a description that holds a character such as < from being read as markup.
    Lbl_Formula->setTextFormat(Qt::PlainText);
    Lbl_Formula->setProperty("dataText", true);
    Lbl_Can = new QLabel(this);
    Lbl_Can->setObjectName(QStringLiteral("Lbl_Can"));

    Grid_Lines = new QTableWidget(driverFormula.Count(), 3, this);
    Grid_Lines->setObjectName(QStringLiteral("Grid_Lines"));
    Grid_Lines->setHorizontalHeaderLabels({Translate(21517, QStringLiteral("Colorant")),
                                           Translate(21518, QStringLiteral("Required (cc)")),
                                           Translate(21519, QStringLiteral("Dosed (cc)"))});
    Grid_Lines->verticalHeader()->hide();
    Grid_Lines->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    Grid_Lines->setSelectionMode(QAbstractItemView::NoSelection);
    for (int line = 1; line <= driverFormula.Count(); ++line) {
        const DriverFormulaItem &item = driverFormula.Item(line);
        const QString name = item.cComponent.Description.isEmpty()
            ? item.cComponent.Code
            : item.cComponent.Code + QStringLiteral(" - ") + item.cComponent.Description;
        Grid_Lines->setItem(line - 1, 0, cell(name, false));
        Grid_Lines->setItem(line - 1, 1, cell(ccText(item.QuantityCC), true));
        Grid_Lines->setItem(line - 1, 2, cell(ccText(0.0), true));
    }

    Cmd_Stop = new QPushButton(Translate(21520, QStringLiteral("STOP")), this);
    Cmd_Stop->setObjectName(QStringLiteral("Cmd_Stop"));
    Cmd_Stop->setMinimumHeight(48);
    QFont font = Cmd_Stop->font();
    font.setBold(true);
    Cmd_Stop->setFont(font);
    connect(Cmd_Stop, &QPushButton::clicked, this, &Frm_DispenseProgress::stop);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Lbl_Formula);
    layout->addWidget(Lbl_Can);
    layout->addWidget(Grid_Lines);
    layout->addWidget(Cmd_Stop);
    resize(520, 160 + 30 * driverFormula.Count());

    // Only the can number matters here: the dosed column is cleared as soon as the next can
    // starts, not when its first amount arrives.
    connect(&driver, &Driver::lineStarting, this, [this](int can, int) {
        if (can != m_can)
            startCan(can);
    });
    connect(&driver, &Driver::lineDosed, this, &Frm_DispenseProgress::showDosed);
    startCan(1);
}

// Pails below 1 still reads as one can, so 0 gives "Can 1 of 1".
void Frm_DispenseProgress::startCan(int can)
{
    m_can = can;
    Lbl_Can->setText(Translate(21516, QStringLiteral("Can %1 of %2")).arg(can).arg(qMax(1, m_formula.Pails)));
    for (int row = 0; row < Grid_Lines->rowCount(); ++row)
        Grid_Lines->item(row, 2)->setText(ccText(0.0));
}

void Frm_DispenseProgress::showDosed(int can, int line, double cc)
{
    // If a dosed report is the first sign of a new can, the reset comes before the amount is
    // written, or the other rows would keep the previous can's amounts.
    if (can != m_can)
        startCan(can);
    // A line number without a row is dropped, since item() gives a null pointer there.
    if (line >= 1 && line <= Grid_Lines->rowCount())
        Grid_Lines->item(line - 1, 2)->setText(ccText(cc));
}

// The button is disabled after the first press, so the request goes out once, and the window stays
// open while the driver winds down.
void Frm_DispenseProgress::stop()
{
    m_driver.StopDosage();
    Cmd_Stop->setEnabled(false);
    Cmd_Stop->setText(Translate(21522, QStringLiteral("Stopping...")));
}

void Frm_DispenseProgress::closeEvent(QCloseEvent *event)
{
    event->ignore();
}
