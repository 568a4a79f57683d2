/*
 * Draws one bar for each bucket handed to setData, scaled so that the largest litres value fills
 * the plot height. setData stores the buckets and the period and requests a repaint; paintEvent
 * works out the whole layout again from the widget size and the font, so a resize needs no extra
 * step.
 */
#include "reports/ui/StatisticsChart.h"

#include <QLocale>
#include <QPainter>

#include <algorithm>

StatisticsChart::StatisticsChart(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("StatisticsChart"));
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}

void StatisticsChart::setData(const QList<DispenseStatistics::Bucket> &buckets, DispenseStatistics::Period period)
{
    m_buckets = buckets;
    m_period = period;
    update();
}

void StatisticsChart::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics fm = p.fontMetrics();
    const int left = fm.horizontalAdvance(QStringLiteral("00000 l")) + 8;
    // The margins hold the text: the litre scale on the left, a dispense count above the tallest
    // bar, and the date labels below the axis.
    const QRect area = rect().adjusted(left, fm.height() + 6, -8, -(fm.height() + 8));
    if (m_buckets.isEmpty() || area.width() <= 0 || area.height() <= 0)
        return;
    double top = 0.0;
    for (const DispenseStatistics::Bucket &b : m_buckets)
        top = std::max(top, b.litres);
    // With every bucket at zero the scale still needs a divisor; 1.0 gives bars of no height
    // instead of a division by zero.
    if (top <= 0.0)
        top = 1.0;
    const QLocale locale;
    p.setPen(palette().color(QPalette::Mid));
    p.drawLine(area.bottomLeft(), area.bottomRight());
    p.drawLine(area.bottomLeft(), area.topLeft());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(QRect(0, area.top() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight,
               locale.toString(top, 'f', top < 10 ? 1 : 0) + QStringLiteral(" l"));
    p.drawText(QRect(0, area.bottom() - fm.height() / 2, left - 4, fm.height()), Qt::AlignRight, QStringLiteral("0"));

    const double slot = double(area.width()) / double(m_buckets.size());
    const double barWidth = std::max(1.0, slot * 0.7);
    // Labels only as often as they fit side by side.
    const QString sample = m_period == DispenseStatistics::Period::Month ? QStringLiteral("00/0000") : QStringLiteral("00/00");
    // Rounds up to whole slots. With a 40 pixel sample and 20 pixel slots, 46 / 20 gives 2, plus 1
    // is 3, so every third bucket is labelled, 60 pixels apart.
    const int every = std::max(1, int((fm.horizontalAdvance(sample) + 6) / std::max(1.0, slot)) + 1);
    for (int i = 0; i < m_buckets.size(); ++i) {
        const DispenseStatistics::Bucket &b = m_buckets.at(i);
        const double x = area.left() + slot * i + (slot - barWidth) / 2.0;
        const double h = area.height() * b.litres / top;
        const QRectF bar(x, area.bottom() - h, barWidth, h);
        p.fillRect(bar, palette().color(QPalette::Highlight));
        // The count is left out when it is wider than its slot, as it would run into the
        // neighbouring ones.
        if (b.dispenses > 0 && slot >= fm.horizontalAdvance(QString::number(b.dispenses)))
            p.drawText(QRectF(x - slot, bar.top() - fm.height() - 2, barWidth + 2 * slot, fm.height()), Qt::AlignCenter,
                       QString::number(b.dispenses));
        if (i % every == 0) {
            const QString label = m_period == DispenseStatistics::Period::Month ? b.start.toString(QStringLiteral("MM/yyyy"))
                                                                               : b.start.toString(QStringLiteral("dd/MM"));
            p.drawText(QRectF(x - slot, area.bottom() + 4, barWidth + 2 * slot, fm.height()), Qt::AlignCenter, label);
        }
    }
}
