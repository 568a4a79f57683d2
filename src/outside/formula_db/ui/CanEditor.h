#pragma once

#include "outside/formula_db/ui/ReferenceTableEditor.h"

// The database's can sizes: code, description, capacity and default base quantity, both in
// litres.
class CanEditor : public ReferenceTableEditor
{
    Q_OBJECT
public:
    // True when something was saved.
    static bool edit(QWidget *owner, FormulaDbConnection &db);

    explicit CanEditor(FormulaDbConnection &db, QWidget *parent = nullptr);

protected:
    QString check() const override;
    bool write(QString *error) override;
    void addRow() override;
    void removeRow(int row) override;

private:
    enum Column { Code, Description, Capacity, BaseQuantity };
};
