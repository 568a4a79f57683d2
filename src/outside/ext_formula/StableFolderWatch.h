#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

class QFileSystemWatcher;
class QTimer;

// Watches a folder (or one file name in it) and hands over the files that are complete.
// The file system's change events make it react at once; the polling interval stays as the
// fallback for folders whose events never arrive (network shares). A file counts as
// complete when its size and time stayed the same between two looks at least
// SettleMs apart, so that a file still being written is never handed over half-read.
class StableFolderWatch : public QObject
{
    Q_OBJECT
public:
    explicit StableFolderWatch(QObject *parent = nullptr);

    // onlyName empty: every file of the folder.
    void setPath(const QString &folder, const QString &onlyName = {});
    QString folder() const { return m_folder; }
    QString onlyName() const { return m_onlyName; }
    void setInterval(int ms);
    int interval() const { return m_interval; }
    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    // Looks now; emits filesReady with the complete files (names, oldest first).
    void scan();
    // Files handed over that the consumer could not take now: offered again at the next look.
    void release(const QStringList &names);

    static constexpr int SettleMs = 150;

Q_SIGNALS:
    void filesReady(const QStringList &names);

private:
    void arm();
    void scheduleScan(int ms);

    struct Seen
    {
        qint64 size = -1;
        qint64 modified = 0;
        qint64 since = 0;
    };
    QString m_folder;
    QString m_onlyName;
    int m_interval = 0;
    bool m_enabled = false;
    bool m_scanning = false;
    QHash<QString, Seen> m_seen;
    QHash<QString, Seen> m_handed;
    QFileSystemWatcher *m_watcher = nullptr;
    QTimer *m_poll = nullptr;
    QTimer *m_soon = nullptr;
};
