#pragma once

#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;

// The on-screen keyboard of touch-screen mode for text fields (job numbers, file names):
// letters, digits and a few signs. The field gets the text only when the operator confirms.
class Frm_TextKeypad : public QDialog
{
    Q_OBJECT
public:
    explicit Frm_TextKeypad(const QString &text, QWidget *parent = nullptr);

    QString text() const;
    // The key that types ch ("Space", "Back", "Clear" for the others); null when none.
    QPushButton *keyButton(const QString &key) const;
    QPushButton *okButton() const { return m_ok; }

    // Opens the keyboard (modal, through the modal seam) on the text; true with the new text
    // in *text when the operator confirmed a change.
    static bool editText(QWidget *owner, QString *text);
    // In touch-screen mode a tap on the field opens the keyboard on its text; a confirmed
    // change is set on the field as if typed (textEdited is emitted).
    static void attach(QLineEdit *field, std::function<bool()> touchScreen);

private:
    void type(const QString &key);

    QLineEdit *m_display = nullptr;
    QPushButton *m_ok = nullptr;
    QList<QPushButton *> m_keys;
};
