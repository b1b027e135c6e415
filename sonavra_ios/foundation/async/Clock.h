#pragma once

#include "foundation/Cancellation.h"

#include <QDateTime>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>

namespace sonavra {

// Time for every subsystem: monotonic readings, the wall clock, cancellable sleeps and calls
// scheduled on the calling thread's event loop. Code takes a Clock (the system one by default)
// so tests move time by hand (support/ManualClock.h) and never wait out a real time-out.
class Clock
{
public:
    // A scheduled call; destroying it before it ran cancels it.
    class Timer
    {
    public:
        virtual ~Timer() = default;
    };

    virtual ~Clock() = default;
    virtual std::chrono::nanoseconds now() const = 0; // monotonic
    virtual QDateTime wallTime() const = 0;           // UTC
    // Throws CancelledError when cancel fires first.
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) = 0;
    virtual std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

    // The steady clock, the system's wall clock and Qt timers.
    static Clock &system();
};

// Waits `duration` on a Qt timer, or until cancel fires (then throws CancelledError).
QCoro::Task<void> sleepOnTimer(std::chrono::milliseconds duration, CancelToken cancel);

// Whole milliseconds between two monotonic readings, truncated.
qint64 elapsedMilliseconds(std::chrono::nanoseconds from, std::chrono::nanoseconds to);

} // namespace sonavra
