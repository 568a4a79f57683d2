/*
 * Gives the program wall time, ticks and pauses through one replaceable object.
 */
#include "outside/utilities/Clock.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>

namespace {
Clock g_systemClock;
Clock *g_clock = &g_systemClock;
} // namespace

QDateTime Clock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 Clock::ticks() const
{
    // Started by the first call, which reads about 0.
    static QElapsedTimer timer = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return timer.elapsed();
}

void Clock::pause(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    QDeadlineTimer deadline(milliseconds);
    while (!deadline.hasExpired()) {
        if (QCoreApplication::instance())
            QCoreApplication::processEvents(QEventLoop::AllEvents, int(qMin<qint64>(deadline.remainingTime(), 20)));
        // processEvents returns at once when nothing is pending; this sleep of at most 5 ms keeps
        // the loop from spinning.
        QThread::msleep(quint64(qMin<qint64>(deadline.remainingTime(), 5)));
    }
}

Clock &Clock::instance()
{
    return *g_clock;
}

void Clock::setInstance(Clock *clock)
{
    g_clock = clock ? clock : &g_systemClock;
}
