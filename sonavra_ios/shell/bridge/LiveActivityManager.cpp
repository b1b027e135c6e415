/*
 * Keeps the Live Activity in step with the capture session through an ActivityCenter. refresh() is
 * the entry point: an open session goes straight to requestActivity(), while a closed one queues
 * endAll() for the next turn of the event loop. A ticket shared by both paths decides whether a
 * queued ending still counts.
 */
#include "shell/bridge/LiveActivityManager.h"
#include "foundation/async/Detach.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"

#include <QPointer>
#include <QTimer>

#include <qcoro/qcorotimer.h>

namespace sonavra {

namespace {

LiveActivityManager::Dependencies defaultDependencies()
{
    return LiveActivityManager::Dependencies{
        ActivityCenter(),
        [] {
            // Read on each call, so a changed setting takes effect at the next refresh.
            QSettings &defaults = UserDefaults::standard();
            return UserDefaults::boolValue(defaults, QString::fromLatin1(LiveActivityManager::kEnabledKey), true);
        },
        &Clock::system(),
        std::chrono::milliseconds(50),
    };
}

} // namespace

LiveActivityManager::LiveActivityManager(QObject *parent) : LiveActivityManager(defaultDependencies(), parent) {}

LiveActivityManager::LiveActivityManager(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    // An empty function or a null clock is replaced here, so the other methods use both without
    // checking.
    if (!m_deps.areActivitiesEnabled)
        m_deps.areActivitiesEnabled = defaultDependencies().areActivitiesEnabled;
    if (!m_deps.clock)
        m_deps.clock = &Clock::system();
}

bool LiveActivityManager::areActivitiesEnabled() const
{
    return m_deps.areActivitiesEnabled();
}

void LiveActivityManager::refresh(bool isActive)
{
    if (!areActivitiesEnabled())
        return;
    // Say a closing refresh takes ticket 5 and an opening one then takes 6: the queued ending
    // compares 5 with 6 and does nothing.
    const quint64 ticket = ++m_endTicket;
    if (isActive) {
        requestActivity();
        return;
    }
    QTimer::singleShot(0, this, [this, ticket] {
        if (ticket != m_endTicket)
            return;
        detach(endAll(), QStringLiteral("ending the Live Activities"));
    });
}

std::optional<LiveActivity> LiveActivityManager::requestActivity()
{
    for (const LiveActivity &activity : m_deps.center.activities()) {
        if (activity.isShown())
            return activity;
    }
    try {
        // The stale date is one hour after the clock's wall time.
        return m_deps.center.request(m_deps.clock->wallTime().addSecs(kStaleAfter), 0);
    } catch (const std::exception &error) {
        Log::error(QStringLiteral("Failed to start Live Activity: ") + QString::fromUtf8(error.what()));
        return std::nullopt;
    }
}

QCoro::Task<bool> LiveActivityManager::waitUntilActive(QString activityId, std::chrono::milliseconds timeout)
{
    // The manager may be destroyed during a sleep, so the loop checks this pointer before it
    // touches any member again.
    QPointer<LiveActivityManager> self(this);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (self) {
        const std::optional<LiveActivity> activity = m_deps.center.activity(activityId);
        if (!activity || activity->isGone())
            co_return false;
        if (activity->isShown())
            co_return true;
        // Checked after the state, so even a zero time-out looks once. With 200 ms and a 50 ms
        // interval the looks fall at about 0, 50, 100, 150 and 200 ms.
        if (std::chrono::steady_clock::now() >= deadline)
            co_return false;
        co_await QCoro::sleepFor(m_deps.pollInterval);
    }
    co_return false;
}

QCoro::Task<void> LiveActivityManager::endAll()
{
    for (const LiveActivity &activity : m_deps.center.activities())
        m_deps.center.end(activity.id);
    co_return;
}

} // namespace sonavra
