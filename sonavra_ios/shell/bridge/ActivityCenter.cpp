/*
 * Keeps the recording activities in one JSON file that several processes can share, with no copy
 * held in memory. Reads take a shared lock on a ".lock" file beside it; request and end hold it
 * exclusively while they read the list, change it and write it back whole. They notify only after
 * the lock is released, so a listener that reads at once does not wait for the writer. An empty
 * container path means there is no store: reads are empty, end does nothing and request throws.
 */
#include "shell/bridge/ActivityCenter.h"

#include "foundation/AppEnvironment.h"
#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "platform/notify/NotifyCenter.h"
#include "shell/bridge/FileLock.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>

namespace sonavra {

// These names are the stored form of the state; renaming one makes entries already in the file
// unreadable to activityStateFrom.
QString activityStateName(ActivityState state)
{
    switch (state) {
    case ActivityState::pending:
        return QStringLiteral("pending");
    case ActivityState::active:
        return QStringLiteral("active");
    case ActivityState::stale:
        return QStringLiteral("stale");
    case ActivityState::ended:
        return QStringLiteral("ended");
    case ActivityState::dismissed:
        return QStringLiteral("dismissed");
    }
    // Reached only by a value outside the enum, such as one cast from an integer.
    return QStringLiteral("pending");
}

// Inverts activityStateName by comparing the name with each state's, so the spellings live in one
// place. A new state has to join this list too, or readUnlocked will skip its entries.
std::optional<ActivityState> activityStateFrom(const QString &name)
{
    for (ActivityState state : {ActivityState::pending, ActivityState::active, ActivityState::stale,
                                ActivityState::ended, ActivityState::dismissed}) {
        if (activityStateName(state) == name)
            return state;
    }
    return std::nullopt;
}

ActivityCenter::ActivityCenter(QString containerPath, std::function<void()> notify)
    : m_container(std::move(containerPath)), m_notify(std::move(notify))
{
    if (m_container.isEmpty())
        m_container = Disk::container().value_or(QString());
    if (!m_notify) {
        // The closure holds its own copy of the path instead of this, so it stays valid if the
        // center is copied or moved.
        const QString container = m_container;
        m_notify = [container] {
            // The change is already in the file when this runs, so a failed post is logged instead
            // of making request or end throw.
            try {
                platform::NotifyCenter(container).post(notificationName().toUtf8());
            } catch (const std::exception &error) {
                Log::write(QStringLiteral("Could not post the Live Activity change"), error);
            }
        };
    }
}

QString ActivityCenter::filePath() const
{
    return m_container + QLatin1Char('/') + QLatin1String(kFileName);
}

QString ActivityCenter::notificationName()
{
    return AppEnvironment::hostBundleIdentifier() + QStringLiteral(".liveActivity");
}

// The caller must hold the lock. A missing file and malformed JSON both read as an empty list,
// because each Qt conversion falls back to an empty value.
QList<LiveActivity> ActivityCenter::readUnlocked() const
{
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonArray list =
        QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("activities")).toArray();
    QList<LiveActivity> activities;
    for (const QJsonValue &value : list) {
        const QJsonObject object = value.toObject();
        const std::optional<ActivityState> state = activityStateFrom(object.value(QStringLiteral("state")).toString());
        const QString id = object.value(QStringLiteral("id")).toString();
        // An entry without an id or with an unknown state is skipped. As request and end write
        // back what was read here, it also leaves the file at their next write.
        if (!state || id.isEmpty())
            continue;
        LiveActivity activity;
        activity.id = id;
        activity.state = *state;
        activity.staleDate = QDateTime::fromString(object.value(QStringLiteral("staleDate")).toString(), Qt::ISODate);
        activity.relevanceScore = object.value(QStringLiteral("relevanceScore")).toDouble();
        activity.attributes = SonaActivityAttributes::fromJson(object.value(QStringLiteral("attributes")));
        activity.contentState = SonaActivityAttributes::ContentState::fromJson(
            object.value(QStringLiteral("contentState")));
        activities << activity;
    }
    return activities;
}

// Replaces the whole file, so the caller must hold the exclusive lock and pass the full list, not
// just the changed entry.
void ActivityCenter::write(const QList<LiveActivity> &activities) const
{
    QJsonArray list;
    for (const LiveActivity &activity : activities) {
        list.append(QJsonObject{
            {QStringLiteral("id"), activity.id},
            {QStringLiteral("state"), activityStateName(activity.state)},
            {QStringLiteral("staleDate"), activity.staleDate.toUTC().toString(Qt::ISODate)},
            {QStringLiteral("relevanceScore"), activity.relevanceScore},
            {QStringLiteral("attributes"), activity.attributes.toJson()},
            {QStringLiteral("contentState"), activity.contentState.toJson()},
        });
    }
    const QByteArray bytes =
        QJsonDocument(QJsonObject{{QStringLiteral("activities"), list}}).toJson(QJsonDocument::Compact);
    QString error;
    if (!Disk::writeOwnerOnly(filePath(), bytes, &error))
        Log::error(QStringLiteral("Could not write the Live Activity record: ") + error);
}

QList<LiveActivity> ActivityCenter::activities() const
{
    // Without a container filePath() would be "/liveActivities.json", so this returns before any
    // lock file is touched.
    if (m_container.isEmpty())
        return {};
    FileLock lock(filePath() + QStringLiteral(".lock"), FileLock::Mode::shared);
    return readUnlocked();
}

std::optional<LiveActivity> ActivityCenter::activity(const QString &id) const
{
    for (const LiveActivity &activity : activities()) {
        if (activity.id == id)
            return activity;
    }
    return std::nullopt;
}

LiveActivity ActivityCenter::request(const QDateTime &staleDate, double relevanceScore)
{
    if (m_container.isEmpty())
        throw std::runtime_error("no app-group container");
    LiveActivity activity;
    activity.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    activity.state = ActivityState::active;
    activity.staleDate = staleDate.toUTC();
    activity.relevanceScore = relevanceScore;
    {
        // One lock spans the read and the write. Otherwise two processes could both read [A], add
        // B and C, and the later write of [A, C] would lose B.
        FileLock lock(filePath() + QStringLiteral(".lock"), FileLock::Mode::exclusive);
        QList<LiveActivity> all = readUnlocked();
        all << activity;
        write(all);
    }
    m_notify();
    return activity;
}

void ActivityCenter::end(const QString &id)
{
    if (m_container.isEmpty())
        return;
    bool changed = false;
    {
        FileLock lock(filePath() + QStringLiteral(".lock"), FileLock::Mode::exclusive);
        QList<LiveActivity> all = readUnlocked();
        // removeIf returns how many entries it removed; for an unknown id that is 0, and the file
        // is neither rewritten nor announced.
        changed = all.removeIf([&](const LiveActivity &activity) { return activity.id == id; }) > 0;
        if (changed)
            write(all);
    }
    if (changed)
        m_notify();
}

} // namespace sonavra
