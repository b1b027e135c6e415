#pragma once

#include "foundation/async/Clock.h"
#include "shell/bridge/ActivityCenter.h"

#include <QObject>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <functional>
#include <optional>

namespace sonavra {

// Starts, reuses, waits for and ends the recording Live Activity, which follows the recorder's
// capture session. The activity carries no data; it is only a presence.
class LiveActivityManager : public QObject
{
    Q_OBJECT
public:
    struct Dependencies
    {
        ActivityCenter center;
        // Whether the user allows Live Activities; the standard defaults' "liveActivitiesEnabled",
        // true when absent.
        std::function<bool()> areActivitiesEnabled;
        Clock *clock = &Clock::system();            // dates the activity's staleness
        std::chrono::milliseconds pollInterval{50}; // ms between looks at a pending activity
    };

    explicit LiveActivityManager(QObject *parent = nullptr);
    LiveActivityManager(Dependencies dependencies, QObject *parent = nullptr);

    bool areActivitiesEnabled() const;

    // Requests or reuses the activity while a capture session is open, ends them all otherwise.
    // The ending runs after the caller returns; a later refresh with an open session calls off
    // an ending that has not run yet, so the activity it reuses stays.
    void refresh(bool isActive);
    std::optional<LiveActivity> requestActivity();
    // True when the activity is shown within the time-out.
    QCoro::Task<bool> waitUntilActive(QString activityId, std::chrono::milliseconds timeout);
    QCoro::Task<void> endAll();

    ActivityCenter &center() { return m_deps.center; }

    static constexpr int kStaleAfter = 3600; // s
    static constexpr const char *kEnabledKey = "liveActivitiesEnabled";

private:
    Dependencies m_deps;
    quint64 m_endTicket = 0;
};

} // namespace sonavra
