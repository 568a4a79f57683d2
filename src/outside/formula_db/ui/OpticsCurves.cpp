/*
 * Draws the K and S values of one colorant as two lines over a shared wavelength axis, each with a
 * vertical axis of its own. setData() only stores the data, so showColorant() has to follow it:
 * that call picks the colorant's entries, fills the base list and draws the first one. Later
 * choices in the list reach showBase() through the combo box signal. Entry i of the list is entry
 * i of m_curves, so the two are always refilled together.
 */
#include "outside/formula_db/ui/OpticsCurves.h"

#include "outside/messages/Translate.h"

#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QValueAxis>
#include <QVBoxLayout>

#include <algorithm>

OpticsCurves::OpticsCurves(QWidget *parent)
    : QGroupBox(Translate(37570, QStringLiteral("K and S curves")), parent)
{
    setObjectName(QStringLiteral("OpticsCurves"));
    Cbo_Base = new QComboBox(this);
    Cbo_Base->setObjectName(QStringLiteral("Cbo_Base"));
    Cbo_Base->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    Lbl_NoData = new QLabel(Translate(37575, QStringLiteral("The colorant has no optical data.")), this);
    Lbl_NoData->setObjectName(QStringLiteral("Lbl_NoData"));

    auto *chart = new QChart;
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->setMargins(QMargins(2, 2, 2, 2));
    m_k = new QLineSeries;
    m_k->setName(Translate(37573, QStringLiteral("K (absorption)")));
    m_s = new QLineSeries;
    m_s->setName(Translate(37574, QStringLiteral("S (scattering)")));
    // pen() returns a copy, so the changed pen has to be set back on the series.
    QPen dashed = m_s->pen();
    dashed.setStyle(Qt::DashLine);
    dashed.setWidth(2);
    m_s->setPen(dashed);
    chart->addSeries(m_k);
    chart->addSeries(m_s);
    auto *x = new QValueAxis;
    x->setRange(400, 700);
    // Seven ticks over 300 nm put a label at every 50 nm.
    x->setTickCount(7);
    x->setLabelFormat(QStringLiteral("%d"));
    x->setTitleText(Translate(37572, QStringLiteral("Wavelength (nm)")));
    auto *k = new QValueAxis;
    k->setTitleText(QStringLiteral("K"));
    auto *s = new QValueAxis;
    s->setTitleText(QStringLiteral("S"));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(k, Qt::AlignLeft);
    chart->addAxis(s, Qt::AlignRight);
    // An axis can be attached only once it and the series belong to the same chart, hence after
    // addSeries() and addAxis().
    m_k->attachAxis(x);
    m_k->attachAxis(k);
    m_s->attachAxis(x);
    m_s->attachAxis(s);
    // The view takes ownership of the chart, which in turn owns its series and axes.
    Chart_KS = new QChartView(chart, this);
    Chart_KS->setObjectName(QStringLiteral("Chart_KS"));
    Chart_KS->setRenderHint(QPainter::Antialiasing);
    Chart_KS->setMinimumHeight(200);

    auto *top = new QHBoxLayout;
    auto *caption = new QLabel(Translate(37571, QStringLiteral("Base:")), this);
    caption->setBuddy(Cbo_Base);
    top->addWidget(caption);
    top->addWidget(Cbo_Base);
    top->addWidget(Lbl_NoData);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(Chart_KS, 1);

    connect(Cbo_Base, &QComboBox::currentIndexChanged, this, &OpticsCurves::showBase);
    // Brings the list, the note and the axes into a consistent state before any data has been set.
    showColorant(QString());
}

void OpticsCurves::setData(const FormulaDbOptics::Data &data)
{
    m_data = data;
}

void OpticsCurves::showColorant(const QString &code)
{
    m_curves = FormulaDbOptics::curvesOf(m_data, code);
    // clear() and the first addItem() change the current index; unblocked, they would call
    // showBase() while the list is half filled. The call at the end draws once instead.
    const QSignalBlocker block(Cbo_Base);
    Cbo_Base->clear();
    for (const FormulaDbOptics::Entry &e : std::as_const(m_curves))
        Cbo_Base->addItem(e.product + QStringLiteral(" / ") + e.base);
    Cbo_Base->setEnabled(!m_curves.isEmpty());
    Lbl_NoData->setVisible(m_curves.isEmpty());
    showBase(m_curves.isEmpty() ? -1 : 0);
}

void OpticsCurves::showBase(int index)
{
    QList<QPointF> k;
    QList<QPointF> s;
    // An index outside the list, such as -1 for no entries, leaves both point lists empty and so
    // wipes the old curves.
    if (index >= 0 && index < m_curves.size()) {
        const Colour::Optics &o = m_curves.at(index).optics;
        for (int band = 0; band < Colour::SpectrumBands; ++band) {
            const double nm = Colour::SpectrumFirstNm + band * Colour::SpectrumStepNm;
            k.append({ nm, o.k[band] });
            s.append({ nm, o.s[band] });
        }
    }
    // replace() swaps all points in one step, where appending them singly would update the chart
    // for each.
    m_k->replace(k);
    m_s->replace(s);
    // Each curve on a scale of its own, from zero: absorption and scattering differ by far.
    auto fit = [](QLineSeries *series, const QList<QPointF> &points) {
        // A peak of 2.0 gives an axis from 0 to 2.2; with no value above zero it runs from 0 to 1,
        // so the range never collapses.
        double top = 0.0;
        for (const QPointF &p : points)
            top = std::max(top, p.y());
        const QList<QAbstractAxis *> axes = series->attachedAxes();
        for (QAbstractAxis *axis : axes) {
            // The wavelength axis is attached to the series too and must keep its fixed range.
            if (axis->orientation() == Qt::Vertical)
                axis->setRange(0.0, top > 0.0 ? top * 1.1 : 1.0);
        }
    };
    fit(m_k, k);
    fit(m_s, s);
}

QList<QPointF> OpticsCurves::kPoints() const
{
    // Read back from the series, so these are the points last drawn by showBase().
    return m_k->points();
}

QList<QPointF> OpticsCurves::sPoints() const
{
    return m_s->points();
}
