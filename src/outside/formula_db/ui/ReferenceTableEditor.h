#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <optional>

class FormulaDbConnection;
class QPushButton;
class QTableWidget;

// The common frame of the small editors of the formula database's reference data: one table,
// Add, Remove, OK and Cancel. OK checks every row first and writes only when all are valid,
// all rows in one edit of the database: a write the file refuses takes back the whole edit,
// is reported, and the window stays open with the edits in place.
class ReferenceTableEditor : public QDialog
{
    Q_OBJECT
public:
    // Whether OK wrote anything (an edit that was taken back wrote nothing).
    bool savedSomething() const { return m_saved; }

    QTableWidget *Grd_Items = nullptr;
    QPushButton *Cmd_Add = nullptr;
    QPushButton *Cmd_Remove = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Cancel = nullptr;

public Q_SLOTS:
    void accept() override;

protected:
    ReferenceTableEditor(FormulaDbConnection &db, const QString &objectName, const QString &title,
                         const QStringList &headers, QWidget *parent);

    // The first problem of the rows as a message; empty when all can be written.
    virtual QString check() const = 0;
    // Writes the rows inside the open edit; false (error set) when the file refused one.
    virtual bool write(QString *error) = 0;
    // The edit is in the files: what the editor keeps until then may go.
    virtual void committed() {}
    virtual void addRow() = 0;
    virtual void removeRow(int row) = 0;

    QString text(int row, int column) const;
    void setText(int row, int column, const QString &text, bool numeric = false);
    // A number of 0 or more typed in a cell.
    std::optional<double> number(int row, int column) const;
    void noteSaved() { m_wrote = true; }

    FormulaDbConnection &m_db;

private:
    // What the rows' first cells know of the records behind them (ids, not-yet-written marks):
    // write() notes new ids there, which a taken-back edit must forget again.
    QList<QList<QVariant>> rowIdentities() const;
    void restoreRowIdentities(const QList<QList<QVariant>> &identities);

    bool m_saved = false;
    bool m_wrote = false;
};
