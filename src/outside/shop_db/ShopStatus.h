#pragma once

#include <QObject>
#include <QString>

#include <atomic>

// Whether the shop database answered the last time a store asked it. The status bar shows it;
// stores report each success and failure of a connection.
class ShopStatus : public QObject
{
    Q_OBJECT
public:
    static ShopStatus &instance();

    bool away() const { return m_away; }
    QString reason() const { return m_reason; }
    // Counts the times the server went away, so that a notice can be given once per absence.
    int absences() const { return m_absences; }
    void reportReached();
    void reportAway(const QString &reason);

    // The server took a call past its bound (ShopCall): until a probe hears it again, calls
    // fail at once instead of waiting for the bound each. Any thread may report it.
    static void reportStalled() { s_stalled.store(true); }
    static bool stalled() { return s_stalled.load(); }
    // The probe heard the server: calls try it again.
    static void clearStall() { s_stalled.store(false); }

Q_SIGNALS:
    void changed(bool away);

private:
    bool m_away = false;
    int m_absences = 0;
    QString m_reason;
    static inline std::atomic<bool> s_stalled{false};
};
