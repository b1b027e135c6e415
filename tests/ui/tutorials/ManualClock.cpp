/*
 * Queues callbacks by due time and runs them from advance; the queue and the returned Handle share
 * an Entry, so destroying the handle cancels the call.
 */
#include "ui/tutorials/ManualClock.h"

namespace sonavra::test {

class SteppedClock::Handle : public Clock::Timer
{
public:
    explicit Handle(std::shared_ptr<Entry> entry)
        : m_entry(std::move(entry))
    {
    }
    ~Handle() override { m_entry->alive = false; }

private:
    std::shared_ptr<Entry> m_entry;
};

std::unique_ptr<Clock::Timer> SteppedClock::schedule(std::chrono::milliseconds delay, std::function<void()> callback)
{
    auto entry = std::make_shared<Entry>(Entry{std::move(callback)});
    m_entries.emplace(m_now + delay, entry);
    return std::make_unique<Handle>(entry);
}

void SteppedClock::advance(std::chrono::milliseconds by)
{
    const auto target = m_now + by;
    while (!m_entries.empty() && m_entries.begin()->first <= target) {
        auto it = m_entries.begin();
        // The time is set and the entry removed before the call, so a callback can schedule more
        // from its own due time.
        m_now = it->first;
        auto entry = it->second;
        m_entries.erase(it);
        if (entry->alive)
            entry->callback();
    }
    m_now = target;
}

} // namespace sonavra::test
