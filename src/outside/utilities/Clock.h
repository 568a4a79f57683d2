#pragma once

#include <QDate>
#include <QDateTime>

// Today's date, the millisecond tick counter and pauses all go through one clock, so
// that tests move time instead of sleeping.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const;
    QDate today() const { return now().date(); }
    // Monotonic milliseconds; only differences mean anything.
    virtual qint64 ticks() const;
    // Waits, letting window events run meanwhile.
    virtual void pause(int milliseconds);

    static Clock &instance();
    // Tests install their own clock; nullptr restores the system clock. Not owned.
    static void setInstance(Clock *clock);
};
