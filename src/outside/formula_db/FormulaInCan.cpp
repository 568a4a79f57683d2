/*
 * Keeps the quantities of one can, with cc and grams side by side on each colorant line, while the
 * base is held in cc and turned into grams on demand. Selecting a can sets the base quantity but
 * does not touch the lines; scale() has to be called separately to bring them in proportion.
 */
#include "outside/formula_db/FormulaInCan.h"

void FormulaInCan::setBase(const FormulaDb::Base &base)
{
    m_base = base;
    m_hasBase = true;
}

void FormulaInCan::clearBase()
{
    m_base = {};
    m_hasBase = false;
}

void FormulaInCan::setCan(const FormulaDb::Can &can)
{
    m_can = can;
    m_hasCan = true;
    m_baseQuantityCc = can.baseQuantityCc;
}

void FormulaInCan::clearCan()
{
    // m_baseQuantityCc stays as it was, so baseQuantityCc() keeps the former can's value until it
    // is set again.
    m_can = {};
    m_hasCan = false;
}

double FormulaInCan::baseQuantityGrams() const
{
    const double sw = m_hasBase && m_base.specificWeight > 0.0 ? m_base.specificWeight : 1.0;
    return m_baseQuantityCc * sw;
}

void FormulaInCan::addLine(const FormulaDb::ColorantLine &line)
{
    m_lines.append(line);
}

void FormulaInCan::addColorant(const FormulaDb::Colorant &colorant, double cc)
{
    // A missing specific weight counts as 1.0, so 20 cc weigh 20 g; at 1.5 they weigh 30 g.
    const double sw = colorant.specificWeight > 0.0 ? colorant.specificWeight : 1.0;
    m_lines.append({colorant.id, colorant.code, cc, cc * sw});
}

bool FormulaInCan::setLine(int index, const FormulaDb::ColorantLine &line)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    m_lines[index] = line;
    return true;
}

bool FormulaInCan::removeLine(int index)
{
    if (index < 0 || index >= m_lines.size())
        return false;
    m_lines.removeAt(index);
    return true;
}

int FormulaInCan::indexOfColorant(qint32 colorantId) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).colorantId == colorantId)
            return i;
    return -1;
}

int FormulaInCan::indexOfCode(const QString &code) const
{
    for (int i = 0; i < m_lines.size(); ++i)
        if (m_lines.at(i).code == code)
            return i;
    return -1;
}

double FormulaInCan::totalCc() const
{
    double sum = 0.0;
    for (const FormulaDb::ColorantLine &l : m_lines)
        sum += l.cc;
    return sum;
}

double FormulaInCan::totalGrams() const
{
    double sum = 0.0;
    for (const FormulaDb::ColorantLine &l : m_lines)
        sum += l.grams;
    return sum;
}

void FormulaInCan::scale(double factor)
{
    // Cc and grams take the same factor, which keeps each line's weight per cc: 10 cc and 12 g
    // times 2.5 become 25 cc and 30 g.
    for (FormulaDb::ColorantLine &l : m_lines) {
        l.cc *= factor;
        l.grams *= factor;
    }
    for (FormulaDb::ColorantLine &l : m_secondLines) {
        l.cc *= factor;
        l.grams *= factor;
    }
}
