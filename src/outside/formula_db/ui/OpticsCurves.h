#pragma once

#include "outside/formula_db/FormulaDbOptics.h"

#include <QGroupBox>
#include <QList>
#include <QPointF>

class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QLineSeries;

// A colorant's absorption (K) and scattering (S) from 400 to 700 nm, in the base chosen from
// those it is calibrated in.
class OpticsCurves : public QGroupBox
{
    Q_OBJECT
public:
    explicit OpticsCurves(QWidget *parent = nullptr);

    void setData(const FormulaDbOptics::Data &data);
    // The colorant whose curves are shown; one without optical data shows a note instead.
    void showColorant(const QString &code);

    QList<QPointF> kPoints() const;
    QList<QPointF> sPoints() const;

    QComboBox *Cbo_Base = nullptr;
    QChartView *Chart_KS = nullptr;
    QLabel *Lbl_NoData = nullptr;

private:
    void showBase(int index);

    FormulaDbOptics::Data m_data;
    QList<FormulaDbOptics::Entry> m_curves;
    QLineSeries *m_k = nullptr;
    QLineSeries *m_s = nullptr;
};
