/*
 * Shows a modal numeric keypad for a spin box or line edit and writes the number back when it is
 * accepted. attach() installs an event filter that opens the keypad through the same static edit
 * methods other code can call directly. Each of them fills a KeypadEntry from the field, runs the
 * dialog and reads the dialog's own copy of the entry afterwards. Inside the entry the separator
 * is always ".", and the locale's own sign is used only on the display and in line edits.
 */
#include "outside/keypad/ui/Frm_Keypad.h"

#include "outside/messages/Translate.h"
#include "outside/message_box/ui/ModalSeam.h"

#include <QAbstractSpinBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

namespace {
constexpr int NumberKeySize = 72;

// Opens the keypad for a field when it is clicked or gets the focus in touch-screen mode.
class KeypadOpener : public QObject
{
public:
    KeypadOpener(QWidget *field, std::function<bool()> touchScreen)
        : QObject(field), m_field(field), m_touch(std::move(touchScreen))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        const QEvent::Type t = event->type();
        // One click can bring both a focus change and a button press; m_open lets only the first
        // open a keypad, and holds until that keypad has closed.
        if ((t != QEvent::MouseButtonPress && t != QEvent::FocusIn) || m_open || !m_touch || !m_touch())
            return false;
        if (!m_field->isEnabled() || readOnly())
            return false;
        m_open = true;
        // After the event: the field finishes taking the focus before the modal window opens.
        QTimer::singleShot(0, this, [this] {
            if (auto *spin = qobject_cast<QAbstractSpinBox *>(m_field))
                Frm_Keypad::editSpinBox(spin);
            else if (auto *line = qobject_cast<QLineEdit *>(m_field))
                Frm_Keypad::editLineEdit(line);
            m_open = false;
        });
        // The event is never swallowed, so the field still handles its click or focus change
        // itself.
        return false;
    }

private:
    bool readOnly() const
    {
        if (auto *spin = qobject_cast<QAbstractSpinBox *>(m_field))
            return spin->isReadOnly();
        if (auto *line = qobject_cast<QLineEdit *>(m_field))
            return line->isReadOnly();
        return false;
    }

    QWidget *m_field;
    std::function<bool()> m_touch;
    bool m_open = false;
};
} // namespace

Frm_Keypad::Frm_Keypad(const KeypadEntry &entry, QWidget *parent) : QDialog(parent), m_entry(entry)
{
    setWindowTitle(Translate(25023, QStringLiteral("Keypad")));
    QFont big = font();
    big.setPointSize(20);
    setFont(big);
    m_display = new QLabel(this);
    m_display->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_display->setFrameShape(QFrame::Panel);
    m_display->setFrameShadow(QFrame::Sunken);
    m_display->setMinimumHeight(NumberKeySize * 3 / 4);
    auto *grid = new QGridLayout(this);
    grid->addWidget(m_display, 0, 0, 1, 4);
    auto addKey = [&](KeypadEntry::Key key, const QString &caption, int row, int column) {
        auto *b = new QPushButton(caption, this);
        // Enter is OK, whichever key was touched last.
        b->setAutoDefault(false);
        b->setMinimumSize(NumberKeySize, NumberKeySize);
        // Keys that take no focus leave it where it was, so touching one does not move it away
        // from OK.
        b->setFocusPolicy(Qt::NoFocus);
        connect(b, &QPushButton::clicked, this, [this, key] { press(key); });
        grid->addWidget(b, row, column);
        // The key's enum value is its index, so the array needs one place for each Key, 14 in all;
        // a new key means enlarging it.
        m_keys[int(key)] = b;
    };
    // Places 7, 8, 9 on top as on a calculator: 7 gets row 1 + 2/3 = 1 and column 6 % 3 = 0, while
    // 1 gets row 1 + 8/3 = 3 and column 0.
    for (int d = 1; d <= 9; ++d)
        addKey(KeypadEntry::digit(d), QString::number(d), 1 + (9 - d) / 3, (d - 1) % 3);
    addKey(KeypadEntry::Key::Sign, QStringLiteral("+/-"), 4, 0);
    addKey(KeypadEntry::Key::Digit0, QStringLiteral("0"), 4, 1);
    addKey(KeypadEntry::Key::Decimal, QLocale().decimalPoint(), 4, 2);
    addKey(KeypadEntry::Key::Back, QStringLiteral("<-"), 1, 3);
    addKey(KeypadEntry::Key::Clear, QStringLiteral("C"), 2, 3);
    m_ok = new QPushButton(Translate(9504, QStringLiteral("OK")), this);
    m_ok->setDefault(true);
    m_ok->setMinimumSize(NumberKeySize, NumberKeySize * 2);
    grid->addWidget(m_ok, 3, 3, 2, 1);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    // A field without decimals has no use for the separator; the button must already be in m_keys
    // here.
    m_keys[int(KeypadEntry::Key::Decimal)]->setEnabled(m_entry.decimals() > 0);
    updateDisplay();
}

QPushButton *Frm_Keypad::keyButton(KeypadEntry::Key key) const
{
    return m_keys[int(key)];
}

QString Frm_Keypad::displayText() const
{
    return m_display->text();
}

void Frm_Keypad::press(KeypadEntry::Key key)
{
    m_entry.press(key);
    updateDisplay();
}

void Frm_Keypad::updateDisplay()
{
    QString text = m_entry.text();
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    m_display->setText(text);
    // OK follows every key press, so an empty text or a value outside the limits cannot be
    // confirmed with it.
    m_ok->setEnabled(m_entry.isAcceptable());
}

bool Frm_Keypad::editSpinBox(QAbstractSpinBox *field)
{
    KeypadEntry entry;
    if (auto *spin = qobject_cast<QSpinBox *>(field)) {
        entry = KeypadEntry(0, spin->minimum(), spin->maximum());
        entry.setText(QString::number(spin->value()));
    } else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(field)) {
        entry = KeypadEntry(dspin->decimals(), dspin->minimum(), dspin->maximum());
        // Fixed notation keeps large values free of an exponent, which the keys could not edit.
        entry.setText(QString::number(dspin->value(), 'f', dspin->decimals()));
    } else {
        return false;
    }
    Frm_Keypad pad(entry, field->window());
    // The entry is tested once more, because an accepted result alone does not prove that OK was
    // enabled.
    if (ModalSeam::exec(pad) != QDialog::Accepted || !pad.entry().isAcceptable())
        return false;
    if (auto *spin = qobject_cast<QSpinBox *>(field))
        spin->setValue(int(pad.entry().value()));
    else if (auto *dspin = qobject_cast<QDoubleSpinBox *>(field))
        dspin->setValue(pad.entry().value());
    return true;
}

bool Frm_Keypad::editLineEdit(QLineEdit *field, int decimals)
{
    // A line edit brings no limits of its own, so the defaults of KeypadEntry apply.
    KeypadEntry entry(decimals);
    QString current = field->text();
    // In a locale with a decimal comma, "3,5" becomes "3.5" here and is turned back before it is
    // written to the field.
    entry.setText(current.replace(QLocale().decimalPoint(), QStringLiteral(".")));
    Frm_Keypad pad(entry, field->window());
    if (ModalSeam::exec(pad) != QDialog::Accepted || !pad.entry().isAcceptable())
        return false;
    QString text = pad.entry().text();
    text.replace(QLatin1Char('.'), QLocale().decimalPoint());
    field->setText(text);
    // setText() does not emit editingFinished(), so it is emitted here for whoever waits for the
    // end of an edit.
    Q_EMIT field->editingFinished();
    return true;
}

void Frm_Keypad::attach(QWidget *field, std::function<bool()> touchScreen)
{
    // The opener is a child of the field and is deleted with it.
    auto *opener = new KeypadOpener(field, std::move(touchScreen));
    field->installEventFilter(opener);
    // A spin box takes its clicks on its inner line.
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(field)) {
        // The opener still works on the spin box it was built for, so a click on the inner line
        // edits the value within the box's limits.
        if (QLineEdit *inner = spin->findChild<QLineEdit *>())
            inner->installEventFilter(opener);
    }
}
