#pragma once

#include "outside/keypad/KeypadEntry.h"

#include <QDialog>

#include <functional>

class QAbstractSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

// The on-screen numeric keypad of touch-screen mode. It edits a number and hands it back to
// the field it was opened for only when the operator confirms.
class Frm_Keypad : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_Keypad(const KeypadEntry &entry, QWidget *parent = nullptr);

    KeypadEntry &entry() { return m_entry; }
    QPushButton *keyButton(KeypadEntry::Key key) const;
    QPushButton *okButton() const { return m_ok; }
    QString displayText() const;

    // Open the keypad (modal, through the modal seam) for a field; true when the field changed.
    static bool editSpinBox(QAbstractSpinBox *field);
    static bool editLineEdit(QLineEdit *field, int decimals = 2);
    // Makes the field open the keypad when it is clicked or gets the focus, while touch-screen
    // mode is on and the field is not read-only.
    static void attach(QWidget *field, std::function<bool()> touchScreen);

private:
    void press(KeypadEntry::Key key);
    void updateDisplay();

    KeypadEntry m_entry;
    QLabel *m_display = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_keys[14] = {};
};
