/*
 * Lets a field be edited on a touch screen through a modal keyboard. An event filter on the field
 * notices a tap, lets the click finish, and runs the dialog on a copy of the field's text. The key
 * buttons hand their names to type, which edits only the dialog's display line. After OK a changed
 * text goes back into the field and is announced with textEdited.
 */
#include "outside/keypad/ui/Frm_TextKeypad.h"

#include "outside/message_box/ui/ModalSeam.h"
#include "outside/messages/Translate.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int TextKeySize = 56;
const char *const kRows[] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM./_"};

class TextKeypadOpener : public QObject
{
public:
    TextKeypadOpener(QLineEdit *field, std::function<bool()> touchScreen)
        : QObject(field), m_field(field), m_touch(std::move(touchScreen))
    {
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // m_open drops further taps from the first release until the keyboard has closed. m_touch
        // is tested before the call, because an empty std::function throws, and is asked at each
        // tap, so the mode may change while the field exists.
        if (event->type() != QEvent::MouseButtonRelease || m_open || !m_touch || !m_touch())
            return false;
        if (!m_field->isEnabled() || m_field->isReadOnly())
            return false;
        m_open = true;
        // After the click: the field takes the focus before the modal keyboard opens.
        QTimer::singleShot(0, this, [this] {
            QString text = m_field->text();
            if (Frm_TextKeypad::editText(m_field->window(), &text)) {
                m_field->setText(text);
                // setText emits textChanged but not textEdited, so listeners for operator input
                // need this signal sent by hand.
                Q_EMIT m_field->textEdited(text);
            }
            m_open = false;
        });
        return false;
    }

private:
    QLineEdit *m_field;
    std::function<bool()> m_touch;
    bool m_open = false;
};
} // namespace

// The field owns its opener, which is deleted with it. Attach once per field: a second call adds
// another filter with its own m_open.
void Frm_TextKeypad::attach(QLineEdit *field, std::function<bool()> touchScreen)
{
    field->installEventFilter(new TextKeypadOpener(field, std::move(touchScreen)));
}

Frm_TextKeypad::Frm_TextKeypad(const QString &text, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("Frm_TextKeypad"));
    setWindowTitle(Translate(22000, QStringLiteral("Keyboard")));
    auto *outer = new QVBoxLayout(this);
    m_display = new QLineEdit(text, this);
    m_display->setObjectName(QStringLiteral("Display"));
    m_display->setMinimumHeight(TextKeySize);
    QFont big = m_display->font();
    // pointSize is -1 for a font sized in pixels; that becomes 16, as 9 does, while 20 stays 20.
    big.setPointSize(qMax(big.pointSize(), 16));
    m_display->setFont(big);
    outer->addWidget(m_display);

    auto *grid = new QGridLayout;
    int row = 0;
    for (const char *keys : kRows) {
        const QString line = QString::fromLatin1(keys);
        for (int col = 0; col < line.size(); ++col) {
            auto *key = new QPushButton(line.mid(col, 1), this);
            key->setObjectName(QStringLiteral("Key_") + line.mid(col, 1));
            key->setFixedSize(TextKeySize, TextKeySize);
            key->setFont(big);
            // Push buttons in a dialog are autoDefault unless told otherwise, and Enter would then
            // press the focused key instead of OK.
            key->setAutoDefault(false);
            const QString typed = line.mid(col, 1);
            connect(key, &QPushButton::clicked, this, [this, typed] { type(typed); });
            grid->addWidget(key, row, col);
            m_keys.append(key);
        }
        ++row;
    }
    outer->addLayout(grid);

    auto *bottom = new QHBoxLayout;
    // The first text is the fixed name used by type and keyButton, the second the caption, so a
    // translation cannot change what a key does.
    const QList<QPair<QString, QString>> specials = {
        {QStringLiteral("Space"), Translate(22001, QStringLiteral("Space"))},
        {QStringLiteral("Back"), QStringLiteral("\u2190")},
        {QStringLiteral("Clear"), Translate(22002, QStringLiteral("Clear"))},
    };
    for (const auto &special : specials) {
        auto *key = new QPushButton(special.second, this);
        key->setObjectName(QStringLiteral("Key_") + special.first);
        key->setMinimumHeight(TextKeySize);
        key->setAutoDefault(false);
        const QString name = special.first;
        connect(key, &QPushButton::clicked, this, [this, name] { type(name); });
        bottom->addWidget(key, special.first == QLatin1String("Space") ? 3 : 1);
        m_keys.append(key);
    }
    m_ok = new QPushButton(Translate(22003, QStringLiteral("OK")), this);
    m_ok->setObjectName(QStringLiteral("Cmd_OK"));
    m_ok->setMinimumHeight(TextKeySize);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *cancel = new QPushButton(Translate(22004, QStringLiteral("Cancel")), this);
    cancel->setObjectName(QStringLiteral("Cmd_Undo"));
    cancel->setMinimumHeight(TextKeySize);
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    bottom->addWidget(m_ok);
    bottom->addWidget(cancel);
    outer->addLayout(bottom);
}

QString Frm_TextKeypad::text() const
{
    return m_display->text();
}

QPushButton *Frm_TextKeypad::keyButton(const QString &key) const
{
    return findChild<QPushButton *>(QStringLiteral("Key_") + key);
}

// The command names are longer than one character, so no character key can be mistaken for one.
// insert replaces selected text, or else writes at the cursor.
void Frm_TextKeypad::type(const QString &key)
{
    if (key == QLatin1String("Back"))
        m_display->backspace();
    else if (key == QLatin1String("Clear"))
        m_display->clear();
    else if (key == QLatin1String("Space"))
        m_display->insert(QStringLiteral(" "));
    else
        m_display->insert(key);
}

// text must not be null. It is written only after OK with a different text; confirming an
// unchanged one returns false.
bool Frm_TextKeypad::editText(QWidget *owner, QString *text)
{
    Frm_TextKeypad keypad(*text, owner);
    if (ModalSeam::exec(keypad) != QDialog::Accepted || keypad.text() == *text)
        return false;
    *text = keypad.text();
    return true;
}
