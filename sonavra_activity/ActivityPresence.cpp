#include "ActivityPresence.h"

#include "foundation/AppEnvironment.h"

#include <QFileInfo>

#include <algorithm>

namespace sonavra::activity {

ActivityPresence::ActivityPresence(Dependencies dependencies, QObject *parent)
    : QObject(parent), m_deps(std::move(dependencies))
{
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, &ActivityPresence::refresh);
    m_poll.setInterval(m_deps.pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &ActivityPresence::refresh);
    m_poll.start();
    refresh();
}

QUrl ActivityPresence::stopLink() const
{
    QUrl link;
    link.setScheme(AppEnvironment::urlScheme());
    link.setHost(QStringLiteral("stop"));
    return link;
}

bool ActivityPresence::stop()
{
    return m_deps.runApp && m_deps.runApp({stopLink().toString()});
}

bool ActivityPresence::openApp()
{
    return m_deps.runApp && m_deps.runApp({});
}

void ActivityPresence::watchRecord()
{
    // The record is replaced by a rename, which drops the watch: it is added again here. The
    // container's folder is not watched, since the level frame beside it changes many times a
    // second while recording; the poll finds a record that appears.
    const QString file = m_deps.center.filePath();
    if (!m_watcher.files().contains(file) && QFileInfo::exists(file))
        m_watcher.addPath(file);
}

void ActivityPresence::refresh()
{
    watchRecord();
    const QList<LiveActivity> activities = m_deps.center.activities();
    const bool shown = std::any_of(activities.begin(), activities.end(),
                                   [](const LiveActivity &a) { return a.isShown(); });
    State next = State::None;
    if (shown)
        next = m_deps.isAppRunning && m_deps.isAppRunning() ? State::On : State::Stale;
    if (next == m_state)
        return;
    m_state = next;
    emit stateChanged();
}

} // namespace sonavra::activity
