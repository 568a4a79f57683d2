#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Watches one file, or every file of one folder, for files other programs drop there.
//
// Change notifications (inotify through QFileSystemWatcher) make it react at once; the
// polling interval stays as the fallback for folders whose changes are never announced
// (network shares). A file is reported only once it is complete: its size and times have
// stayed the same for the settle time, so a file still being written is never handed over
// half-written (a writer that renames a finished file into place is reported after one
// settle time). Each version of a file is reported once; a file that is removed and comes
// again, or is replaced, is reported again.
//
// Interval 0 or disabled: no events at all. Enabling looks at once (from the event loop)
// for files that arrived while it was off.
class ZOR_FileEvent : public QObject
{
    Q_OBJECT
public:
    // Kinds of FileEvent.
    enum Kind { NewFile = 0, ChangedFile = 1 };

    explicit ZOR_FileEvent(QObject *parent = nullptr);
    ~ZOR_FileEvent() override;

    // A file to watch. Its folder need not exist yet.
    void setFile(const QString &path);
    // A folder whose files are all watched.
    void setFolder(const QString &folder);
    // The watched file, or the folder (with a trailing "/") when a whole folder is watched.
    QString path() const;
    QString folder() const { return m_folder; }
    bool watchesFolder() const { return m_fileName.isEmpty(); }

    // Polling interval in milliseconds; 0 switches the watcher off.
    void setInterval(int milliseconds);
    int interval() const { return m_interval; }
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    bool isActive() const { return m_enabled && m_interval > 0 && !m_folder.isEmpty(); }

    // How long a file must stay unchanged before it counts as complete.
    void setSettleTime(int milliseconds) { m_settleMs = milliseconds; }
    int settleTime() const { return m_settleMs; }

    // Looks now instead of waiting for a notification or the next poll.
    void checkNow();

Q_SIGNALS:
    // One complete file (full path); kind 0 when it is new, 1 when it replaced a version
    // that was already reported.
    void FileEvent(int kind, const QString &path);
    // The names (without folder) of the complete files found by one look, after their
    // FileEvent signals.
    void NewFiles(const QStringList &names);

private:
    struct Snapshot
    {
        qint64 inode = -1;
        qint64 size = -1;
        qint64 mtimeNs = 0;
        qint64 ctimeNs = 0;
        bool operator==(const Snapshot &) const = default;
    };
    struct Entry
    {
        Snapshot seen;            // as last looked at
        qint64 seenSince = 0;     // tick when it was first seen like that
        Snapshot reported;        // the version last handed over
        bool hasReported = false;
    };
    static bool snapshot(const QString &path, Snapshot &out);
    void rearm();
    void disarm();
    void look();
    void scheduleSettle(qint64 inMs);
    QStringList candidates() const;
    QString fullPath(const QString &name) const;

    QString m_folder; // with a trailing "/"
    QString m_fileName; // empty: the whole folder
    int m_interval = 0;
    int m_settleMs = 20;
    bool m_enabled = false;
    bool m_looking = false;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_settle = nullptr;
    QElapsedTimer m_clock;
    QHash<QString, Entry> m_entries;
};
