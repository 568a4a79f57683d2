/*
 * Shows one formula as it goes into a chosen can, with its colour, base, colorant lines and number
 * of cans, and buttons to dose and to detect a can by weight. m_formula holds the state, and
 * refresh() rewrites the widgets from it while m_refreshing keeps their signals from being taken
 * for the operator's. An operator's change goes into m_formula first, then to the widgets where
 * needed, and last out as formulaChanged; load(), selectCan() and the setters redraw without that
 * signal.
 */
#include "outside/formula_db/ui/ZOR_CanFormula.h"

#include "outside/messages/Messages.h"
#include "outside/messages/Translate.h"
#include "outside/formula_db/CanByWeight.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/formula_db/FormulaDbSettings.h"
#include "outside/formula_db/ui/QuantityText.h"
#include "outside/keypad/ui/Frm_Keypad.h"
#include "outside/message_box/MessageBoxComponent.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int MaxCans = 999;

// Both text roles and both background roles are set, so the colours hold whichever pair the
// widget's style reads. Without autoFillBackground a label would not paint its own background.
void setColors(QWidget *w, const FormulaDb::ColorPair &pair)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, FormulaDb::toQColor(pair.foreColor));
    p.setColor(QPalette::Text, FormulaDb::toQColor(pair.foreColor));
    p.setColor(QPalette::Window, FormulaDb::toQColor(pair.backColor));
    p.setColor(QPalette::Base, FormulaDb::toQColor(pair.backColor));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}
} // namespace

ZOR_CanFormula::ZOR_CanFormula(QWidget *parent) : QWidget(parent)
{
    m_customCaption = new QLabel(Translate(86, QStringLiteral("Custom")), this);
    m_customCaption->setVisible(false);
    m_title = new QLabel(this);
    m_title->setWordWrap(true);
    QFont tf = m_title->font();
    tf.setBold(true);
    tf.setPointSizeF(tf.pointSizeF() * 1.2);
    m_title->setFont(tf);
    m_swatch = new QFrame(this);
    m_swatch->setFrameShape(QFrame::Box);
    m_swatch->setMinimumSize(64, 40);
    m_swatch->setAutoFillBackground(true);
    m_date = new QLabel(this);
    m_baseCaption = new QLabel(Translate(63, QStringLiteral("Base")), this);
    m_base = new QLabel(this);
    // A long base name wraps rather than pushing the cans fields out of the panel.
    m_base->setWordWrap(true);
    m_baseQuantity = new QLabel(this);
    for (QLabel *data : {m_title, m_date, m_base, m_baseQuantity})
        data->setProperty("dataText", true);
    m_cansCaption = new QLabel(Translate(66, QStringLiteral("Cans")), this);
    m_cans = new QComboBox(this);
    m_cans->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    m_numberOfCans = new QSpinBox(this);
    m_numberOfCans->setRange(1, MaxCans);
    m_adjustment = new QComboBox(this);
    m_adjustment->setVisible(false);
    m_lines = new QTableWidget(0, 3, this);
    setLineHeaders();
    m_lines->verticalHeader()->hide();
    m_lines->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    m_lines->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_lines->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Fixed);
    m_lines->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    m_lines->setColumnWidth(1, 28);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_dose = new QPushButton(Translate(194, QStringLiteral("Dose")).toUpper(), this);
    m_dose->setMinimumHeight(48);
    m_detect = new QPushButton(Translate(257, QStringLiteral("Detect")), this);
    m_detect->setVisible(false);

    auto *head = new QHBoxLayout;
    head->addWidget(m_swatch);
    auto *titles = new QVBoxLayout;
    titles->addWidget(m_customCaption);
    titles->addWidget(m_title);
    titles->addWidget(m_date);
    head->addLayout(titles, 1);

    auto *grid = new QGridLayout;
    grid->addWidget(m_baseCaption, 0, 0);
    grid->addWidget(m_base, 0, 1);
    grid->addWidget(m_baseQuantity, 0, 2);
    grid->addWidget(m_cansCaption, 1, 0);
    auto *cansRow = new QHBoxLayout;
    cansRow->addWidget(m_cans, 1);
    cansRow->addWidget(m_numberOfCans);
    cansRow->addWidget(m_detect);
    grid->addLayout(cansRow, 1, 1, 1, 2);
    grid->addWidget(m_adjustment, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Lbl_Message"));
    m_message->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
    m_message->hide();
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message);
    layout->addLayout(head);
    layout->addLayout(grid);
    layout->addWidget(m_lines, 1);
    layout->addWidget(m_note);
    layout->addWidget(m_dose);

    connect(m_cans, &QComboBox::activated, this, &ZOR_CanFormula::onCanActivated);
    // valueChanged also fires when refresh() sets the value, hence the m_refreshing test; without
    // it a redraw would be reported as the operator's change.
    connect(m_numberOfCans, &QSpinBox::valueChanged, this, [this](int value) {
        if (m_refreshing || !m_loaded)
            return;
        m_formula.setNumberOfCans(value);
        Q_EMIT formulaChanged();
    });
    connect(m_adjustment, &QComboBox::activated, this, &ZOR_CanFormula::onAdjustmentActivated);
    connect(m_dose, &QPushButton::clicked, this, [this] {
        if (m_loaded)
            Q_EMIT dispenseRequested();
    });
    connect(m_detect, &QPushButton::clicked, this, [this] {
        if (m_loaded && m_scaleDetect)
            Q_EMIT canWeightRequested();
    });
    Frm_Keypad::attach(m_numberOfCans, [this] { return m_touch; });
    refresh();
}

// The old connection is dropped first, so its messages stop arriving here and setting the same one
// twice does not show each message twice. Nothing else is redrawn: colours and adjustments from
// the new settings appear at the next refresh().
void ZOR_CanFormula::setConnection(FormulaDbConnection *connection)
{
    if (m_connection)
        disconnect(m_connection, nullptr, this, nullptr);
    m_connection = connection;
    if (!m_connection)
        return;
    // The database's one-line messages ("Select can size first") must reach the operator.
    const auto show = [this](const QString &text) {
        m_message->setText(text);
        m_message->setVisible(!text.isEmpty());
    };
    // A message set before this point will send no signal any more, so it is fetched once by hand.
    show(m_connection->message());
    connect(m_connection, &FormulaDbConnection::messageChanged, this, show);
}

// A formula without a chosen can gets the first one that selectCan() accepts: if 1 is refused and
// 2 accepted, it is 2. If selectedCan() is still 0 after that, refresh() disables the dose button.
// A number of cans below 1 becomes 1.
void ZOR_CanFormula::load(const Formula &formula)
{
    m_formula = formula;
    m_loaded = true;
    if (m_formula.selectedCan() == 0) {
        for (int i = 1; i <= m_formula.canCount(); ++i) {
            if (m_formula.selectCan(i))
                break;
        }
    }
    if (m_formula.numberOfCans() < 1)
        m_formula.setNumberOfCans(1);
    refresh();
}

void ZOR_CanFormula::clear()
{
    m_formula = Formula();
    m_loaded = false;
    m_handOver = false;
    refresh();
}

// Positions count from 1. False means that no formula is loaded or that the formula refused the
// can; on success the caller sends formulaChanged if it is due, as canWeighed() does.
bool ZOR_CanFormula::selectCan(int position)
{
    if (!m_loaded || !m_formula.selectCan(position))
        return false;
    refresh();
    return true;
}

// Held to the spin box's range, so 0 becomes 1 and 1200 becomes 999. refresh() writes the value
// back under m_refreshing, so no formulaChanged follows.
void ZOR_CanFormula::setNumberOfCans(int cans)
{
    m_formula.setNumberOfCans(qBound(1, cans, MaxCans));
    refresh();
}

// This unit is used for the colorant lines alone, so they are all that is redrawn; the base has
// its own unit.
void ZOR_CanFormula::setComponentsUnit(const FormulaDb::Unit &unit)
{
    m_componentsUnit = unit;
    refreshLines();
}

void ZOR_CanFormula::setBaseUnit(const FormulaDb::Unit &unit)
{
    m_baseUnit = unit;
    refresh();
}

void ZOR_CanFormula::setShowDate(bool on)
{
    m_showDate = on;
    refresh();
}

void ZOR_CanFormula::setShowNote(bool on)
{
    m_showNote = on;
    refresh();
}

void ZOR_CanFormula::setShowFinishedColor(bool on)
{
    m_showColor = on;
    refresh();
}

void ZOR_CanFormula::setShowBaseQuantity(bool on)
{
    m_showBaseQuantity = on;
    refresh();
}

void ZOR_CanFormula::setMaxFractions(int decimals)
{
    m_maxFractions = qMax(0, decimals);
    refresh();
}

void ZOR_CanFormula::setNumberOfCansEnabled(bool on)
{
    m_numberOfCans->setEnabled(on);
}

// Besides the caption this decides which setting lets the operator adjust the formula
// (adjustmentAllowed()), so the adjustment list has to be worked out again.
void ZOR_CanFormula::setCustom(bool custom)
{
    m_custom = custom;
    m_customCaption->setVisible(custom);
    refresh();
}

void ZOR_CanFormula::setTouchScreen(bool on)
{
    m_touch = on;
    QFont f = QFont();
    f.setFamily(font().family());
    if (on)
        f.setPointSize(15);
    setFont(f);
    const int h = on ? 56 : 0;
    m_cans->setMinimumHeight(h);
    m_numberOfCans->setMinimumHeight(h);
    m_detect->setMinimumHeight(h);
    m_dose->setMinimumHeight(on ? 72 : 48);
}

void ZOR_CanFormula::setCaptions(const QString &custom, const QString &dose, const QString &base,
                                 const QString &cans, const QString &detect)
{
    m_customCaption->setText(custom);
    m_dose->setText(dose);
    m_baseCaption->setText(base);
    m_cansCaption->setText(cans);
    m_detect->setText(detect);
    // The table's headings are not among the arguments, so they are translated afresh here.
    setLineHeaders();
}

void ZOR_CanFormula::setLineHeaders()
{
    m_lines->setHorizontalHeaderLabels(
        {Translate(25001, QStringLiteral("Colorant")), QString(), Translate(25002, QStringLiteral("Quantity"))});
}

void ZOR_CanFormula::setScaleDetect(bool on)
{
    m_scaleDetect = on;
    m_detect->setVisible(on);
}

void ZOR_CanFormula::setScaleDetectParameters(bool confirm, double percentThreshold, double absoluteThreshold)
{
    m_detectConfirm = confirm;
    m_percentThreshold = percentThreshold;
    m_absoluteThreshold = absoluteThreshold;
}

// Gives 0 when nothing is loaded or the weight is not above zero, so an empty scale picks no can.
int ZOR_CanFormula::canForWeight(double grams) const
{
    if (!m_loaded || grams <= 0.0)
        return 0;
    return FormulaDb::canByWeight(m_formula, grams, m_absoluteThreshold, m_percentThreshold);
}

// The weight has to pass three steps: a can is found for it, the operator confirms if
// m_detectConfirm is on, and the formula accepts the can. Failing any of them gives 0 and no
// formulaChanged, so a caller can tell that no can was taken; otherwise the 1-based position comes
// back.
int ZOR_CanFormula::canWeighed(double grams)
{
    const int position = canForWeight(grams);
    if (position == 0) {
        if (m_connection)
            m_connection->showSelectCanSizeFirst();
        return 0;
    }
    if (m_detectConfirm) {
        const QString text = Translate(257, QStringLiteral("Detect")) + QStringLiteral(": ")
                             + m_formula.can(position).description + QStringLiteral("?");
        if (ShowMessage(text, MsgStyle::YesNo | MsgStyle::Question, Translate(38, QStringLiteral("Confirm")))
            != MsgResult::Yes)
            return 0;
    }
    if (!selectCan(position))
        return 0;
    Q_EMIT formulaChanged();
    return position;
}

// Reads the table cell, so the caller gets the very text the operator sees. A line the table does
// not have gives an empty string.
QString ZOR_CanFormula::quantityText(int line) const
{
    const QTableWidgetItem *item = m_lines->item(line, 2);
    return item ? item->text() : QString();
}

// Two settings must agree: the main page has to show adjustments at all, and the kind of formula,
// custom or standard, has to allow them. Without a connection the answer is no, which refresh()
// relies on.
bool ZOR_CanFormula::adjustmentAllowed() const
{
    if (!m_connection)
        return false;
    const FormulaDbSettings &s = m_connection->settings();
    if (!s.showFormulaAdjustmentInMainPage())
        return false;
    return m_custom ? s.allowCustomAdjustment() : s.allowFormulaAdjustment();
}

void ZOR_CanFormula::onCanActivated(int index)
{
    if (m_refreshing || !m_loaded)
        return;
    // The list counts from 0 and cans from 1, so entry 2 is can 3. On a refusal refresh() puts the
    // list back to the can the formula reports as selected.
    if (!m_formula.selectCan(index + 1)) {
        refresh();
        return;
    }
    // A can is chosen now: a request for one is answered.
    if (m_connection)
        m_connection->clearMessage();
    // Redrawn before the signal, so that a receiver calling quantityText() reads the new can's
    // quantities.
    refresh();
    Q_EMIT formulaChanged();
}

void ZOR_CanFormula::onAdjustmentActivated(int index)
{
    if (m_refreshing || !m_loaded)
        return;
    const double percent = m_adjustment->itemData(index).toDouble();
    if (m_formula.setAdjustment(percent)) {
        refresh();
        Q_EMIT formulaChanged();
    }
}

void ZOR_CanFormula::refresh()
{
    m_refreshing = true;
    const FormulaDbSettings *settings = m_connection ? &m_connection->settings() : nullptr;
    m_title->setText(m_loaded ? m_formula.title() : QString());
    m_swatch->setVisible(m_loaded && m_showColor && m_formula.hasColor());
    if (m_formula.hasColor()) {
        QPalette p = m_swatch->palette();
        p.setColor(QPalette::Window, FormulaDb::toQColor(m_formula.color()));
        m_swatch->setPalette(p);
    }
    // A creation date of 0 is taken as no date, so it hides the label instead of showing day zero
    // of the OLE calendar.
    const bool dated = m_loaded && m_showDate && m_formula.creationDate() > 0.0;
    m_date->setVisible(dated);
    if (dated)
        m_date->setText(QLocale().toString(FormulaDb::fromOleDate(m_formula.creationDate()), QLocale::ShortFormat));
    const FormulaInCan &inCan = m_formula.inCan();
    m_base->setText(m_loaded && inCan.hasBase() ? inCan.base().code + QStringLiteral("  ") + inCan.base().description
                                                : QString());
    const bool showQuantity = m_loaded && m_showBaseQuantity && inCan.hasBase();
    m_baseQuantity->setVisible(showQuantity);
    if (showQuantity) {
        const double q = m_baseUnit.isWeight ? inCan.baseQuantityGrams() : inCan.baseQuantityCc();
        m_baseQuantity->setText(QuantityText::format(q, m_baseUnit, 0.0, m_maxFractions));
    }
    m_cans->clear();
    if (m_loaded) {
        for (const FormulaDb::Can &can : m_formula.cans())
            m_cans->addItem(can.description.isEmpty() ? can.code : can.description, can.id);
        // With no can selected this is 0 - 1 = -1, which leaves the list without a current entry.
        m_cans->setCurrentIndex(m_formula.selectedCan() - 1);
    }
    m_cans->setEnabled(m_loaded && m_formula.canCount() > 0);
    m_numberOfCans->setValue(qMax(1, m_formula.numberOfCans()));
    m_numberOfCans->setVisible(!settings || settings->numberOfCansVisible());

    // adjust can be true only with a connection, so settings is not null inside the block below.
    const bool adjust = m_loaded && adjustmentAllowed();
    m_adjustment->setVisible(adjust);
    if (adjust) {
        m_adjustment->clear();
        QList<double> steps = settings->standardAdjustments();
        // The list needs an entry for no adjustment and one for the formula's present value, or
        // indexOf() below finds nothing. Steps of -10 and 10 with an adjustment of 5 become 0,
        // -10, 10, 5, and entry 3 is selected.
        if (!steps.contains(0.0))
            steps.prepend(0.0);
        if (!steps.contains(m_formula.adjustment()))
            steps.append(m_formula.adjustment());
        // Negative numbers bring their own sign: 5 reads "+5 %", -10 reads "-10 %" and 0 reads "0
        // %".
        for (double step : steps)
            m_adjustment->addItem(QStringLiteral("%1%2 %").arg(step > 0 ? QStringLiteral("+") : QString()).arg(step), step);
        m_adjustment->setCurrentIndex(int(steps.indexOf(m_formula.adjustment())));
    }
    const QString note = m_formula.note();
    m_note->setVisible(m_loaded && m_showNote && !note.isEmpty());
    m_note->setText(note);
    if (settings) {
        setColors(m_title, settings->formulaColor());
        setColors(m_base, settings->baseColor());
        setColors(m_note, settings->noteColor());
        setColors(m_date, settings->creationDateColor());
    }
    // Dosing needs something to dose and a can to dose it into: with no colorant lines or no
    // selected can the button is off.
    m_dose->setEnabled(m_loaded && inCan.lineCount() > 0 && m_formula.selectedCan() > 0);
    m_detect->setEnabled(m_loaded);
    refreshLines();
    m_refreshing = false;
}

void ZOR_CanFormula::refreshLines()
{
    const FormulaInCan &inCan = m_formula.inCan();
    const int rows = m_loaded ? inCan.lineCount() : 0;
    m_lines->setRowCount(rows);
    const double round = m_connection ? m_connection->settings().advancedFormulaRound() : 0.0;
    for (int i = 0; i < rows; ++i) {
        const FormulaDb::ColorantLine &line = inCan.line(i);
        std::optional<FormulaDb::Colorant> colorant;
        // A colorant the lookup does not find, or no connection, leaves the line with its bare
        // code and an empty colour cell.
        if (m_connection)
            colorant = m_connection->colorant(line.colorantId);
        auto *code = new QTableWidgetItem(colorant && !colorant->description.isEmpty()
                                              ? line.code + QStringLiteral("  ") + colorant->description
                                              : line.code);
        auto *swatch = new QTableWidgetItem;
        if (colorant)
            swatch->setBackground(FormulaDb::toQColor(colorant->color));
        auto *quantity = new QTableWidgetItem(
            QuantityText::format(QuantityText::lineQuantity(line, m_componentsUnit), m_componentsUnit, round, m_maxFractions));
        quantity->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // setItem() hands the item to the table, which deletes the one it replaces, so the old
        // items need no clean-up here.
        m_lines->setItem(i, 0, code);
        m_lines->setItem(i, 1, swatch);
        m_lines->setItem(i, 2, quantity);
    }
    m_lines->verticalHeader()->setDefaultSectionSize(m_touch ? 44 : fontMetrics().height() + 8);
}
