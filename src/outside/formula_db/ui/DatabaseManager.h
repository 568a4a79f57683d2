#pragma once

#include <QDialog>

class FormulaDbConnection;
class QLabel;
class QListWidget;
class QPushButton;

// The database-management window: the standard databases of the database folder, the one in
// use marked; OK switches to the chosen one. A database that cannot be opened is reported and
// the one in use stays.
class DatabaseManager : public QDialog
{
    Q_OBJECT
public:
    // True when another database is now in use.
    static bool manage(QWidget *owner, FormulaDbConnection &db);

    explicit DatabaseManager(FormulaDbConnection &db, QWidget *parent = nullptr);
    bool changed() const { return m_changed; }

    QLabel *Lbl_Current = nullptr;
    QListWidget *Lst_Databases = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Cancel = nullptr;

public Q_SLOTS:
    void accept() override;

private:
    FormulaDbConnection &m_db;
    QString m_inUse;
    bool m_changed = false;
};
