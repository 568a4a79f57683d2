#pragma once

#include <QFont>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLineEdit;
class QPlainTextEdit;
class ZOR_BorderCont;

// The station's own text field: a single- or multi-line text box inside a coloured frame of
// adjustable width that opens the on-screen keyboard when tapped in touch-screen mode. Every
// property lives in the inner part that shows it (the frame or the text box), so what the
// control reports is always what the operator sees.
class MyTextBox : public QWidget
{
    Q_OBJECT
public:
    explicit MyTextBox(QWidget *parent = nullptr, bool multiLine = false);

    int Alignment() const; // 0 left, 1 right, 2 centre
    void setAlignment(int alignment);
    quint32 BackColor() const { return m_backColor; }
    void setBackColor(quint32 color);
    quint32 BorderColor() const;
    void setBorderColor(quint32 color);
    qint32 BorderWidth() const;
    void setBorderWidth(qint32 twips);
    bool Enabled() const;
    void setEnabledText(bool enabled);
    QFont Font() const;
    void setTextFont(const QFont &font);
    bool FontBold() const { return Font().bold(); }
    void setFontBold(bool on);
    bool FontItalic() const { return Font().italic(); }
    void setFontItalic(bool on);
    bool FontStrikethru() const { return Font().strikeOut(); }
    void setFontStrikethru(bool on);
    bool FontUnderline() const { return Font().underline(); }
    void setFontUnderline(bool on);
    QString FontName() const { return Font().family(); }
    void setFontName(const QString &name);
    float FontSize() const { return float(Font().pointSizeF()); }
    void setFontSize(float size);
    quint32 ForeColor() const { return m_foreColor; }
    void setForeColor(quint32 color);
    bool Locked() const;
    void setLocked(bool locked);
    bool MultiLine() const { return m_multi != nullptr; }
    qint32 SelStart() const;
    void setSelStart(qint32 start);
    qint32 SelLength() const;
    void setSelLength(qint32 length);
    QString SelText() const;
    void setSelText(const QString &text);
    QString Text() const;
    void setText(const QString &text);

    // The saved design: each property under its own name; a missing one takes the default.
    void ReadProperties(const QVariantMap &bag);
    // Only what differs from the default is written, as a designer keeps its files small.
    QVariantMap WriteProperties() const;
    // Names of the properties assigned since the design was read, for the designer to save.
    const QStringList &changedProperties() const { return m_changed; }

    QWidget *innerTextBox() const;
    ZOR_BorderCont *frame() const { return m_frame; }

    // Where the control learns whether touch-screen mode is on; the program's settings by
    // default.
    static void setTouchScreenQuery(std::function<bool()> query);

Q_SIGNALS:
    void KeyDown(int keyCode, int shift);
    void KeyPress(int keyAscii);
    void KeyUp(int keyCode, int shift);
    void Change();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void markChanged(const QString &name);
    void applyColors();
    void openKeyboard();

    ZOR_BorderCont *m_frame = nullptr;
    QLineEdit *m_line = nullptr;
    QPlainTextEdit *m_multi = nullptr;
    quint32 m_backColor = 0x80000005;
    quint32 m_foreColor = 0xFFAA00;
    QStringList m_changed;
};
