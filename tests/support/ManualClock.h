#pragma once

#include "foundation/async/Clock.h"

#include <QList>

#include <chrono>
#include <map>
#include <memory>

namespace sonavra::test {

// The one clock of tests: time moves only when the test says so. advance() runs the scheduled
// calls that fall due in time order, including those scheduled while it runs. Sleeps follow
// `sleeps`: they pass at once and move the clock by their duration, wait until advance() has
// moved the clock past them, or are held until cancelled.
class ManualClock : public Clock
{
public:
    enum class Sleeps { pass, untilAdvanced, held };

    std::chrono::nanoseconds now() const override { return current; }
    QDateTime wallTime() const override;
    QCoro::Task<void> sleep(std::chrono::milliseconds duration, CancelToken cancel) override;
    std::unique_ptr<Timer> schedule(std::chrono::milliseconds delay, std::function<void()> callback) override;

    void advance(std::chrono::milliseconds by);
    // Moves the wall clock alone, so that wallTime() reads `time` now.
    void setWallTime(const QDateTime &time);
    int pending() const;                        // scheduled calls not yet run
    int sleeping() const { return m_sleeping; } // sleeps now waiting

    std::chrono::nanoseconds current{0};
    QDateTime wallStart = QDateTime::fromMSecsSinceEpoch(1767225600000, Qt::UTC); // 2026-01-01
    Sleeps sleeps = Sleeps::pass;
    QList<std::chrono::milliseconds> slept; // every sleep asked for, in order

private:
    struct Entry
    {
        std::function<void()> callback;
        bool alive = true;
    };
    class Handle;
    std::multimap<std::chrono::nanoseconds, std::shared_ptr<Entry>> m_entries;
    int m_sleeping = 0;
};

} // namespace sonavra::test
