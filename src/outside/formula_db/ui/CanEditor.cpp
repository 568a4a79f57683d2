/*
 * Fills a grid with the cans of the database, in litres, and writes changed rows back in cubic
 * centimetres. Each row carries its can id on the Code item, 0 for a row not yet stored, and
 * write() uses it to find the record to compare with. Barcodes take a second path: the lower table
 * shows one can at a time, so typed values are gathered in m_barcodes whenever the chosen row
 * changes. write() saves the cans first, gathers the barcodes once more, and then saves those that
 * differ.
 */
#include "outside/formula_db/ui/CanEditor.h"

#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// On Code items of Grd_Items this role holds the can id; on the base items of Grd_Barcodes it
// holds the base id.
constexpr int CanIdRole = Qt::UserRole;
constexpr double CcPerLitre = 1000.0;

// Turns 750 cc into "0.75"; the C locale gives a decimal point whatever the system language.
QString litres(double cc)
{
    return QLocale::c().toString(cc / CcPerLitre, 'f', QLocale::FloatingPointShortest);
}

enum BarcodeColumn { BaseColumn, BarcodeColumn };
} // namespace

// 0 for no unit (the can is sold in cc) or a code the database does not know.
qint32 CanEditor::unitIdOf(const QString &code) const
{
    // Blanks around the code and letter case are ignored, and the first matching unit wins.
    for (const FormulaDb::Unit &u : m_db.units())
        if (u.code.compare(code.trimmed(), Qt::CaseInsensitive) == 0)
            return u.id;
    return 0;
}

namespace {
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
                            Translate(23031, QStringLiteral("Capacity (l)")), Translate(23032, QStringLiteral("Base quantity (l)")),
                            Translate(23080, QStringLiteral("Unit"))},
                           parent)
{
    // Cans that formulas and bases refer to are kept: they can be changed, not removed.
    Cmd_Remove->setVisible(false);
    const QList<FormulaDb::Can> cans = m_db.cans();
    Grd_Items->setRowCount(int(cans.size()));
    for (int row = 0; row < cans.size(); ++row) {
        const FormulaDb::Can &can = cans.at(row);
        setText(row, Code, can.code);
        Grd_Items->item(row, Code)->setData(CanIdRole, can.id);
        setText(row, Description, can.description);
        setText(row, Capacity, litres(can.capacityCc), true);
        setText(row, BaseQuantity, litres(can.baseQuantityCc), true);
        QString unit;
        for (const FormulaDb::Unit &u : m_db.units())
            if (u.id == can.unitId && can.unitId > 0)
                unit = u.code;
        setText(row, Unit, unit);
    }

    m_barcodeCaption = new QLabel(this);
    m_barcodeCaption->setObjectName(QStringLiteral("Lbl_Barcodes"));
    Grd_Barcodes = new QTableWidget(0, 2, this);
    Grd_Barcodes->setObjectName(QStringLiteral("Grd_Barcodes"));
    Grd_Barcodes->setHorizontalHeaderLabels({Translate(23081, QStringLiteral("Base")), Translate(23082, QStringLiteral("Barcode"))});
    Grd_Barcodes->horizontalHeader()->setStretchLastSection(true);
    Grd_Barcodes->verticalHeader()->setVisible(false);
    Grd_Barcodes->verticalHeader()->setDefaultSectionSize(Grd_Items->verticalHeader()->defaultSectionSize());
    if (auto *box = qobject_cast<QVBoxLayout *>(layout())) {
        box->insertWidget(1, m_barcodeCaption);
        box->insertWidget(2, Grd_Barcodes);
    }
    connect(Grd_Items, &QTableWidget::currentCellChanged, this, [this](int row) { showBarcodes(row); });
    // With no cans, -1 gives can id 0 and leaves the barcode table empty.
    showBarcodes(Grd_Items->rowCount() > 0 ? 0 : -1);
}

// Files the shown barcodes under (base id, m_barcodeCan), changed or not, replacing earlier
// entries; write() sorts out the ones that differ.
void CanEditor::keepBarcodeEdits()
{
    for (int row = 0; row < Grd_Barcodes->rowCount(); ++row) {
        const qint32 baseId = Grd_Barcodes->item(row, BaseColumn)->data(CanIdRole).toInt();
        m_barcodes.insert({baseId, m_barcodeCan}, Grd_Barcodes->item(row, BarcodeColumn)->text().trimmed());
    }
}

// The barcodes belong to a base in a can: the table shows those of the can on the chosen row.
void CanEditor::showBarcodes(int row)
{
    // This must come before the table is emptied and m_barcodeCan moves on; otherwise typed
    // barcodes would be lost or land under the wrong can.
    keepBarcodeEdits();
    Grd_Barcodes->setRowCount(0);
    // A new row has id 0, so no barcodes are offered until its can is stored.
    m_barcodeCan = row >= 0 && Grd_Items->item(row, Code) ? Grd_Items->item(row, Code)->data(CanIdRole).toInt() : 0;
    m_barcodeCaption->setText(Translate(23083, QStringLiteral("Barcodes of the bases in the can %1")).arg(row >= 0 ? text(row, Code) : QString()));
    if (m_barcodeCan <= 0)
        return;
    for (const FormulaDb::Base &base : m_db.bases())
        for (const FormulaDb::Can &can : m_db.cansOfBase(base.id)) {
            if (can.id != m_barcodeCan)
                continue;
            const int r = Grd_Barcodes->rowCount();
            Grd_Barcodes->insertRow(r);
            auto *name = new QTableWidgetItem(base.description.isEmpty() ? base.code : base.code + QStringLiteral(" - ") + base.description);
            name->setFlags(name->flags() & ~Qt::ItemIsEditable);
            name->setData(CanIdRole, base.id);
            Grd_Barcodes->setItem(r, BaseColumn, name);
            // A barcode typed earlier in this dialog wins over the stored one, so going to another
            // can and back keeps it.
            Grd_Barcodes->setItem(r, BarcodeColumn, new QTableWidgetItem(m_barcodes.value({base.id, can.id}, can.barcode)));
        }
}

void CanEditor::addRow()
{
    const int row = Grd_Items->rowCount();
    Grd_Items->insertRow(row);
    setText(row, Code, QString());
    // setText comes first because the id sits on the Code item; 0 marks the row as unsaved for
    // write() and removeRow().
    Grd_Items->item(row, Code)->setData(CanIdRole, 0);
    for (int column : {Description, Capacity, BaseQuantity, Unit})
        setText(row, column, QString(), column == Capacity || column == BaseQuantity);
}

void CanEditor::removeRow(int row)
{
    // Only rows not yet written can go.
    if (Grd_Items->item(row, Code)->data(CanIdRole).toInt() == 0)
        Grd_Items->removeRow(row);
}

QString CanEditor::check() const
{
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        // A capacity of 1 with a base quantity of 0.9 passes; 1.2 is refused, as is 0 in either
        // field. Messages count rows from 1.
        const std::optional<double> capacity = number(row, Capacity);
        const std::optional<double> base = number(row, BaseQuantity);
        if (!capacity || !base || *capacity <= 0.0 || *base <= 0.0 || *base > *capacity)
            return Translate(23033, QStringLiteral("Row %1: capacity and base quantity must be numbers above 0, the base"
                                                   " quantity not above the capacity."))
                .arg(row + 1);
        // A blank unit is allowed and is stored as unit id 0; only a filled-in code must be known.
        if (!text(row, Unit).isEmpty() && unitIdOf(text(row, Unit)) == 0)
            return Translate(23084, QStringLiteral("Row %1: there is no unit %2.")).arg(row + 1).arg(text(row, Unit));
    }
    return QString();
}

bool CanEditor::write(QString *error)
{
    const QList<FormulaDb::Can> cans = m_db.cans();
    for (int row = 0; row < Grd_Items->rowCount(); ++row) {
        FormulaDb::Can can;
        can.id = Grd_Items->item(row, Code)->data(CanIdRole).toInt();
        // Starting from the stored record keeps the fields this grid does not show.
        for (const FormulaDb::Can &stored : cans)
            if (stored.id == can.id && can.id > 0)
                can = stored;
        const FormulaDb::Can before = can;
        can.code = text(row, Code);
        can.description = text(row, Description);
        can.capacityCc = number(row, Capacity).value_or(0.0) * CcPerLitre;
        can.baseQuantityCc = number(row, BaseQuantity).value_or(0.0) * CcPerLitre;
        can.unitId = unitIdOf(text(row, Unit));
        // Going through litres and back can shift a double slightly, so quantities within 1e-6 cc
        // count as unchanged and the row is skipped.
        if (can.id > 0 && before.code == can.code && before.description == can.description && before.unitId == can.unitId
            && qAbs(before.capacityCc - can.capacityCc) < 1e-6 && qAbs(before.baseQuantityCc - can.baseQuantityCc) < 1e-6)
            continue;
        if (!m_db.saveCan(can)) {
            *error = m_db.lastError();
            return false;
        }
        Grd_Items->item(row, Code)->setData(CanIdRole, can.id);
        noteSaved();
    }
    // The barcodes of the can still on show have not been gathered yet.
    keepBarcodeEdits();
    for (auto it = m_barcodes.cbegin(); it != m_barcodes.cend(); ++it) {
        const qint32 baseId = it.key().first;
        const qint32 canId = it.key().second;
        QString stored;
        for (const FormulaDb::Can &can : m_db.cansOfBase(baseId))
            if (can.id == canId)
                stored = can.barcode;
        // m_barcodes also holds barcodes that were merely displayed; those equal to the stored one
        // are not written.
        if (stored == it.value())
            continue;
        if (!m_db.saveBaseCanBarcode(baseId, canId, it.value())) {
            *error = m_db.lastError();
            return false;
        }
        noteSaved();
    }
    return true;
}
