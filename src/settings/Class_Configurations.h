#pragma once

#include "settings/Class_Configuration.h"

#include <QList>
#include <QString>

// The station's named configurations, kept in ZOR_Configurations.INI in the application-data
// folder. Configuration 1 uses ZOR_Config.Ini and the ordinary custom folder; configuration n
// uses "ZOR_Config.Ini_n" beside it and, when each configuration has its own custom database,
// "Custom_n" beside the custom folder. Positions are 1-based.
class Class_Configurations
{
public:
    // More would not fit the selector; a damaged count is cut down to it.
    static constexpr int MaxCount = 50;

    // How many configurations a list file holds: its count when that is one the station
    // could have written, else (damage) as many as its configuration sections reach.
    static int countIn(const class IniDocument &doc);

    void setFolders(const QString &appDataPath, const QString &mainPath);
    QString fileName() const;

    bool Add(const Class_Configuration &configuration);
    Class_Configuration Item(int position) const; // an empty one outside 1..Count
    int Count() const { return int(m_list.size()); }
    bool Remove(int position);
    void Remove_All() { m_list.clear(); }

    // A missing file gives one configuration. A damaged one is read as far as it makes
    // sense: a count that is not a number gives 1, missing names their default.
    void LoadFromINI();
    // Written whole; on failure the old file stays and error says why.
    bool SaveOnINI(QString *error = nullptr) const;

    // The configuration the last click chose (also by a right click for the pop-up menu).
    qint32 IndexSelected = 1;
    bool bSettings = true;
    bool bCustom = false;

    // Off (the default): the file keeps 1 as the chosen configuration and every start is on
    // configuration 1, as shops expect. On ("StartOnLastUsed" in the file's [General]
    // section, for a shop that asks for it): the file keeps the configuration in use and the
    // next start comes back on it.
    bool StartOnLastUsed = false;

    // The configuration whose settings are in use. Kept apart from IndexSelected so that a
    // right click for the menu never makes the selector name a configuration that is not
    // the one running.
    int active() const { return m_active; }
    void setActive(int position);

    QString settingsFile(int position) const;
    // With bCustom off every configuration shares the ordinary custom folder.
    QString customFolder(int position) const;
    QString ordinarySettingsFile() const;
    QString ordinaryCustomFolder() const;

    enum class NameCheck { Ok, Empty, Used };
    // Names are compared trimmed and without case; exceptPosition is the one being renamed.
    NameCheck checkName(const QString &name, int exceptPosition = 0) const;
    // One line of text: line breaks would break the file's layout.
    static QString cleanName(const QString &name);

    // Appends a configuration named name with Index Count + 1 and saves the list.
    bool addNamed(const QString &name, QString *error = nullptr);
    bool rename(int position, const QString &name, QString *error = nullptr);
    // Only the last configuration, never the first and never the one in use.
    bool canRemove(int position) const;
    // Removes the last configuration (when canRemove allows it) and saves the list; its files
    // stay on disk, so a configuration added later under the same number finds them again.
    bool removeLast(QString *error = nullptr);

    // Creates what a configuration's first selection needs: its settings file as a copy of
    // configuration 1's, and in custom mode its custom folder as a copy of the ordinary one.
    // False when a copy fails (error names the file or folder that could not be made);
    // nothing of another configuration is touched.
    bool prepareFiles(int position, QString *error = nullptr) const;

private:
    QList<Class_Configuration> m_list;
    QString m_appDataPath;
    QString m_mainPath;
    int m_active = 1;
};
