/*
 * Relays TCP bytes between loopback clients and a local server from a single poll loop, which can
 * be frozen and released while it runs. The constructor opens the listener and starts the thread,
 * run() owns all the connection pairs, and the atomic flags are how other threads steer it.
 */
#include "StallingProxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <tuple>
#include <utility>
#include <vector>

StallingProxy::StallingProxy(int serverPort)
    : m_serverPort(serverPort)
{
    // Port 0 lets the system pick a free port, which getsockname reads back. If bind or listen
    // fails, m_port stays 0 and no thread starts.
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(m_listener, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0 || ::listen(m_listener, 16) != 0)
        return;
    socklen_t len = sizeof addr;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&addr), &len);
    m_port = ntohs(addr.sin_port);
    m_thread = std::thread([this] { run(); });
}

StallingProxy::~StallingProxy()
{
    m_stop = true;
    // The thread polls the listener, so it has to end before the socket is closed.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void StallingProxy::run()
{
    std::vector<std::pair<int, int>> pairs; // client, server
    while (!m_stop) {
        std::vector<pollfd> fds{{m_listener, POLLIN, 0}};
        const bool forwarding = !m_stalled;
        for (const auto &[client, server] : pairs) {
            fds.push_back({client, short(forwarding ? POLLIN : 0), 0});
            fds.push_back({server, short(forwarding ? POLLIN : 0), 0});
        }
        // The 20 ms timeout bounds how long an idle loop takes to notice a changed flag.
        if (::poll(fds.data(), fds.size(), 20) <= 0)
            continue;
        if (fds[0].revents & POLLIN) {
            const int client = ::accept(m_listener, nullptr, nullptr);
            const int server = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in addr{};
            addr.sin_family = AF_INET;
            addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            addr.sin_port = htons(uint16_t(m_serverPort));
            if (client >= 0 && ::connect(server, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0) {
                pairs.emplace_back(client, server);
            } else {
                ::close(client);
                ::close(server);
            }
            // The new pair has no entry in fds yet, so the list is rebuilt before anything is
            // forwarded.
            continue;
        }
        // While stalled, unread bytes stay in the socket buffers and go out after resume().
        if (!forwarding)
            continue;
        for (size_t n = 0; n < pairs.size(); ++n) {
            const auto [client, server] = pairs[n];
            bool closed = false;
            // Entry 0 is the listener, so pair n sits at 1 + 2n and 2 + 2n: pair 1 has its client
            // at 3 and its server at 4.
            for (const auto &[from, to, index] : {std::tuple{client, server, 1 + 2 * n}, std::tuple{server, client, 2 + 2 * n}}) {
                if (!(fds[index].revents & (POLLIN | POLLHUP | POLLERR)))
                    continue;
                char buffer[16384];
                const ssize_t got = ::recv(from, buffer, sizeof buffer, 0);
                // MSG_NOSIGNAL turns a send to a closed peer into an error instead of a SIGPIPE
                // that would end the process.
                if (got <= 0 || ::send(to, buffer, size_t(got), MSG_NOSIGNAL) != got)
                    closed = true;
            }
            if (closed) {
                ::close(client);
                ::close(server);
                pairs.erase(pairs.begin() + long(n));
                // Erasing shifts the later pairs away from their fds entries, so they wait for the
                // next poll.
                break;
            }
        }
    }
    for (const auto &[client, server] : pairs) {
        ::close(client);
        ::close(server);
    }
}
