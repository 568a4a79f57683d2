#pragma once

#include "outside/driver/DriverComponent.h"

#include <QList>
#include <QString>

#include <functional>

// The machine's colorant list, kept in Settings/Components.ini. Positions are 1-based;
// codes compare without case. The station keeps it equal to the formula database's list.
class DriverComponents
{
public:
    int Count() const { return int(m_items.size()); }
    // Position 1..Count; outside that range a blank component (never stored).
    DriverComponent &Item(int position);
    const DriverComponent &Item(int position) const;
    // By code; a blank component when the code is unknown (check ExistKey first).
    DriverComponent &Item(const QString &code);
    const DriverComponent *find(const QString &code) const;

    bool ExistKey(const QString &code) const;
    // Position of the first colorant with this id, 0 when none.
    int ExistID(qint32 id) const;
    // Position of the code, 0 when unknown.
    int positionOf(const QString &code) const;

    // Appends a colorant; false (and nothing changes) when the code is empty or known.
    bool Add(const QString &code, double specificWeight);
    // Renames the colorant at the position; tanks holding the old code follow it.
    // False when the position is out of range or the new code is empty or taken.
    bool ChangeCode(int position, const QString &newCode);
    // Removes the colorant; tanks holding it are left without colorant.
    bool Remove(int position);
    void clear() { m_items.clear(); }

    // Persistence in the file set by setFileName.
    bool saveData(QString *error = nullptr) const;
    bool LoadData(QString *error = nullptr);
    void setFileName(const QString &path) { m_fileName = path; }
    QString fileName() const { return m_fileName; }

    // Called with (old code, new code) on a rename and (old code, "") on a removal, so
    // that the tanks keep pointing at the right colorant.
    void setCodeChangedHandler(std::function<void(const QString &, const QString &)> handler)
    {
        m_codeChanged = std::move(handler);
    }

private:
    QList<DriverComponent> m_items;
    QString m_fileName;
    std::function<void(const QString &, const QString &)> m_codeChanged;
    DriverComponent m_blank;
};
