#pragma once

#include <atomic>
#include <thread>

// A loopback TCP proxy in front of a server, on a thread of its own: it forwards every byte
// until stall(), and from then on forwards nothing while every connection stays open, as a
// network that silently drops packets does (the client's kernel still sees its own end alive).
class StallingProxy
{
public:
    explicit StallingProxy(int serverPort);
    ~StallingProxy();
    StallingProxy(const StallingProxy &) = delete;
    StallingProxy &operator=(const StallingProxy &) = delete;

    int port() const { return m_port; }
    void stall() { m_stalled = true; }
    void resume() { m_stalled = false; }

private:
    void run();

    int m_serverPort = 0;
    int m_listener = -1;
    int m_port = 0;
    std::atomic<bool> m_stalled{false};
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
