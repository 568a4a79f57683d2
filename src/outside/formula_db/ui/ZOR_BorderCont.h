#pragma once

#include <QFrame>

// A box drawn with a coloured border of adjustable width; other controls sit inside it.
// The width is in twips like every size of the station's designs, so a frame keeps its look
// on screens of another density.
class ZOR_BorderCont : public QFrame
{
    Q_OBJECT
public:
    explicit ZOR_BorderCont(QWidget *parent = nullptr);

    // Colours are 0x00BBGGRR values; a value with the high bit set names a system colour.
    quint32 borderColor() const { return m_borderColor; }
    void setBorderColor(quint32 color);
    qint32 borderWidth() const { return m_borderWidth; }
    void setBorderWidth(qint32 twips);
    // The width in pixels of this screen, never less than one pixel for a non-zero width.
    int borderPixels() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    quint32 m_borderColor = 0xFFAA00;
    qint32 m_borderWidth = 15;
};
