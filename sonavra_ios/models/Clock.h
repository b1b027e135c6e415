#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace sonavra {

// Schedules work after a delay on the calling thread's event loop. The model code waits on it
// (the recompiling notice, the progress tickers) so tests can move time by hand.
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
    virtual std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) = 0;

    // Qt timers on the steady clock.
    static Clock &system();
};

} // namespace sonavra
