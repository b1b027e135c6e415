/*
 * Simulates time with one counter that advance() moves, from which the wall time is derived.
 * Scheduled calls wait in a map sorted by due time, each shared with the handle given to the
 * caller.
 */
#include "support/ManualClock.h"

#include <qcoro/qcorotimer.h>

namespace sonavra::test {

class ManualClock::Handle : public Clock::Timer
{
public:
    explicit Handle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
    // Dropping the handle cancels the call; the dead entry stays in the map until advance()
    // discards it.
    ~Handle() override { m_entry->alive = false; }

private:
    std::shared_ptr<Entry> m_entry;
};

QDateTime ManualClock::wallTime() const
{
    return wallStart.addMSecs(std::chrono::duration_cast<std::chrono::milliseconds>(current).count());
}

void ManualClock::setWallTime(const QDateTime &time)
{
    // Takes off the time already elapsed: with 10 s on the clock, setting 12:00:00 stores
    // 11:59:50. Due times are not affected.
    wallStart = time.addMSecs(-std::chrono::duration_cast<std::chrono::milliseconds>(current).count());
}

QCoro::Task<void> ManualClock::sleep(std::chrono::milliseconds duration, CancelToken cancel)
{
    slept.append(duration);
    if (cancel.isCancelled())
        throw CancelledError();
    if (sleeps == Sleeps::pass) {
        // Calls that fall due during the sleep run before it returns.
        advance(duration);
        co_return;
    }
    if (sleeps == Sleeps::held) {
        // The day-long timer never runs out within a test.
        QCoro::Task<void> held = sleepOnTimer(std::chrono::hours(24), cancel);
        co_await held;
        co_return;
    }
    const auto deadline = current + duration;
    ++m_sleeping;
    while (current < deadline && !cancel.isCancelled()) {
        // Looks again every 5 ms of real time, so the event loop must run for the sleeper to
        // notice an advance.
        QCoro::Task<void> step = QCoro::sleepFor(std::chrono::milliseconds(5));
        co_await step;
    }
    --m_sleeping;
    if (cancel.isCancelled())
        throw CancelledError();
}

std::unique_ptr<Clock::Timer> ManualClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>(Entry{std::move(callback)});
    m_entries.emplace(current + delay, entry);
    return std::make_unique<Handle>(entry);
}

void ManualClock::advance(std::chrono::milliseconds by)
{
    const auto until = current + by;
    for (;;) {
        auto it = m_entries.begin();
        while (it != m_entries.end() && !it->second->alive)
            it = m_entries.erase(it);
        if (it == m_entries.end() || it->first > until)
            break;
        const auto due = it->first;
        const auto entry = it->second;
        // Removed and marked before it runs, so the callback may schedule more calls or drop its
        // own handle. With time set to its due moment, a call that reschedules itself every 30 ms
        // runs at 30, 60 and 90 within advance(100).
        m_entries.erase(it);
        current = due;
        entry->alive = false;
        entry->callback();
    }
    current = until;
}

int ManualClock::pending() const
{
    int count = 0;
    for (const auto &[due, entry] : m_entries)
        count += entry->alive ? 1 : 0;
    return count;
}

} // namespace sonavra::test
