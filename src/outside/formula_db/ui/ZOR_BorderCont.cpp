/*
 * Paints the border as four filled strips along the edges and keeps the contents margins as wide
 * as the strips, so a layout inside does not cover them. The width is stored in twips and turned
 * into pixels by borderPixels for both uses.
 */
#include "outside/formula_db/ui/ZOR_BorderCont.h"

#include "outside/formula_db/ui/SystemColor.h"

#include <QPainter>

#include <cmath>

ZOR_BorderCont::ZOR_BorderCont(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
    setContentsMargins(borderPixels(), borderPixels(), borderPixels(), borderPixels());
}

void ZOR_BorderCont::setBorderColor(quint32 color)
{
    m_borderColor = color;
    update();
}

void ZOR_BorderCont::setBorderWidth(qint32 twips)
{
    m_borderWidth = qMax(0, twips);
    const int px = borderPixels();
    setContentsMargins(px, px, px, px);
    update();
}

int ZOR_BorderCont::borderPixels() const
{
    if (m_borderWidth <= 0)
        return 0;
    // At 96 dpi 15 twips give 15 * 96 / 1440 = 1 pixel; 5 twips would round to 0 and are raised to
    // 1.
    return qMax(1, int(std::lround(m_borderWidth * logicalDpiX() / 1440.0)));
}

void ZOR_BorderCont::paintEvent(QPaintEvent *event)
{
    QFrame::paintEvent(event);
    const int px = borderPixels();
    if (px <= 0)
        return;
    QPainter painter(this);
    const QColor color = SystemColor::toQColor(m_borderColor, palette());
    const QRect r = rect();
    painter.fillRect(QRect(r.left(), r.top(), r.width(), px), color);
    // QRect::bottom() is the last row inside the rectangle, hence the + 1.
    painter.fillRect(QRect(r.left(), r.bottom() - px + 1, r.width(), px), color);
    painter.fillRect(QRect(r.left(), r.top(), px, r.height()), color);
    painter.fillRect(QRect(r.right() - px + 1, r.top(), px, r.height()), color);
}
