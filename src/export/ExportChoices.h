#pragma once

#include "export/ExportBox.h"

#include <QString>

#include <array>

// What the station holds that the export window's boxes depend on, read once as it opens.
struct ExportFacts
{
    bool hasStandardDatabase = false;
    // The custom files of the database in use (with a standard database, those of its folder).
    bool customDataExists = false;
    bool customPricesExists = false;
    bool advancedSearchExportable = false;
    bool machineSettingsHasContent = false; // the driver's Settings folder
    bool calibrationHasContent = false;     // CAL
    bool localDataHasContent = false;       // Local
    bool reportHasContent = false;          // the data folder's Report
    bool driverLogHasContent = false;       // Log, packed with the local data
    bool qbxShown = false;                  // QBX management on and its settings folder has content
};

// The ten section boxes, the "Include Advanced Search" box and the preset of the export
// window, with the rules that tie them together.
class ExportChoices
{
public:
    static constexpr int Count = ExportBox::Count;
    enum Preset { Custom = 0, CompleteForOtherDispensers = 1, CompleteBackup = 2 };

    explicit ExportChoices(const ExportFacts &facts);

    bool checked(int box) const { return m_checked[box]; }
    bool enabled(int box) const { return m_enabled[box]; }
    bool visible(int box) const { return box != ExportBox::Qbx || m_facts.qbxShown; }
    bool advancedSearchIncluded() const { return m_advancedSearchIncluded; }
    bool advancedSearchEnabled() const { return m_advancedSearchEnabled; }
    std::array<bool, Count> sections() const { return m_checked; }
    int preset() const { return m_preset; }
    const ExportFacts &facts() const { return m_facts; }

    // An operator's click: the preset goes back to "Custom exportation".
    void setChecked(int box, bool on);
    void setAdvancedSearchIncluded(bool on);
    void applyPreset(int preset);

    // "Build" needs a section and both names.
    bool canBuild(const QString &fileName, const QString &path) const;

private:
    void updateDependencies();

    ExportFacts m_facts;
    std::array<bool, Count> m_checked{};
    std::array<bool, Count> m_enabled{};
    bool m_advancedSearchIncluded = false;
    bool m_advancedSearchEnabled = false;
    int m_preset = Custom;
};
