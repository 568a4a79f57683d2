#include "export/ExportChoices.h"

ExportChoices::ExportChoices(const ExportFacts &facts)
    : m_facts(facts)
{
    const bool standard = facts.hasStandardDatabase;
    m_enabled = {standard,
                 !standard && facts.customDataExists,
                 !standard && facts.customPricesExists,
                 true,
                 true,
                 facts.machineSettingsHasContent,
                 facts.calibrationHasContent,
                 facts.localDataHasContent,
                 facts.reportHasContent,
                 facts.qbxShown};
    // With a standard database the box follows box 0, which starts unchecked.
    m_excludeEnabled = !standard && facts.advancedSearchExportable;
    if (standard)
        updateDependencies();
}

void ExportChoices::updateDependencies()
{
    if (!m_facts.hasStandardDatabase)
        return;
    if (m_checked[0]) {
        m_enabled[1] = m_facts.customDataExists;
        m_enabled[2] = m_facts.customPricesExists;
        m_excludeEnabled = m_facts.advancedSearchExportable;
    } else {
        m_checked[1] = m_checked[2] = false;
        m_enabled[1] = m_enabled[2] = false;
        m_excludeEnabled = false;
    }
}

void ExportChoices::setChecked(int box, bool on)
{
    if (box < 0 || box >= Count || !m_enabled[box])
        return;
    m_checked[box] = on;
    updateDependencies();
    m_preset = Custom;
}

void ExportChoices::setExcludeChecked(bool on)
{
    if (!m_excludeEnabled)
        return;
    m_excludeChecked = on;
    m_preset = Custom;
}

void ExportChoices::applyPreset(int preset)
{
    if (preset == CompleteForOtherDispensers || preset == CompleteBackup) {
        for (int box = 0; box < Count; ++box) {
            if (m_enabled[box] && visible(box))
                m_checked[box] = true;
            // Boxes 1 and 2 open up once box 0 is checked.
            if (box == 0)
                updateDependencies();
        }
        if (m_excludeEnabled)
            m_excludeChecked = true;
        if (preset == CompleteForOtherDispensers)
            m_checked[7] = m_checked[8] = false;
    }
    m_preset = preset;
}

bool ExportChoices::canBuild(const QString &fileName, const QString &path) const
{
    bool any = false;
    for (bool on : m_checked)
        any = any || on;
    return any && !fileName.trimmed().isEmpty() && !path.trimmed().isEmpty();
}
