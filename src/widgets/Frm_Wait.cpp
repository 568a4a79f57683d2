/*
 * Shows a small frameless waiting window that paints its own background, border and three drops
 * above a text label. showAndPaint() is the entry for callers about to block the event loop.
 */
#include "widgets/Frm_Wait.h"

#include "outside/messages/Translate.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

Frm_Wait::Frm_Wait(QWidget *parent) : QDialog(parent, Qt::SplashScreen | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("Frm_Wait"));
    setModal(false);
    setFixedSize(320, 140);
    auto *layout = new QVBoxLayout(this);
    // The stretch pushes the text to the bottom and leaves the upper part free for the drops.
    layout->addStretch();
    auto *text = new QLabel(Translate(9500, QStringLiteral("Please wait...")), this);
    text->setObjectName(QStringLiteral("Image2"));
    text->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    QFont f = text->font();
    f.setPointSizeF(f.pointSizeF() * 1.3);
    text->setFont(f);
    layout->addWidget(text);
}

void Frm_Wait::showAndPaint()
{
    show();
    raise();
    // Runs all pending events, not just the painting, so other handlers may run before this
    // returns.
    QCoreApplication::processEvents();
}

void Frm_Wait::paintEvent(QPaintEvent *)
{
    // Three colorant drops: the station's sign that it is at work.
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(rect(), palette().window());
    p.setPen(QPen(palette().mid().color(), 2));
    // Pulled in so that the 2-pixel pen stays inside the window.
    p.drawRect(rect().adjusted(1, 1, -2, -2));
    const QColor colours[] = {QColor(0x00, 0x9f, 0xe3), QColor(0xe6, 0x00, 0x7e), QColor(0xff, 0xd5, 0x00)};
    const int cx = width() / 2;
    for (int i = 0; i < 3; ++i) {
        p.setPen(Qt::NoPen);
        p.setBrush(colours[i]);
        // At the fixed width of 320, cx is 160 and the centres lie at 120, 160 and 200; with a
        // radius of 14 this leaves 12 pixels between drops.
        p.drawEllipse(QPoint(cx - 40 + i * 40, 45), 14, 14);
    }
}
