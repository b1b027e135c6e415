/*
 * Reads the steady clock and suspends coroutines on a Qt timer that cancellation can cut short. A
 * wait checks its token before and after suspending, so a cancelled one ends in CancelledError and
 * not as a normal return.
 */
#include "recording/recorder/RecorderTiming.h"

#include "foundation/Cancellation.h"

#include <QObject>
#include <QTimer>

#include <coroutine>
#include <memory>

namespace sonavra {

namespace {

struct TimerWake
{
    QObject *context;
    std::chrono::milliseconds duration;
    const CancelToken *cancel;

    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        auto fired = std::make_shared<bool>(false);
        // Timer and token may both call this, and resuming a handle twice is undefined; the shared
        // flag lets only the first through. The queued call keeps the resume out of await_suspend.
        auto once = [context = context, handle, fired] {
            if (!std::exchange(*fired, true))
                QMetaObject::invokeMethod(context, [handle] { handle.resume(); }, Qt::QueuedConnection);
        };
        QTimer::singleShot(duration, Qt::PreciseTimer, context, once);
        cancel->onCancel(context, once);
    }
    void await_resume() const noexcept {}
};

} // namespace

std::chrono::nanoseconds RecorderTiming::now() const
{
    return std::chrono::steady_clock::now().time_since_epoch();
}

QCoro::Task<void> RecorderTiming::sleep(std::chrono::milliseconds duration, CancelToken cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
    QObject context;
    co_await TimerWake{&context, duration, &cancel};
    if (cancel.isCancelled())
        throw CancelledError();
}

RecorderTiming &RecorderTiming::shared()
{
    static RecorderTiming timing;
    return timing;
}

} // namespace sonavra
