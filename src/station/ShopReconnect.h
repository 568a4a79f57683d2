#pragma once

#include <QObject>
#include <QPointer>

#include <atomic>

class Application;
class QThread;
class QTimer;

// Keeps a shop station's tie to the server while it runs: every few seconds, while the server
// is away or dispenses wait in Pending/, a probe on a thread of its own asks the server (the
// window thread never waits for an absent one); when it answers, what waited is delivered and
// the log says how many. It also reopens the shared connections a server restart closed, and
// logs the start and the end of each absence of the server.
class ShopReconnect : public QObject
{
    Q_OBJECT
public:
    explicit ShopReconnect(Application &app, QObject *parent = nullptr);
    ~ShopReconnect() override;

    // Starts the timer (its rounds do nothing on a station without the shop database).
    void start();
    // One round of the timer, with the probe on the calling thread: what a test or a caller
    // that may wait uses. True when the server answered.
    bool checkNow();
    // What the timer does while something waits: the probe on a thread of its own, then,
    // back on this thread, the delivery when the server answered.
    void probeInBackground();
    // Delivers the dispenses that wait in Pending/ (the server answered); answers how many.
    int deliverPending();

    static constexpr int IntervalMs = 5000;

Q_SIGNALS:
    void delivered(int count);

private:
    bool somethingWaits() const;
    void tick();
    void answered(bool ok);

    Application &m_app;
    QTimer *m_timer = nullptr;
    QPointer<QThread> m_probe;
    std::atomic<bool> m_probing{false};
};
