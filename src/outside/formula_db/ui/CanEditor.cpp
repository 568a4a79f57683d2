#include "outside/formula_db/ui/CanEditor.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

namespace {
constexpr int IdRole = Qt::UserRole;
constexpr double CcPerLitre = 1000.0;

QString litres(double cc)
{
    return QLocale::c().toString(cc / CcPerLitre, 'f', QLocale::FloatingPointShortest);
}
} // namespace

bool CanEditor::edit(QWidget *owner, FormulaDbConnection &db)
{
    CanEditor dialog(db, owner);
    ModalSeam::exec(dialog);
    return dialog.savedSomething();
}

CanEditor::CanEditor(FormulaDbConnection &db, QWidget *parent)
    : ReferenceTableEditor(db, QStringLiteral("CanEditor"), Translate(66, QStringLiteral("Cans")),
                           {Translate(23022, QStringLiteral("Code")), Translate(23023, QStringLiteral("Description")),
                            Translate(23031, QStringLiteral("Capacity (l)")), Translate(23032, QStringLiteral("Base quantity (l)"))},
                           parent)
{
    // Cans that formulas and bases refer to are kept: they can be changed, not removed.
    Cmd_Remove->setVisible(false);
    const QList<FormulaDb::Can> cans = m_db.cans();
    Grd_Items->setRowCount(int(cans.size()));
    for (int row = 0; row < cans.size(); ++row) {
        const FormulaDb::Can &can = cans.at(row);
        setText(row, Code, can.code);
        Grd_Items->item(row, Code)->setData(IdRole, can.id);
        setText(row, Description, can.description);
        setText(row, Capacity, litres(can.capacityCc), true);
        setText(row, BaseQuantity, litres(can.baseQuantityCc), true);
    }
}

void CanEditor::addRow()
{
    const int row = Grd_Items->rowCount();
    Grd_Items->insertRow(row);
    setText(row, Code, QString());
    Grd_Items->item(row, Code)->setData(IdRole, 0);
    for (int column : {Description, Capacity, BaseQuantity})
        setText(row, column, QString(), column != Description);
}

void CanEditor::removeRow(int row)
{
    // Only rows not yet written can go.
    if (Grd_Items->item(row, Code)->data(IdRole).toInt() == 0)
        Grd_Items->removeRow(row);
}

QString CanEditor::check() const
{
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        const std::optional<double> capacity = number(row, Capacity);
        const std::optional<double> base = number(row, BaseQuantity);
        if (!capacity || !base || *capacity <= 0.0 || *base <= 0.0 || *base > *capacity)
            return Translate(23033, QStringLiteral("Row %1: capacity and base quantity must be numbers above 0, the base"
                                                   " quantity not above the capacity."))
                .arg(row + 1);
    }
    return QString();
}

bool CanEditor::write(QString *error)
{
    const QList<FormulaDb::Can> cans = m_db.cans();
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        FormulaDb::Can can;
        can.id = Grd_Items->item(row, Code)->data(IdRole).toInt();
        for (const FormulaDb::Can &stored : cans)
            if (stored.id == can.id && can.id > 0)
                can = stored;
        const FormulaDb::Can before = can;
        can.code = text(row, Code);
        can.description = text(row, Description);
        can.capacityCc = number(row, Capacity).value_or(0.0) * CcPerLitre;
        can.baseQuantityCc = number(row, BaseQuantity).value_or(0.0) * CcPerLitre;
        if (can.id > 0 && before.code == can.code && before.description == can.description
            && qAbs(before.capacityCc - can.capacityCc) < 1e-6 && qAbs(before.baseQuantityCc - can.baseQuantityCc) < 1e-6)
            continue;
        if (!m_db.saveCan(can)) {
            *error = m_db.lastError();
            return false;
        }
        Grd_Items->item(row, Code)->setData(IdRole, can.id);
        noteSaved();
    }
    return true;
}
