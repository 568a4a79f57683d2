#pragma once

#include <QString>

#include <array>

class IniDocument;

// Commands of the function keys F1 to F12. Each key holds a command number 1..14; the
// numbers are what the shortcut dialog shows as list position + 1 and what the main
// window acts on.
//
// Kept in the settings file as section [Shortcut], one key per function key:
//   [Shortcut]
//   F1=1
//   F2=2
//   ...
//   F12=12
// A missing key reads as that key's default; a value that is not a command number keeps
// the command the key had before. No other keys of the file are touched.
class ShortcutTable
{
public:
    enum Command : qint16 {
        ShowHelp = 1,
        DispenseFormula = 2,
        SelectFormulaTab = 3,
        ManageReport = 4,
        PrintLabel = 5,
        ManualFormula = 6,
        Login = 7,
        ShowCanisters = 8,
        ManageLog = 9,
        CloseMixora = 10,
        PurgeAll = 11,
        CapMaintenance = 12,
        SelectQueueTab = 13,
        None = 14,
    };
    static constexpr int KeyCount = 12;
    static constexpr int CommandCount = 14;

    ShortcutTable();

    // Command number of function key 1..12; None for any other key.
    qint16 command(int key) const;
    // False (and nothing changes) for a key outside 1..12 or a number outside 1..14.
    bool setCommand(int key, qint16 command);

    // Key k runs command k: every key has its own command, which the dialog requires.
    void resetToDefaults();
    static qint16 defaultCommand(int key);

    // The file the table belongs to; load() and save() without a path use it.
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &path) { m_fileName = path; }

    // Remember the path and read the table from it; false when the file exists but
    // cannot be read (the table is unchanged then). A missing file gives the defaults.
    bool load(const QString &path);
    bool load();
    // Rewrites only the table's own keys; a failed write leaves the old file intact.
    bool save(const QString &path, QString *error = nullptr);
    bool save(QString *error = nullptr);

    // For callers that already hold the file in memory.
    void readFrom(const IniDocument &doc);
    void writeTo(IniDocument &doc) const;

    // Names for the dialog: "F1".."F12", and the command's text id and English text.
    static QString keyName(int key);
    static qint32 commandTextId(qint16 command);
    static QString commandDefaultText(qint16 command);

    static QString sectionName();

    bool operator==(const ShortcutTable &other) const { return m_commands == other.m_commands; }

private:
    std::array<qint16, KeyCount> m_commands{};
    QString m_fileName;
};
