/*
 * Wraps a single-line or multi-line editor in a coloured border and gives both the same set of
 * properties. The constructor creates one of the two editors, and the methods test m_line to see
 * which one is in use. Setters write to the editor or the frame and note the property's name in
 * m_changed, which WriteProperties() consults for fonts; ReadProperties() restores a saved set
 * through the same setters. The event filter on the editor turns its keys into signals and, on a
 * touch screen, opens the keyboard after a click.
 */
#include "widgets/MyTextBox.h"

#include "station/Application.h"
#include "outside/formula_db/ui/SystemColor.h"
#include "outside/formula_db/ui/ZOR_BorderCont.h"
#include "outside/keypad/ui/Frm_TextKeypad.h"
#include "settings/Class_Config.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// One query serves all text boxes. The default one looks at the settings on each call, so a change
// of the touch screen option takes effect at the next click; without an application or settings it
// answers false.
std::function<bool()> &touchQuery()
{
    static std::function<bool()> query = [] {
        const Application *app = Application::current();
        return app && app->config && app->config->UseTouchScreen;
    };
    return query;
}

// Packs the modifiers into bits: Shift is 1, Control 2 and Alt 4, so Control with Shift gives 3.
int shiftState(Qt::KeyboardModifiers modifiers)
{
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

// The counterpart of Alignment(): 1 is right, 2 is centred, and any other number falls back to
// left.
Qt::Alignment toQt(int alignment)
{
    switch (alignment) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Goes through 64 bits because colours such as 0x80000005 exceed a signed 32-bit number. Text that
// is not a number gives the fallback.
quint32 toUInt(const QVariant &v, quint32 fallback)
{
    bool ok = false;
    const qlonglong n = v.toLongLong(&ok);
    return ok ? quint32(n) : fallback;
}

} // namespace

MyTextBox::MyTextBox(QWidget *parent, bool multiLine)
    : QWidget(parent)
{
    m_frame = new ZOR_BorderCont(this);
    m_frame->setObjectName(QStringLiteral("ZOR_BorderCont1"));
    auto *layout = new QVBoxLayout(m_frame);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *inner = nullptr;
    if (multiLine) {
        m_multi = new QPlainTextEdit(m_frame);
        m_multi->setFrameShape(QFrame::NoFrame);
        connect(m_multi, &QPlainTextEdit::textChanged, this, &MyTextBox::Change);
        inner = m_multi;
    } else {
        m_line = new QLineEdit(m_frame);
        m_line->setFrame(false);
        connect(m_line, &QLineEdit::textChanged, this, [this] { Q_EMIT Change(); });
        inner = m_line;
    }
    inner->setObjectName(QStringLiteral("Text1"));
    inner->installEventFilter(this);
    inner->setFont(parent ? parent->font() : font());
    layout->addWidget(inner);
    // Giving the focus to this widget passes it to the editor, so callers need not know about the
    // inner one.
    setFocusProxy(inner);
    {
        // Keeps the initial text from being announced as a Change.
        const QSignalBlocker block(inner);
        setText(QStringLiteral("Text1"));
        setSelStart(0);
    }
    applyColors();
    // The two setters above noted their names; clearing the list makes the state after
    // construction the starting point.
    m_changed.clear();
    setMinimumHeight(inner->sizeHint().height() + 2 * m_frame->borderPixels());
}

QWidget *MyTextBox::innerTextBox() const
{
    return m_line ? static_cast<QWidget *>(m_line) : m_multi;
}

// Replaces the query for all text boxes. An empty function is accepted and turns the keyboard off,
// because eventFilter() checks for it.
void MyTextBox::setTouchScreenQuery(std::function<bool()> query)
{
    touchQuery() = std::move(query);
}

// Each name is listed once, however often its property is set.
void MyTextBox::markChanged(const QString &name)
{
    if (!m_changed.contains(name))
        m_changed.append(name);
}

// Resolves the stored colours against this widget's palette and must run again after either of
// them changes. The frame gets the editor's background, so that both look like one field.
void MyTextBox::applyColors()
{
    QWidget *inner = innerTextBox();
    QPalette p = inner->palette();
    p.setColor(QPalette::Base, SystemColor::toQColor(m_backColor, palette()));
    p.setColor(QPalette::Text, SystemColor::toQColor(m_foreColor, palette()));
    inner->setPalette(p);
    m_frame->setAutoFillBackground(true);
    QPalette framePalette = m_frame->palette();
    framePalette.setColor(QPalette::Window, p.color(QPalette::Base));
    m_frame->setPalette(framePalette);
}

int MyTextBox::Alignment() const
{
    const Qt::Alignment a = m_line ? m_line->alignment() : m_multi->document()->defaultTextOption().alignment();
    if (a & Qt::AlignRight)
        return 1;
    if (a & Qt::AlignHCenter)
        return 2;
    return 0;
}

void MyTextBox::setAlignment(int alignment)
{
    if (m_line) {
        m_line->setAlignment(toQt(alignment));
    } else {
        QTextOption option = m_multi->document()->defaultTextOption();
        // A text option holds the horizontal alignment, so the vertical part that toQt() adds for
        // the single-line editor is masked out.
        option.setAlignment(toQt(alignment) & Qt::AlignHorizontal_Mask);
        m_multi->document()->setDefaultTextOption(option);
    }
    markChanged(QStringLiteral("Alignment"));
}

void MyTextBox::setBackColor(quint32 color)
{
    m_backColor = color;
    applyColors();
    markChanged(QStringLiteral("BackColor"));
}

quint32 MyTextBox::BorderColor() const
{
    return m_frame->borderColor();
}

void MyTextBox::setBorderColor(quint32 color)
{
    m_frame->setBorderColor(color);
    markChanged(QStringLiteral("BorderColor"));
}

qint32 MyTextBox::BorderWidth() const
{
    return m_frame->borderWidth();
}

void MyTextBox::setBorderWidth(qint32 twips)
{
    m_frame->setBorderWidth(twips);
    markChanged(QStringLiteral("BorderWidth"));
}

// Reports the effective state, so it is also false while a parent widget is disabled.
bool MyTextBox::Enabled() const
{
    return innerTextBox()->isEnabled();
}

void MyTextBox::setEnabledText(bool enabled)
{
    innerTextBox()->setEnabled(enabled);
    markChanged(QStringLiteral("Enabled"));
}

QFont MyTextBox::Font() const
{
    return innerTextBox()->font();
}

void MyTextBox::setTextFont(const QFont &font)
{
    innerTextBox()->setFont(font);
    markChanged(QStringLiteral("Font"));
}

// Like the other style setters, it changes one attribute on a copy of the current font, so the
// family, the size and the other styles survive.
void MyTextBox::setFontBold(bool on)
{
    QFont f = Font();
    f.setBold(on);
    innerTextBox()->setFont(f);
    markChanged(QStringLiteral("FontBold"));
}

void MyTextBox::setFontItalic(bool on)
{
    QFont f = Font();
    f.setItalic(on);
    innerTextBox()->setFont(f);
    markChanged(QStringLiteral("FontItalic"));
}

void MyTextBox::setFontStrikethru(bool on)
{
    QFont f = Font();
    f.setStrikeOut(on);
    innerTextBox()->setFont(f);
    markChanged(QStringLiteral("FontStrikethru"));
}

void MyTextBox::setFontUnderline(bool on)
{
    QFont f = Font();
    f.setUnderline(on);
    innerTextBox()->setFont(f);
    markChanged(QStringLiteral("FontUnderline"));
}

void MyTextBox::setFontName(const QString &name)
{
    if (name.isEmpty())
        return; // an empty name keeps the font the window gave
    QFont f = Font();
    f.setFamily(name);
    innerTextBox()->setFont(f);
    markChanged(QStringLiteral("FontName"));
}

void MyTextBox::setFontSize(float size)
{
    if (size <= 0.0f)
        return; // 0 keeps the window's size
    QFont f = Font();
    f.setPointSizeF(double(size));
    innerTextBox()->setFont(f);
    markChanged(QStringLiteral("FontSize"));
}

void MyTextBox::setForeColor(quint32 color)
{
    m_foreColor = color;
    applyColors();
    markChanged(QStringLiteral("ForeColor"));
}

bool MyTextBox::Locked() const
{
    return m_line ? m_line->isReadOnly() : m_multi->isReadOnly();
}

void MyTextBox::setLocked(bool locked)
{
    if (m_line)
        m_line->setReadOnly(locked);
    else
        m_multi->setReadOnly(locked);
    markChanged(QStringLiteral("Locked"));
}

qint32 MyTextBox::SelStart() const
{
    // With a selection the cursor may stand at its end, so the selection's own start is asked for;
    // without one the cursor position is the answer.
    if (m_line)
        return m_line->hasSelectedText() ? m_line->selectionStart() : m_line->cursorPosition();
    return m_multi->textCursor().selectionStart();
}

// A position outside the text is moved to its nearest end: 9 in a text of 5 characters becomes 5.
// Moving the cursor drops any selection, so the start has to be set before the length.
void MyTextBox::setSelStart(qint32 start)
{
    const qint32 clamped = qBound(0, start, qint32(Text().size()));
    if (m_line) {
        m_line->setCursorPosition(clamped);
    } else {
        QTextCursor c = m_multi->textCursor();
        c.setPosition(clamped);
        m_multi->setTextCursor(c);
    }
    markChanged(QStringLiteral("SelStart"));
}

qint32 MyTextBox::SelLength() const
{
    if (m_line)
        return qint32(m_line->selectedText().size());
    const QTextCursor c = m_multi->textCursor();
    return c.selectionEnd() - c.selectionStart();
}

void MyTextBox::setSelLength(qint32 length)
{
    const qint32 start = SelStart();
    // The selection cannot run past the end: with 5 characters and a start of 3, a length of 10
    // becomes 2. A negative length becomes 0.
    const qint32 clamped = qBound(0, length, qint32(Text().size()) - start);
    if (m_line) {
        m_line->setSelection(start, clamped);
    } else {
        QTextCursor c = m_multi->textCursor();
        // The first call puts both anchor and cursor at the start; the second moves the cursor
        // alone and so spans the selection.
        c.setPosition(start);
        c.setPosition(start + clamped, QTextCursor::KeepAnchor);
        m_multi->setTextCursor(c);
    }
    markChanged(QStringLiteral("SelLength"));
}

QString MyTextBox::SelText() const
{
    // Qt separates paragraphs in a cursor's selected text with U+2029, which is turned into a
    // newline here to match Text().
    return m_line ? m_line->selectedText() : m_multi->textCursor().selectedText().replace(QChar(0x2029), QLatin1Char('\n'));
}

// Replaces the selected text, or inserts at the cursor when nothing is selected.
void MyTextBox::setSelText(const QString &text)
{
    if (m_line)
        m_line->insert(text);
    else
        m_multi->insertPlainText(text);
    markChanged(QStringLiteral("SelText"));
}

QString MyTextBox::Text() const
{
    return m_line ? m_line->text() : m_multi->toPlainText();
}

void MyTextBox::setText(const QString &text)
{
    if (m_line)
        m_line->setText(text);
    else
        m_multi->setPlainText(text);
    markChanged(QStringLiteral("Text"));
}

// Entries missing from the bag get the defaults given here, which must match those in
// WriteProperties(), because that method leaves default values out.
void MyTextBox::ReadProperties(const QVariantMap &bag)
{
    const auto get = [&bag](const char *name, const QVariant &fallback) {
        const QVariant v = bag.value(QString::fromLatin1(name));
        return v.isValid() ? v : fallback;
    };
    setAlignment(get("Alignment", 0).toInt());
    setBackColor(toUInt(get("BackColor", 0x80000005u), 0x80000005u));
    setBorderColor(toUInt(get("BorderColor", 0xFFAA00u), 0xFFAA00u));
    setEnabledText(get("Enabled", true).toBool());
    const QVariant font = bag.value(QStringLiteral("Font"));
    // Without a usable font entry the editor keeps the font it has. The single font entries
    // further down are applied on top of this one.
    if (font.canConvert<QFont>() && font.isValid())
        setTextFont(font.value<QFont>());
    setLocked(get("Locked", false).toBool());
    // The text must be in place before the selection, since both the start and the length are
    // clamped to the current text.
    setText(get("Text", QStringLiteral("Text1")).toString());
    setSelStart(get("SelStart", 0).toInt());
    setSelLength(get("SelLength", 0).toInt());
    const QString selText = get("SelText", QString()).toString();
    // Replaces the range selected just above; an empty entry is skipped because it would delete
    // that range.
    if (!selText.isEmpty())
        setSelText(selText);
    setBorderWidth(get("BorderWidth", 15).toInt());
    setFontBold(get("FontBold", false).toBool());
    setFontItalic(get("FontItalic", false).toBool());
    setFontName(get("FontName", QString()).toString());
    setFontSize(get("FontSize", 0.0f).toFloat());
    setFontStrikethru(get("FontStrikethru", false).toBool());
    setFontUnderline(get("FontUnderline", false).toBool());
    setForeColor(toUInt(get("ForeColor", 0xFFAA00u), 0xFFAA00u));
    // Restoring used the ordinary setters, which noted their names; loading does not count as a
    // change.
    m_changed.clear();
}

QVariantMap MyTextBox::WriteProperties() const
{
    QVariantMap bag;
    // Stores a value only when it differs from its default: a border width of 15 is left out, and
    // reading the bag gives 15 again.
    const auto put = [&bag](const char *name, const QVariant &value, const QVariant &fallback) {
        if (value != fallback)
            bag.insert(QString::fromLatin1(name), value);
    };
    put("Alignment", Alignment(), 0);
    put("BackColor", BackColor(), 0x80000005u);
    put("BorderColor", BorderColor(), 0xFFAA00u);
    put("Enabled", Enabled(), true);
    // The font comes from the parent and has no fixed default to compare with, so it is stored
    // only when it was set explicitly. The same holds for the font's name and size below.
    if (m_changed.contains(QStringLiteral("Font")))
        bag.insert(QStringLiteral("Font"), Font());
    put("Locked", Locked(), false);
    put("SelStart", SelStart(), 0);
    put("SelText", SelText(), QString());
    put("SelLength", SelLength(), 0);
    put("Text", Text(), QStringLiteral("Text1"));
    put("BorderWidth", BorderWidth(), 15);
    put("FontBold", FontBold(), false);
    put("FontItalic", FontItalic(), false);
    if (m_changed.contains(QStringLiteral("FontName")))
        bag.insert(QStringLiteral("FontName"), FontName());
    if (m_changed.contains(QStringLiteral("FontSize")))
        bag.insert(QStringLiteral("FontSize"), FontSize());
    put("FontStrikethru", FontStrikethru(), false);
    put("FontUnderline", FontUnderline(), false);
    put("ForeColor", ForeColor(), 0xFFAA00u);
    return bag;
}

void MyTextBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The frame is not in a layout of this widget, so it has to be resized by hand.
    m_frame->setGeometry(0, 0, width(), height());
}

// Watches the editor's events without consuming them. Key signals go out before the editor handles
// the key, so during KeyDown and KeyPress Text() still returns the old content.
bool MyTextBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != innerTextBox())
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        Q_EMIT KeyDown(key->key(), shiftState(key->modifiers()));
        // Keys that produce no text, such as the arrows, send KeyDown alone.
        if (!key->text().isEmpty())
            Q_EMIT KeyPress(key->text().at(0).unicode());
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        Q_EMIT KeyUp(key->key(), shiftState(key->modifiers()));
        break;
    }
    case QEvent::MouseButtonRelease:
        // The first touchQuery() test checks that a function is stored, since calling an empty one
        // would throw; the second call asks it.
        if (!Locked() && Enabled() && touchQuery() && touchQuery()())
            // After the click: the field takes the focus before the modal keyboard opens.
            QTimer::singleShot(0, this, &MyTextBox::openKeyboard);
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Edits a copy, so the field stays as it was unless editText() returns true. The timer that leads
// here is bound to this object and does not fire once the box has been destroyed.
void MyTextBox::openKeyboard()
{
    QString text = Text();
    if (Frm_TextKeypad::editText(this, &text))
        setText(text);
}
