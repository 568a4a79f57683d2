#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;
class QTimer;

// Watches one file, or every file of one folder, for files other programs drop there, and
// hands over a file only once its writer is done with it.
//
// The kernel says when a writer is done (inotify): a file renamed into the folder is complete
// at once; a file written in place is complete when its writer closed it and left it alone
// for the settle time (a writer may close and open again); a file still open for writing is
// never handed over, however long the writer pauses. Where no such word comes (a network
// share, a file that was there before the watch began) a file is complete once its size and
// times stayed the same for the settle time. An empty file is never complete. The polling
// interval stays as the fallback for folders whose changes are never announced.
//
// Each version of a file is reported once; a file that is removed and comes again, or is
// replaced, is reported again, and so is one its consumer hands back with offerAgain().
//
// Interval 0: off, no events. Disabled: no events, but what the kernel says about the folder
// is still noted, so that enabling hands over at once what arrived complete meanwhile.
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
    // A folder whose files are all watched (hidden names left alone: writers build their
    // files under such names and rename them into place).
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

    // How long a file closed by its writer (or, without the kernel's word, a file that does
    // not change) must stay alone before it counts as complete; the polling interval unless set.
    void setSettleTime(int milliseconds) { m_settleMs = milliseconds; }
    int settleTime() const { return m_settleMs >= 0 ? m_settleMs : m_interval; }

    // Looks now instead of waiting for a notification or the next poll.
    void checkNow();
    // Files reported that their consumer could not take now: reported again at the next look.
    void offerAgain(const QStringList &names);

Q_SIGNALS:
    // One complete file (full path); kind 0 when it is new, 1 when it replaced a version
    // that was already reported.
    void FileEvent(int kind, const QString &path);
    // The names (without folder) of the complete files found by one look, oldest first,
    // after their FileEvent signals.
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
    // What the kernel last said about a file.
    enum class Word { None, Writing, Closed, MovedIn };
    struct Entry
    {
        Snapshot seen;        // as last looked at
        qint64 seenSince = 0; // tick when it was first seen like that
        Word word = Word::None;
        qint64 wordAt = 0;    // tick of the word
        Snapshot reported;    // the version last handed over
        bool hasReported = false;
    };
    static bool snapshot(const QString &path, Snapshot &out);
    void rearm();
    void disarm();
    void openKernelWatch();
    void closeKernelWatch();
    void readKernelEvents();
    void kernelSaid(const QString &name, Word word);
    void look();
    void scheduleLook(qint64 inMs);
    bool complete(const Entry &entry, const Snapshot &snap, qint64 now, qint64 &waitMs) const;
    QStringList candidates() const;
    QString fullPath(const QString &name) const;
    bool wanted(const QString &name) const;

    QString m_folder;   // with a trailing "/"
    QString m_fileName; // empty: the whole folder
    int m_interval = 0;
    int m_settleMs = -1;
    bool m_enabled = false;
    bool m_looking = false;
    int m_inotify = -1;
    int m_watch = -1;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_soon = nullptr;
    QElapsedTimer m_clock;
    QHash<QString, Entry> m_entries;
};
