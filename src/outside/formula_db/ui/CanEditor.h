#pragma once

#include "outside/formula_db/ui/ReferenceTableEditor.h"

#include <QHash>
#include <QPair>

class QLabel;

// The database's can sizes: code, description, capacity and default base quantity, both in
// litres, and the unit a can is sold in; under them, the barcodes of the bases sold in the
// chosen can.
class CanEditor : public ReferenceTableEditor
{
    Q_OBJECT
public:
    // True when something was saved.
    static bool edit(QWidget *owner, FormulaDbConnection &db);

    explicit CanEditor(FormulaDbConnection &db, QWidget *parent = nullptr);

    QTableWidget *Grd_Barcodes = nullptr;

protected:
    QString check() const override;
    bool write(QString *error) override;
    void addRow() override;
    void removeRow(int row) override;

private:
    enum Column { Code, Description, Capacity, BaseQuantity, Unit };
    void showBarcodes(int row);
    qint32 unitIdOf(const QString &code) const;
    void keepBarcodeEdits();

    QLabel *m_barcodeCaption = nullptr;
    qint32 m_barcodeCan = 0;
    // Edited barcodes by (base id, can id), written with the rows.
    QHash<QPair<qint32, qint32>, QString> m_barcodes;
};
