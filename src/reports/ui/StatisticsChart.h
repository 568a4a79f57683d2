#pragma once

#include "reports/DispenseStatistics.h"

#include <QWidget>

// Bars of the litres dispensed per period, with the number of dispenses above each bar.
class StatisticsChart : public QWidget
{
    Q_OBJECT
public:
    explicit StatisticsChart(QWidget *parent = nullptr);
    void setData(const QList<DispenseStatistics::Bucket> &buckets, DispenseStatistics::Period period);
    QSize minimumSizeHint() const override { return {320, 200}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<DispenseStatistics::Bucket> m_buckets;
    DispenseStatistics::Period m_period = DispenseStatistics::Period::Day;
};
