#pragma once

#include "outside/formula_db/ui/ReferenceTableEditor.h"

// The database's measurement units: code, description, symbol, decimal places, size (cc, or
// grams for a weight unit, per unit) and whether it weighs.
class UnitEditor : public ReferenceTableEditor
{
    Q_OBJECT
public:
    // True when something was saved.
    static bool edit(QWidget *owner, FormulaDbConnection &db);

    explicit UnitEditor(FormulaDbConnection &db, QWidget *parent = nullptr);

protected:
    QString check() const override;
    bool write(QString *error) override;
    void addRow() override;
    void removeRow(int row) override;

private:
    enum Column { Code, Description, Symbol, Decimals, Factor, Weight };
};
