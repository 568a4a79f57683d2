#pragma once

#include "outside/formula_db/FormulaDbTypes.h"

#include <QList>

// A formula in one can: the base, the can and the colorant lines with their quantities for
// that can. Quantities follow the formula when it selects another can or changes its
// adjustment; lines added or changed here are kept through those changes in proportion.
class FormulaInCan
{
public:
    bool hasBase() const { return m_hasBase; }
    const FormulaDb::Base &base() const { return m_base; }
    void setBase(const FormulaDb::Base &base);
    void clearBase();

    bool hasCan() const { return m_hasCan; }
    const FormulaDb::Can &can() const { return m_can; }
    // Base quantity of the can (the formula's reference quantity while no can is chosen).
    double baseQuantityCc() const { return m_baseQuantityCc; }
    double baseQuantityGrams() const;

    const QList<FormulaDb::ColorantLine> &lines() const { return m_lines; }
    int lineCount() const { return int(m_lines.size()); }
    // 0-based.
    const FormulaDb::ColorantLine &line(int index) const { return m_lines.at(index); }
    void addLine(const FormulaDb::ColorantLine &line);
    // Adds cc of the colorant as a new line, grams from its specific weight.
    void addColorant(const FormulaDb::Colorant &colorant, double cc);
    bool setLine(int index, const FormulaDb::ColorantLine &line);
    bool removeLine(int index);
    void clearLines() { m_lines.clear(); }
    // Index of the first line of that colorant; -1 when none.
    int indexOfColorant(qint32 colorantId) const;
    int indexOfCode(const QString &code) const;
    double totalCc() const;
    double totalGrams() const;

    // The second colorant list, dosed with a base that carries a second code.
    const QList<FormulaDb::ColorantLine> &secondLines() const { return m_secondLines; }
    void setSecondLines(const QList<FormulaDb::ColorantLine> &lines) { m_secondLines = lines; }

    // The number the dispense rules query carries after the selection ids: the can id, so that
    // rules can depend on the can size (0 without a can).
    qint32 extraNumber() const { return m_hasCan ? m_can.id : 0; }

private:
    friend class Formula;
    void setCan(const FormulaDb::Can &can);
    void clearCan();
    void scale(double factor);

    bool m_hasBase = false;
    FormulaDb::Base m_base;
    bool m_hasCan = false;
    FormulaDb::Can m_can;
    double m_baseQuantityCc = 0.0;
    QList<FormulaDb::ColorantLine> m_lines;
    QList<FormulaDb::ColorantLine> m_secondLines;
};
