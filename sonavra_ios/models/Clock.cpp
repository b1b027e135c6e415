/*
 * Implements the delay clock with one single-shot QTimer per scheduled call, so the returned
 * handle owns the pending callback and destroying it stops the timer.
 */
#include "models/Clock.h"

#include <QTimer>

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
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        // The caller must keep this handle: dropping it at once cancels the call.
        return std::make_unique<QtTimer>(delay, std::move(callback));
    }
};

} // namespace

Clock &Clock::system()
{
    static SystemClock clock;
    return clock;
}

} // namespace sonavra
