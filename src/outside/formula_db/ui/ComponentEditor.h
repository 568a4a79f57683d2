#pragma once

#include "outside/formula_db/ui/ReferenceTableEditor.h"

#include <QList>

class OpticsCurves;

// The database's colorants: code, description, colour (picked with the colour dialog),
// specific weight and the price of price list 1; under them, the chosen colorant's K and S curves.
class ComponentEditor : public ReferenceTableEditor
{
    Q_OBJECT
public:
    // True when something was saved.
    static bool edit(QWidget *owner, FormulaDbConnection &db);

    explicit ComponentEditor(FormulaDbConnection &db, QWidget *parent = nullptr);
    // Opens the colour dialog for the row's colour.
    void pickColor(int row);

    OpticsCurves *Curves = nullptr;

protected:
    QString check() const override;
    bool write(QString *error) override;
    void committed() override;
    void addRow() override;
    void removeRow(int row) override;

private:
    enum Column { Code, Description, Colour, Weight, Price };
    QList<qint32> m_removed;
};
