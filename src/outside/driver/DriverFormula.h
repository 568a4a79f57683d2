#pragma once

#include "outside/driver/DriverComponent.h"
#include "outside/driver/DriverReport.h"
#include "outside/driver/DriverUnit.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

struct DriverFormulaItem
{
    double QuantityCC = 0.0; // per can
    DriverComponent cComponent; // the machine's colorant of that code (code only when unknown)
};

// The formula the station hands over for one dose: header data, colorant lines per can
// and the number of cans. Dose pours it and leaves the per-can report in cReport.
class DriverFormula
{
public:
    // Header data; the machine keeps them for its log and labels.
    double CreationOADateTime = 0.0;
    QString BaseBarCode;
    QString Selection1;
    QString Selection2;
    QString BaseCode;
    qint32 BaseColor = 0xFFFFFF;
    double BasePesoSpec = 1.0;
    double BaseQuantityCC = 0.0;
    double PailCapacityCC = 0.0;
    QString PailDescription;
    int Pails = 1;
    QString Note;
    QStringList Names;
    // Names this dose for the machine's memory of it (recallDose); empty for none.
    QString DoseId;

    DriverUnit cComponentsUnit;
    DriverUnit cBaseUnit;

    // Empties the header, the lines and the report (units stay).
    void Clear();
    // One colorant line; cc is per can. The colorant data come from the machine's list.
    void Add(const QString &code, double cc);
    // Recomputes the totals after the lines changed.
    void UpdateTotal();

    int Count() const { return int(m_items.size()); }
    // Line 1..Count.
    const DriverFormulaItem &Item(int line) const;
    double TotalCC() const { return m_totalCC; }

    // Pours every can; true when every line the machine could dose was dosed completely.
    // Returns only when dosing is over (window events run meanwhile).
    bool Dose();
    const DriverReport &cReport() const { return m_report; }
    DriverReport &report() { return m_report; }

    // Set by the machine that owns the formula.
    void setDoser(std::function<bool(DriverFormula &)> doser) { m_doser = std::move(doser); }
    void setComponentLookup(std::function<DriverComponent(const QString &)> lookup) { m_lookup = std::move(lookup); }

private:
    QList<DriverFormulaItem> m_items;
    DriverReport m_report;
    double m_totalCC = 0.0;
    std::function<bool(DriverFormula &)> m_doser;
    std::function<DriverComponent(const QString &)> m_lookup;
};
