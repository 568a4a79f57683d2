/*
 * Collects the colorant lines of one dose and leaves the pouring to a hook set by the owning
 * machine. Add completes each line through the lookup hook and renews the total; Dose drops the
 * previous report before it calls the doser, so old cans never mix with new ones.
 */
#include "outside/driver/DriverFormula.h"

namespace {
const DriverFormulaItem kNoItem;
} // namespace

void DriverFormula::Clear()
{
    const DriverUnit componentsUnit = cComponentsUnit;
    const DriverUnit baseUnit = cBaseUnit;
    // Assigning a fresh formula below would drop both hooks, and Dose would then answer false, so
    // they are moved out first and put back afterwards.
    auto doser = std::move(m_doser);
    auto lookup = std::move(m_lookup);
    *this = DriverFormula();
    cComponentsUnit = componentsUnit;
    cBaseUnit = baseUnit;
    m_doser = std::move(doser);
    m_lookup = std::move(lookup);
}

void DriverFormula::Add(const QString &code, double cc)
{
    DriverFormulaItem item;
    item.QuantityCC = cc;
    if (m_lookup)
        item.cComponent = m_lookup(code);
    if (item.cComponent.Code.isEmpty())
        item.cComponent.Code = code.trimmed();
    m_items.append(item);
    UpdateTotal();
}

void DriverFormula::UpdateTotal()
{
    m_totalCC = 0.0;
    for (const DriverFormulaItem &item : m_items) {
        // Zero and negative amounts stay in the list but do not lower the total: 5, -2 and 3 give
        // 8.
        if (item.QuantityCC > 0)
            m_totalCC += item.QuantityCC;
    }
}

const DriverFormulaItem &DriverFormula::Item(int line) const
{
    return line >= 1 && line <= m_items.size() ? m_items[line - 1] : kNoItem;
}

bool DriverFormula::Dose()
{
    m_report.clear();
    if (!m_doser)
        return false;
    return m_doser(*this);
}
