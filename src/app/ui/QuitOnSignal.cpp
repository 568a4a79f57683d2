/*
 * Turns a termination signal into a call on the event loop, since little may be done inside a
 * signal handler. The handler writes one byte to a socket pair, and a notifier on the other end
 * reads it and runs quit.
 */
#include "app/ui/QuitOnSignal.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>

#include <sys/socket.h>
#include <unistd.h>

namespace QuitOnSignal {

namespace {

int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t quitting = 0;

// Only what is safe in a signal handler: the event loop does the rest.
extern "C" void onSignal(int)
{
    if (quitting)
        _exit(128 + SIGTERM);
    quitting = 1;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void install(std::function<void()> quit)
{
    // A second install returns here and the first quit stays in force.
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [notifier, quit] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        notifier->setEnabled(false);
        quit();
    });
    // The handler goes in last, so the pair and its reader exist before it can run.
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
}

} // namespace QuitOnSignal
