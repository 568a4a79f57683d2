#pragma once

#include <QString>

// The number being typed on the on-screen keypad: digits, one decimal separator, an optional
// minus sign, backspace and clear, kept within the field's decimals and limits.
class KeypadEntry
{
public:
    enum class Key { Digit0, Digit1, Digit2, Digit3, Digit4, Digit5, Digit6, Digit7, Digit8, Digit9,
                     Decimal, Sign, Back, Clear };

    KeypadEntry(int decimals = 2, double minimum = -1e9, double maximum = 1e9);

    void setText(const QString &text);
    // As typed, with "." as decimal separator.
    QString text() const { return m_text; }
    void press(Key key);
    // False for an empty text, a lone sign or separator, or a value outside the limits.
    bool isAcceptable() const;
    double value() const;
    int decimals() const { return m_decimals; }

    static Key digit(int d) { return static_cast<Key>(int(Key::Digit0) + d); }

private:
    int m_decimals;
    double m_minimum;
    double m_maximum;
    QString m_text;
    bool m_fresh = true; // the first key replaces the text the field had
};
