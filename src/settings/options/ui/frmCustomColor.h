#pragma once

#include "settings/ColourPair.h"

#include <QDialog>

class QLabel;
class QPushButton;

// Edits one colour pair of the formula view on a working copy; only OK writes the copy
// back into the pair it was given.
class frmCustomColor : public QDialog
{
    Q_OBJECT
public:
    explicit frmCustomColor(ColourPair &cCustomColor, QWidget *parent = nullptr);

    // Opens the editor over owner; true when OK changed the pair.
    static bool edit(QWidget *owner, ColourPair &pair);

    const ColourPair &workingPair() const { return m_working; }

    QPushButton *lblForeColor = nullptr; // swatches: pressed to pick the colour
    QPushButton *lblBackColor = nullptr;
    QLabel *lblPreview = nullptr;
    QPushButton *cdmSetDefault = nullptr;
    QPushButton *Cmd_Ok = nullptr;
    QPushButton *Cmd_Undo = nullptr;

private:
    void showPair();
    void pick(quint32 &colour);

    ColourPair &m_pair;
    ColourPair m_working;
};
