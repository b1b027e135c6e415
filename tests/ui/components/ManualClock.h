/*
 * Replaces real time in tests: callbacks are kept sorted by due time and run inside advance, on
 * the caller's thread. A timer handle shares its entry with the clock, and destroying the handle
 * marks the entry dead so that it is dropped unrun.
 */
#pragma once

#include "models/Clock.h"

#include <map>
#include <memory>

namespace sonavra::test {

// Time that moves only when the test says so.
class ManualClock : public Clock
{
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override
    {
        auto entry = std::make_shared<Entry>(Entry{m_now + delay, std::move(callback)});
        m_entries.emplace(entry->due, entry);
        return std::make_unique<Handle>(entry);
    }

    // Runs entries due up to and including the target time. Time is set to each due time first, so
    // a callback at 3 ms that schedules 4 ms more is due at 7 and still runs within an advance of
    // 10.
    void advance(std::chrono::milliseconds by)
    {
        const auto until = m_now + by;
        for (;;) {
            auto it = m_entries.begin();
            while (it != m_entries.end() && !it->second->alive)
                it = m_entries.erase(it);
            if (it == m_entries.end() || it->first > until)
                break;
            const auto entry = it->second;
            // Removed before the call, as the callback may schedule or cancel entries; the local
            // pointer keeps it alive meanwhile.
            m_entries.erase(it);
            m_now = entry->due;
            entry->alive = false;
            entry->callback();
        }
        m_now = until;
    }

private:
    struct Entry
    {
        std::chrono::milliseconds due;
        std::function<void()> callback;
        bool alive = true;
    };
    class Handle : public Timer
    {
    public:
        explicit Handle(std::shared_ptr<Entry> entry) : m_entry(std::move(entry)) {}
        ~Handle() override { m_entry->alive = false; }

    private:
        std::shared_ptr<Entry> m_entry;
    };
    std::chrono::milliseconds m_now{0};
    std::multimap<std::chrono::milliseconds, std::shared_ptr<Entry>> m_entries;
};

} // namespace sonavra::test
