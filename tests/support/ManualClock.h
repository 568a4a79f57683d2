/*
 * Puts itself in place as the shared Clock instance on construction and resets that instance to
 * null on destruction, so code reading the time through Clock follows the test while the object
 * lives.
 */
#pragma once

#include "outside/utilities/Clock.h"

// A clock that only moves when told to; pauses advance it instantly.
class ManualClock : public Clock
{
public:
    explicit ManualClock(QDateTime start = QDateTime(QDate(2026, 3, 15), QTime(9, 0)))
        : m_now(start) { Clock::setInstance(this); }
    ~ManualClock() override { Clock::setInstance(nullptr); }

    QDateTime now() const override { return m_now; }
    qint64 ticks() const override { return m_ticks; }
    void pause(int milliseconds) override { advance(milliseconds); }

    void advance(qint64 milliseconds)
    {
        m_ticks += milliseconds;
        m_now = m_now.addMSecs(milliseconds);
    }
    // Moves the wall time alone; ticks() keeps its value, unlike with advance().
    void setNow(const QDateTime &now) { m_now = now; }

private:
    QDateTime m_now;
    qint64 m_ticks = 1000000;
};
