#pragma once

#include "models/Clock.h"

#include <chrono>
#include <map>
#include <memory>

namespace sonavra::test {

// Time that moves only when the test says so; calls due within an advance run in time order,
// including those scheduled while it runs.
class SteppedClock : public Clock
{
public:
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void advance(std::chrono::milliseconds by);
    std::chrono::milliseconds now() const { return m_now; }

private:
    struct Entry
    {
        std::function<void()> callback;
        bool alive = true;
    };
    class Handle;
    std::chrono::milliseconds m_now{0};
    std::multimap<std::chrono::milliseconds, std::shared_ptr<Entry>> m_entries;
};

} // namespace sonavra::test
