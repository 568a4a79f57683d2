#pragma once

#include <QString>

// The station's activity log: one file per day in the driver's Log/ folder
// ("2026-12-14.log"), one line per entry, only ever appended to.
// Line: "yyyy-MM-dd HH:mm:ss.zzz<TAB>source<TAB>event<TAB>text<TAB>detail"; tabs and
// line breaks inside a field are written as "\t" and "\n", a backslash as "\\".
class ActivityLog
{
public:
    void setFolder(const QString &folder) { m_folder = folder; }
    QString folder() const { return m_folder; }

    bool append(const QString &source, const QString &event, const QString &text,
                const QString &detail, QString *error = nullptr) const;

    // The file that entries written now go to.
    QString currentFile() const;

    static QString escapeField(const QString &field);

private:
    QString m_folder;
};
