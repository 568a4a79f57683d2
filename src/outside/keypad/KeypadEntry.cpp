/*
 * Builds a number as text, key by key, refusing keys that would break its form. The limits are not
 * enforced while typing, since a number may pass through values below the minimum; isAcceptable()
 * checks them on the finished text.
 */
#include "outside/keypad/KeypadEntry.h"

KeypadEntry::KeypadEntry(int decimals, double minimum, double maximum)
    : m_decimals(qMax(0, decimals)), m_minimum(minimum), m_maximum(maximum)
{
}

void KeypadEntry::setText(const QString &text)
{
    m_text = text.trimmed();
    m_text.replace(QLatin1Char(','), QLatin1Char('.'));
    m_fresh = true;
}

void KeypadEntry::press(Key key)
{
    // Back and Sign edit the text the field had, other keys replace it: on 12.50, Back gives 12.5
    // but a 7 gives 7.
    if (m_fresh && key != Key::Back && key != Key::Sign) {
        m_text.clear();
    }
    m_fresh = false;
    const int dot = int(m_text.indexOf(QLatin1Char('.')));
    switch (key) {
    case Key::Back:
        m_text.chop(1);
        return;
    case Key::Clear:
        m_text.clear();
        return;
    case Key::Sign:
        if (m_minimum >= 0.0)
            return;
        if (m_text.startsWith(QLatin1Char('-')))
            m_text.remove(0, 1);
        else
            m_text.prepend(QLatin1Char('-'));
        return;
    case Key::Decimal:
        if (m_decimals == 0 || dot >= 0)
            return;
        if (m_text.isEmpty() || m_text == QLatin1String("-"))
            m_text += QLatin1Char('0');
        m_text += QLatin1Char('.');
        return;
    default:
        break;
    }
    const int d = int(key) - int(Key::Digit0);
    // With two decimals, "1.2" has the dot at 1 and size 3, so another digit fits; "1.25" gives 3
    // > 2 and the digit is dropped.
    if (dot >= 0 && m_text.size() - dot > m_decimals)
        return; // no more places than the field keeps
    // A leading zero is replaced rather than followed by digits ("07").
    if (m_text == QLatin1String("0"))
        m_text.clear();
    else if (m_text == QLatin1String("-0"))
        m_text.chop(1);
    if (m_text.size() >= 15)
        return;
    m_text += QChar(QLatin1Char(char('0' + d)));
}

bool KeypadEntry::isAcceptable() const
{
    bool ok = false;
    const double v = m_text.toDouble(&ok);
    return ok && v >= m_minimum && v <= m_maximum;
}

double KeypadEntry::value() const
{
    return m_text.toDouble();
}
