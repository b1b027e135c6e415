/*
 * Implements the system clock on Qt's event loop. A sleep suspends on SleepWake, which arms a
 * timer and a cancel hook sharing one flag; the first to fire queues the resumption, and
 * sleepOnTimer then reads the token to choose between returning and throwing. A scheduled call
 * instead lives in a QtTimer, whose destruction stops the timer.
 */
#include "foundation/async/Clock.h"

#include "foundation/async/CoAwait.h"

#include <QTimer>

#include <memory>

namespace sonavra {

namespace {

class QtTimer : public Clock::Timer
{
public:
    QtTimer(std::chrono::milliseconds delay, std::function<void()> callback)
    {
        m_timer.setSingleShot(true);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(callback));
        m_timer.start(delay);
    }

private:
    QTimer m_timer;
};

class SystemClock : public Clock
{
public:
    std::chrono::nanoseconds now() const override { return std::chrono::steady_clock::now().time_since_epoch(); }
    QDateTime wallTime() const override { return QDateTime::currentDateTimeUtc(); }
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) override
    {
        return sleepOnTimer(duration, std::move(cancel));
    }
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        return std::make_unique<QtTimer>(delay, std::move(callback));
    }
};

// Resumes the sleeper once, whichever of the timer and the cancel comes first.
struct SleepWake
{
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle)
    {
        // Shared on the heap because each copy of the closure below needs the same flag; the loser
        // finds it set and leaves the handle alone. Resuming one suspension twice would be
        // undefined behaviour.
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

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

QCoro::Task<void> sleepOnTimer(std::chrono::milliseconds duration, CancelToken cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
    detail::EventContext context = detail::makeEventContext();
    SleepWake wake{context.get(), duration, cancel};
    co_await wake;
    // Asks the token, not which side fired: a cancel landing between the time-out and the queued
    // resumption still throws.
    if (cancel.isCancelled())
        throw CancelledError();
}

qint64 elapsedMilliseconds(std::chrono::nanoseconds from, std::chrono::nanoseconds to)
{
    // Truncates towards zero: 1,999,999 ns gives 1.
    return qint64(double((to - from).count()) / 1e6);
}

} // namespace sonavra
