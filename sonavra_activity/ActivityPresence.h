#pragma once

#include "shell/bridge/ActivityCenter.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <functional>

namespace sonavra::activity {

// What the activity window shows, read from the activity record the app writes: nothing while
// no recording activity is shown, "on" while one is and the app runs, "stale" when the record
// still shows one but the app that wrote it is gone (it crashed or was killed), so the window
// never claims a take is under way that nobody records.
class ActivityPresence : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QString state READ state NOTIFY stateChanged)
    Q_PROPERTY(QUrl stopLink READ stopLink CONSTANT)
public:
    struct Dependencies
    {
        ActivityCenter center;
        std::function<bool()> isAppRunning;
        // Runs the app's program with these arguments, detached; false when it cannot start.
        std::function<bool(const QStringList &)> runApp;
        // How often to look again: a crashed app leaves no change behind to watch for.
        std::chrono::milliseconds pollInterval{1000};
    };

    explicit ActivityPresence(Dependencies dependencies, QObject *parent = nullptr);

    static constexpr const char *kNone = "none";
    static constexpr const char *kOn = "on";
    static constexpr const char *kStale = "stale";

    QString state() const { return m_state; }
    QUrl stopLink() const;

    // Opens the stop link in the app: it stops the take under way.
    Q_INVOKABLE bool stop();
    // Brings the app forward, starting it when it is not running.
    Q_INVOKABLE bool openApp();
    // Reads the record again now.
    Q_INVOKABLE void refresh();

signals:
    void stateChanged();

private:
    void watchRecord();

    Dependencies m_deps;
    QString m_state = QString::fromLatin1(kNone);
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
};

} // namespace sonavra::activity
