#pragma once

#include <QDialog>

class Formula;
class FormulaDbConnection;
class PriceTableModel;
class QLabel;
class QPushButton;
class QTableView;

// The shop's price maintenance: colorant, base and can prices of both price lists and their
// costs, kept in the custom price file. OK writes the rows that changed; a write the file
// refuses is reported and the dialog stays open with every edit still in place.
class PriceEditor : public QDialog
{
    Q_OBJECT
public:
    // kind 0 colorants, 1 bases, 2 cans. True when something was saved; false at once for an
    // unknown kind.
    static bool edit(QWidget *owner, FormulaDbConnection &db, int kind);
    // Only the rows that price the formula in its selected can: its base, the can and its
    // colorants. True when something was saved.
    static bool editForFormula(QWidget *owner, FormulaDbConnection &db, const Formula &formula);

    explicit PriceEditor(FormulaDbConnection &db, QWidget *parent = nullptr);

    bool loadKind(int kind);
    void loadFormula(const Formula &formula);
    // Whether OK wrote anything, including rows written before a refused one.
    bool savedSomething() const { return m_saved; }
    PriceTableModel *model() const { return m_model; }

    QTableView *Grd_Prices = nullptr;
    QLabel *Lbl_Hint = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Cancel = nullptr;

public Q_SLOTS:
    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setColumns(const QString &first, const QString &second);
    void selectCell(int row);

    FormulaDbConnection &m_db;
    PriceTableModel *m_model = nullptr;
    bool m_saved = false;
};
