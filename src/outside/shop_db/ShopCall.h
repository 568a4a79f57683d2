#pragma once

#include <QString>

class QSqlDatabase;

// A bound on the time a thread may spend talking to the shop database. A server that does not
// run at all (stopped, a machine that hangs) still has a kernel that acknowledges every packet,
// so neither TCP nor the server's own timeouts ever end a call to it: while a ShopCall lives,
// a watchdog cuts the sockets of the thread's shop connections once the bound has passed, and
// the call in progress fails at once instead of waiting for ever. The server is then taken as
// stalled: every later call fails at once, without trying, until a probe hears it again
// (ShopStatus), so that an absence costs the station one bound and not one per call.
//
// Calls nest: the outermost one sets the deadline.
class ShopCall
{
public:
    // A call that is not on the shop database (a store on the station's own files) bounds
    // nothing: what it waits for is no server's doing.
    explicit ShopCall(bool onShop = true);
    ~ShopCall();
    ShopCall(const ShopCall &) = delete;
    ShopCall &operator=(const ShopCall &) = delete;

    // Whether the watchdog cut this call.
    bool cut() const;
    // What to tell of a statement of this call that failed: when the watchdog cut it or the
    // server is taken as stalled, that the server gave no answer (and the status bar says it
    // is away) rather than the words of a broken socket; otherwise the error itself.
    QString failureText(const QString &error) const;
    // "The shop database gave no answer within ... s".
    static QString noAnswerText();

    // The bound of every shop call, in milliseconds: 2500, or MIXORA_SHOP_CALL_BOUND_MS (a seam
    // for tests, which keep their waits short).
    static int boundMs();
    // The libpq options that bound what libpq and the server can bound themselves: a dead peer
    // (keepalives, tcp_user_timeout), a lock held elsewhere (lock_timeout), a slow statement
    // (statement_timeout), a connection that is never accepted (connect_timeout).
    static QString connectOptions();
    // A shop connection of the calling thread, which the watchdog cuts with the thread's calls
    // (a connection opened inside a call joins it at once).
    static void watch(const QSqlDatabase &db);
    // Whether the server closed that connection (a restart): looked at without a word to the
    // server and without taking what it sent (notifications stay for their reader).
    static bool closedByServer(const QSqlDatabase &db);

private:
    bool m_active = true;
};
