/*
 * Keeps a combo box of bases in step with m_bases, the list it was filled from. load(), clear()
 * and the check box all go through fill(), which takes the product's bases or every base and
 * restores a choice by id without a signal. baseChosen comes only from onActivated(), reached when
 * the operator picks an entry or the owner calls chooseBase().
 */
#include "outside/formula_db/ui/ZOR_BaseSel.h"

#include "outside/formula_db/Formula.h"
#include "outside/formula_db/FormulaDbConnection.h"
#include "outside/messages/Translate.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace {
constexpr int BaseTouchHeight = 48;

QString baseText(const FormulaDb::Base &base)
{
    return base.description.isEmpty() ? base.code : base.code + QStringLiteral(" - ") + base.description;
}
} // namespace

ZOR_BaseSel::ZOR_BaseSel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("ZOR_BaseSel1"));
    Cbo_Base = new QComboBox(this);
    Cbo_Base->setObjectName(QStringLiteral("Cbo_Base"));
    Cbo_Base->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    Cbo_Base->setMinimumContentsLength(24);
    Lbl_Base = new QLabel(Translate(63, QStringLiteral("Base")), this);
    Lbl_Base->setObjectName(QStringLiteral("Lbl_Base"));
    Lbl_Base->setBuddy(Cbo_Base);
    Opt_All = new QCheckBox(QStringLiteral("Include all"), this);
    Opt_All->setObjectName(QStringLiteral("Opt_All"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Lbl_Base);
    layout->addWidget(Cbo_Base, 1);
    layout->addWidget(Opt_All);
    connect(Cbo_Base, &QComboBox::activated, this, &ZOR_BaseSel::onActivated);
    // The id is read before fill() empties the list, so the chosen base stays selected if the new
    // list also has it.
    connect(Opt_All, &QCheckBox::toggled, this, [this] { fill(chosenBase().id); });
}

void ZOR_BaseSel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        Lbl_Base->setText(Translate(63, QStringLiteral("Base")));
}

void ZOR_BaseSel::setConnection(const FormulaDbConnection *connection)
{
    m_connection = connection;
}

// The check box is silenced because its toggled signal would fill the list for the base chosen
// before; the one fill() below uses the formula's own base. Product 0 ticks the box.
void ZOR_BaseSel::load(const Formula &formula)
{
    m_productId = formula.productId();
    const QSignalBlocker quiet(Opt_All);
    Opt_All->setChecked(m_productId == 0);
    fill(formula.inCan().hasBase() ? formula.inCan().base().id : 0);
}

void ZOR_BaseSel::clear(bool all)
{
    m_productId = 0;
    const QSignalBlocker quiet(Opt_All);
    Opt_All->setChecked(all);
    fill(0);
}

void ZOR_BaseSel::setAllCaption(const QString &caption)
{
    Opt_All->setText(caption);
}

void ZOR_BaseSel::setTouchScreen(bool on)
{
    for (QWidget *w : {static_cast<QWidget *>(Cbo_Base), static_cast<QWidget *>(Opt_All)})
        w->setMinimumHeight(on ? BaseTouchHeight : 0);
}

int ZOR_BaseSel::chosenPosition() const
{
    return Cbo_Base->currentIndex() >= 0 ? Cbo_Base->currentIndex() + 1 : 0;
}

FormulaDb::Base ZOR_BaseSel::chosenBase() const
{
    const int index = Cbo_Base->currentIndex();
    return index >= 0 && index < m_bases.size() ? m_bases.at(index) : FormulaDb::Base{};
}

bool ZOR_BaseSel::chooseBase(qint32 baseId)
{
    for (int i = 0; i < m_bases.size(); ++i)
        if (m_bases.at(i).id == baseId) {
            // setCurrentIndex() does not raise activated, so onActivated() is called by hand to
            // send baseChosen.
            Cbo_Base->setCurrentIndex(i);
            onActivated(i);
            return true;
        }
    return false;
}

// Entry i of the combo box must stay m_bases[i], as chosenBase() and onActivated() index by it. An
// id that is not listed leaves select at -1, nothing chosen.
void ZOR_BaseSel::fill(qint32 selectId)
{
    m_bases.clear();
    if (m_connection)
        m_bases = Opt_All->isChecked() || m_productId == 0 ? m_connection->bases()
                                                           : m_connection->basesOfProduct(m_productId);
    const QSignalBlocker quiet(Cbo_Base);
    Cbo_Base->clear();
    int select = -1;
    for (int i = 0; i < m_bases.size(); ++i) {
        Cbo_Base->addItem(baseText(m_bases.at(i)));
        if (m_bases.at(i).id == selectId)
            select = i;
    }
    Cbo_Base->setCurrentIndex(select);
}

// Index 0, the first entry, is reported as position 1, matching chosenPosition().
void ZOR_BaseSel::onActivated(int index)
{
    if (index < 0 || index >= m_bases.size())
        return;
    Q_EMIT baseChosen(index + 1, baseText(m_bases.at(index)));
}
