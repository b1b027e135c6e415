/*
 * Provides the system's monotonic clock and a cancellable wait for coroutines. A sleeper is
 * suspended with both a Qt timer and a cancel callback armed, and the first of them resumes it.
 * The token then tells whether the wait ended normally or throws.
 */
#include "transcription/Timing.h"

#include "foundation/Cancellation.h"

#include "foundation/AsyncChannel.h"

#include <QTimer>


#include <memory>

namespace sonavra {

namespace {

class SystemTiming : public Timing
{
public:
    std::chrono::nanoseconds now() const override
    {
        return std::chrono::steady_clock::now().time_since_epoch();
    }

    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) override
    {
        return sleepOnTimer(duration, std::move(cancel));
    }
};

} // namespace

Timing &Timing::system()
{
    static SystemTiming timing;
    return timing;
}

namespace {
// Resumes the sleeper once, whichever of the timer and the cancel comes first.
struct SleepWake {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Both callbacks share this flag through their copies of the lambda. A plain bool would be
        // copied with each, and resuming the same coroutine twice is undefined behaviour.
        auto fired = std::make_shared<bool>(false);
        auto once = [context = context, handle, fired] {
            if (!std::exchange(*fired, true))
                detail::resumeLater(context, handle);
        };
        QTimer::singleShot(duration, Qt::PreciseTimer, context, once);
        cancel.onCancel(context, once);
    }
    void await_resume() const noexcept {}

    QObject *context;
    std::chrono::milliseconds duration;
    CancelToken cancel;
};
} // namespace

QCoro::Task<void> sleepOnTimer(std::chrono::milliseconds duration, CancelToken cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
    detail::EventContext context = detail::makeEventContext();
    // Named, not a temporary: g++ 12 can destroy temporaries of a co_await expression twice.
    SleepWake wake{context.get(), duration, cancel};
    co_await wake;
    // The timer and the cancel wake the sleeper in the same way, so only the token shows a
    // cancellation, including one that came just after the timer fired.
    if (cancel.isCancelled())
        throw CancelledError();
}

// Fractions are cut off, not rounded: 1,999,999 ns gives 1 ms.
qint64 elapsedMilliseconds(std::chrono::nanoseconds from, std::chrono::nanoseconds to)
{
    return qint64(double((to - from).count()) / 1e6);
}

} // namespace sonavra
