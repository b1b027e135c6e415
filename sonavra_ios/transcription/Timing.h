#pragma once

#include "foundation/Cancellation.h"

#include <qcoro/qcorotask.h>

#include <chrono>

namespace sonavra {

// Monotonic time and waits for the transcription code; tests substitute a clock they move by
// hand, so no test waits out a real time-out or back-off.
class Timing
{
public:
    virtual ~Timing() = default;
    virtual std::chrono::nanoseconds now() const = 0; // monotonic
    // Throws CancelledError when cancel fires first.
    virtual QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) = 0;

    static Timing &system();
};

// Waits `duration` on a Qt timer, or until cancel fires (then throws CancelledError).
QCoro::Task<void> sleepOnTimer(std::chrono::milliseconds duration, CancelToken cancel);

// Whole milliseconds between two readings, truncated.
qint64 elapsedMilliseconds(std::chrono::nanoseconds from, std::chrono::nanoseconds to);

} // namespace sonavra
