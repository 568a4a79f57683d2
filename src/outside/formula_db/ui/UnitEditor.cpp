/*
 * Fills the shared table editor with the database's units and writes back the rows that differ.
 * Each row's Code cell carries the unit's id and a mark for rows not written yet, and these two
 * tie addRow, removeRow and write together. check has to pass before write runs, because write
 * takes the numbers without reporting bad ones. Units already stored cannot be removed, only
 * changed.
 */
#include "outside/formula_db/ui/UnitEditor.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QLocale>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

namespace {
// The Code cell holds the unit's id under this role and the not-yet-written mark under the next
// one, so a Code item must exist in every row.
constexpr int UnitIdRole = Qt::UserRole;

// A cell that can be ticked but not typed in.
QTableWidgetItem *weightItem(bool on)
{
    auto *item = new QTableWidgetItem;
    item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
    item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    return item;
}
} // namespace

bool UnitEditor::edit(QWidget *owner, FormulaDbConnection &db)
{
    UnitEditor dialog(db, owner);
    ModalSeam::exec(dialog);
    return dialog.savedSomething();
}

UnitEditor::UnitEditor(FormulaDbConnection &db, QWidget *parent)
    : ReferenceTableEditor(db, QStringLiteral("UnitEditor"), Translate(108, QStringLiteral("Unit of measurement")),
                           {Translate(23022, QStringLiteral("Code")), Translate(23023, QStringLiteral("Description")),
                            Translate(23034, QStringLiteral("Symbol")), Translate(23035, QStringLiteral("Decimals")),
                            Translate(23036, QStringLiteral("Size (cc or g)")), Translate(23037, QStringLiteral("Weight"))},
                           parent)
{
    // The settings and the formulas' displays refer to units by id: they are kept.
    Cmd_Remove->setVisible(false);
    const QList<FormulaDb::Unit> units = m_db.units();
    Grd_Items->setRowCount(int(units.size()));
    for (int row = 0; row < units.size(); ++row) {
        const FormulaDb::Unit &u = units.at(row);
        setText(row, Code, u.code);
        Grd_Items->item(row, Code)->setData(UnitIdRole, u.id);
        setText(row, Description, u.description);
        setText(row, Symbol, u.symbol);
        setText(row, Decimals, QString::number(u.decimals), true);
        // The C locale and the shortest exact form keep the factor free of local separators and of
        // lost digits.
        setText(row, Factor, QLocale::c().toString(u.factor, 'f', QLocale::FloatingPointShortest), true);
        Grd_Items->setItem(row, Weight, weightItem(u.isWeight));
    }
}

void UnitEditor::addRow()
{
    const int row = Grd_Items->rowCount();
    // The new id is one above the highest in the table, counting added rows that are still
    // unwritten: ids 1, 2 and 5 give 6, and an empty table gives 1.
    qint32 next = 1;
    for (int r = 0; r < row; ++r)
        next = qMax(next, Grd_Items->item(r, Code)->data(UnitIdRole).toInt() + 1);
    Grd_Items->insertRow(row);
    setText(row, Code, QString());
    Grd_Items->item(row, Code)->setData(UnitIdRole, next);
    Grd_Items->item(row, Code)->setData(UnitIdRole + 1, true); // not written yet
    setText(row, Description, QString());
    setText(row, Symbol, QString());
    setText(row, Decimals, QStringLiteral("2"), true);
    setText(row, Factor, QStringLiteral("1"), true);
    Grd_Items->setItem(row, Weight, weightItem(false));
}

void UnitEditor::removeRow(int row)
{
    // Only rows still marked as unwritten go; other rows stay because their ids may be in use.
    if (Grd_Items->item(row, Code)->data(UnitIdRole + 1).toBool())
        Grd_Items->removeRow(row);
}

QString UnitEditor::check() const
{
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        if (text(row, Code).isEmpty())
            return Translate(23038, QStringLiteral("Row %1: a unit needs a code.")).arg(row + 1);
        const std::optional<double> decimals = number(row, Decimals);
        const std::optional<double> factor = number(row, Factor);
        // Missing numbers are tested before they are read. The comparison with floor turns away
        // 2.5 decimals, and a factor of 0 fails as well.
        if (!decimals || *decimals != std::floor(*decimals) || *decimals > 6 || !factor || *factor <= 0.0)
            return Translate(23039, QStringLiteral("Row %1: decimals must be a whole number from 0 to 6 and the size a"
                                                   " number above 0."))
                .arg(row + 1);
    }
    return QString();
}

bool UnitEditor::write(QString *error)
{
    const QList<FormulaDb::Unit> units = m_db.units();
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        FormulaDb::Unit unit;
        unit.id = Grd_Items->item(row, Code)->data(UnitIdRole).toInt();
        // Starting from the stored record keeps any values the table does not show; a new id finds
        // none and keeps the defaults.
        for (const FormulaDb::Unit &stored : units)
            if (stored.id == unit.id)
                unit = stored;
        const FormulaDb::Unit before = unit;
        unit.code = text(row, Code);
        unit.description = text(row, Description);
        unit.symbol = text(row, Symbol);
        unit.decimals = int(number(row, Decimals).value_or(0.0));
        unit.factor = number(row, Factor).value_or(1.0);
        unit.isWeight = Grd_Items->item(row, Weight)->checkState() == Qt::Checked;
        const bool isNew = Grd_Items->item(row, Code)->data(UnitIdRole + 1).toBool();
        // Unchanged rows are skipped, so they cause neither a write nor a call of noteSaved. A new
        // row is written in any case.
        if (!isNew && before.code == unit.code && before.description == unit.description && before.symbol == unit.symbol
            && before.decimals == unit.decimals && before.factor == unit.factor && before.isWeight == unit.isWeight)
            continue;
        // The first refusal ends the loop; rows saved before it are left for the surrounding edit
        // to take back.
        if (!m_db.saveUnit(unit)) {
            *error = m_db.lastError();
            return false;
        }
        // From here on removeRow and the test above treat the row as a stored unit.
        Grd_Items->item(row, Code)->setData(UnitIdRole + 1, false);
        noteSaved();
    }
    return true;
}
