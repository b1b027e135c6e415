#pragma once

#include "shell/bridge/ActivityCenter.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <functional>

namespace sonavra::activity {

// What the activity window shows, read from the activity record the app writes: nothing while
// no recording activity is shown, On while one is and the app runs, Stale when the record still
// shows one but the app that wrote it is gone (it crashed or was killed), so the window never
// claims a take is under way that nobody records.
class ActivityPresence : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the program's own")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QUrl stopLink READ stopLink CONSTANT)
public:
    // Capitalised, as QML reads them: `ActivityPresence.Stale`.
    enum class State { None, On, Stale };
    Q_ENUM(State)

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

    State state() const { return m_state; }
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
    State m_state = State::None;
    QFileSystemWatcher m_watcher;
    QTimer m_poll;
};

} // namespace sonavra::activity
