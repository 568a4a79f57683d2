#pragma once

#include "settings/options/ShortcutAssignment.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QPushButton;
class ShortcutTable;

// Which command each function key F1..F12 runs. The table is written (and saved to its
// file) only by a valid Save, or by a Yes to "Save data?" when the dialog closes another way
// after a change.
class Frm_ShortcutCommands : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_ShortcutCommands(ShortcutTable &table, QWidget *parent = nullptr);

    // Opens the dialog over owner; true when the table was saved.
    static bool edit(QWidget *owner, ShortcutTable &table);

    QList<QComboBox *> cmb_Command; // index 0 is F1
    QPushButton *Cmd_Save = nullptr;
    QPushButton *Cmd_Undo = nullptr;

    bool changed() const { return m_changed; }

public Q_SLOTS:
    void done(int result) override;

private:
    bool save();
    void refuse();

    ShortcutTable &m_table;
    ShortcutAssignment m_assignment;
    bool m_building = true;
    bool m_changed = false;
    bool m_saved = false;
};
