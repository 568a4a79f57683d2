#pragma once

#include "outside/shop_db/ShopDbSettings.h"

#include <QHash>
#include <QMutex>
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

    // Whether another station (another machine or data folder) holds the station's name: the
    // holder's identity, empty when the name is the station's own. Told once per connection.
    void reportStationName(const ShopDbSettings &station, const QString &heldBy);
    QString nameHeldBy(const ShopDbSettings &station) const;
    // The name in the station's local job numbers (made while the server is away): its name,
    // with a mark of its own identity while another station holds the name, so that the two
    // never give the same number.
    QString localName(const ShopDbSettings &station) const;

    // The server took a call past its bound (ShopCall): until a probe hears it again, calls
    // fail at once instead of waiting for the bound each. Any thread may report it.
    static void reportStalled() { s_stalled.store(true); }
    static bool stalled() { return s_stalled.load(); }
    // The probe heard the server: calls try it again.
    static void clearStall() { s_stalled.store(false); }

Q_SIGNALS:
    void changed(bool away);
    // Another station holds this station's name (heldBy is that one's machine and folder).
    void stationNameTaken(const QString &station, const QString &heldBy);

private:
    bool m_away = false;
    int m_absences = 0;
    QString m_reason;
    mutable QMutex m_namesMutex;
    QHash<QString, QString> m_nameHeldBy; // by identity
    static inline std::atomic<bool> s_stalled{false};
};
