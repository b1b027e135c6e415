#pragma once

#include "shell/bridge/SonaActivityAttributes.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace sonavra {

enum class ActivityState { pending, active, stale, ended, dismissed };

QString activityStateName(ActivityState state);
std::optional<ActivityState> activityStateFrom(const QString &name);

// One recording activity as the activity program sees it.
struct LiveActivity
{
    QString id;
    ActivityState state = ActivityState::pending;
    QDateTime staleDate; // UTC
    double relevanceScore = 0;
    SonaActivityAttributes attributes;
    SonaActivityAttributes::ContentState contentState;

    bool operator==(const LiveActivity &) const = default;
    bool isShown() const { return state == ActivityState::active || state == ActivityState::stale; }
    bool isGone() const { return state == ActivityState::ended || state == ActivityState::dismissed; }
};

// The list of recording activities, kept in the container file "liveActivities.json" under a
// lock, so the activity program can draw them and mark them shown. Every change posts the
// notification "<host bundle identifier>.liveActivity".
class ActivityCenter
{
public:
    // containerPath empty: the app-group container. notify empty: post through the container.
    explicit ActivityCenter(QString containerPath = {}, std::function<void()> notify = {});

    QList<LiveActivity> activities() const;
    std::optional<LiveActivity> activity(const QString &id) const;
    // Adds an activity; there is no system to decide on it, so it is shown at once.
    LiveActivity request(const QDateTime &staleDate, double relevanceScore);
    // Ends it and dismisses it at once: it leaves the list.
    void end(const QString &id);

    QString filePath() const;
    static QString notificationName();
    static constexpr const char *kFileName = "liveActivities.json";

private:
    void write(const QList<LiveActivity> &activities) const;
    QList<LiveActivity> readUnlocked() const;

    QString m_container;
    std::function<void()> m_notify;
};

} // namespace sonavra
