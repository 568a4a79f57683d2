/*
 * Keeps the check marks and enabled flags of the export window consistent while the operator
 * clicks or picks a preset. The facts fix what can be enabled at all; with a standard database,
 * its own box then opens or closes the custom boxes and the advanced search. Clicks and presets
 * both go through updateDependencies() for this, and both record which preset the marks stand for.
 */
#include "export/ExportChoices.h"

ExportChoices::ExportChoices(const ExportFacts &facts)
    : m_facts(facts)
{
    const bool standard = facts.hasStandardDatabase;
    // The values follow the order of ExportBox, so a new section needs its place in both.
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
    // With a standard database the advanced-search box follows the standard database's box,
    // which starts unchecked.
    m_advancedSearchEnabled = !standard && facts.advancedSearchExportable;
    if (standard)
        updateDependencies();
}

void ExportChoices::updateDependencies()
{
    // Without a standard database the flags set by the constructor stay as they are.
    if (!m_facts.hasStandardDatabase)
        return;
    if (m_checked[ExportBox::StandardDatabase]) {
        m_enabled[ExportBox::CustomDatabase] = m_facts.customDataExists;
        m_enabled[ExportBox::CustomPrices] = m_facts.customPricesExists;
        m_advancedSearchEnabled = m_facts.advancedSearchExportable;
    } else {
        // The marks go as well as the enabled flags, because sections() hands out the marks
        // without looking at what is enabled.
        m_checked[ExportBox::CustomDatabase] = m_checked[ExportBox::CustomPrices] = false;
        m_enabled[ExportBox::CustomDatabase] = m_enabled[ExportBox::CustomPrices] = false;
        m_advancedSearchEnabled = false;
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

void ExportChoices::setAdvancedSearchIncluded(bool on)
{
    if (!m_advancedSearchEnabled)
        return;
    m_advancedSearchIncluded = on;
    m_preset = Custom;
}

void ExportChoices::applyPreset(int preset)
{
    if (preset == CompleteForOtherDispensers || preset == CompleteBackup) {
        // Runs upwards from box 0 so that checking StandardDatabase enables boxes 1 and 2 before
        // the loop reaches them. Marks are only added here: one the operator set earlier stays.
        for (int box = 0; box < Count; ++box) {
            if (m_enabled[box] && visible(box))
                m_checked[box] = true;
            // The custom boxes open up once the standard database is checked.
            if (box == ExportBox::StandardDatabase)
                updateDependencies();
        }
        if (m_advancedSearchEnabled)
            m_advancedSearchIncluded = true;
        if (preset == CompleteForOtherDispensers)
            m_checked[ExportBox::MachineLocalData] = m_checked[ExportBox::Reports] = false;
    }
    // Set last and with the marks written directly, since setChecked() would put the preset back
    // to Custom.
    m_preset = preset;
}

bool ExportChoices::canBuild(const QString &fileName, const QString &path) const
{
    // The advanced search does not count as a section, so it cannot be built alone.
    bool any = false;
    for (bool on : m_checked)
        any = any || on;
    return any && !fileName.trimmed().isEmpty() && !path.trimmed().isEmpty();
}
