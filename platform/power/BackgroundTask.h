#pragma once

#include "platform/power/PowerLog.h"

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

namespace sonavra::power {

// One piece of work that should finish before the machine suspends. While it lives it holds a
// systemd-logind "sleep" delay lock (an open file descriptor), so a suspend waits for it up to
// logind's delay limit. When logind announces the suspend, the expiration handler runs once
// and the lock is let go: the machine sleeps anyway, the work carries on after it wakes.
// Without logind the task still exists, only without the lock.
class BackgroundTask : public QObject
{
    Q_OBJECT
public:
    BackgroundTask(QDBusConnection bus, QString name, std::function<void()> expiration, DebugLog log,
                   QObject *parent = nullptr);
    ~BackgroundTask() override;

    const QString &name() const { return m_name; }
    bool holdsSleepLock() const { return m_lock.isValid(); }
    bool hasExpired() const { return m_expired; }
    // Lets the lock go at once and stops listening; the object goes on the next turn of the
    // event loop (the task may be ended from inside its own expiration handler).
    void finish();

    static constexpr const char *kService = "org.freedesktop.login1";
    static constexpr const char *kPath = "/org/freedesktop/login1";
    static constexpr const char *kInterface = "org.freedesktop.login1.Manager";

signals:
    void sleepLockChanged();

private slots:
    void prepareForSleep(bool start);

private:
    void requestLock();
    void releaseLock();
    void stopListening();

    QDBusConnection m_bus;
    QString m_name;
    std::function<void()> m_expiration;
    DebugLog m_log;
    QDBusUnixFileDescriptor m_lock;
    bool m_expired = false;
    bool m_listening = false;
};

// Hands out background tasks by identifier, as the system's begin/end pair does; the tasks are
// its children. 0 is never a valid identifier.
class BackgroundTasks : public QObject
{
    Q_OBJECT
public:
    using Identifier = quint64;
    static constexpr Identifier invalid = 0;

    explicit BackgroundTasks(QDBusConnection bus = QDBusConnection::systemBus(), DebugLog log = {},
                             QObject *parent = nullptr);
    ~BackgroundTasks() override;

    // The expiration handler runs on this object's thread, at most once.
    Identifier begin(const QString &name, std::function<void()> expiration);
    // Ends the task and lets its lock go; an unknown or invalid identifier is ignored.
    void end(Identifier identifier);
    BackgroundTask *task(Identifier identifier) const;

private:
    QDBusConnection m_bus;
    DebugLog m_log;
    Identifier m_next = 1;
    std::map<Identifier, BackgroundTask *> m_tasks;
};

} // namespace sonavra::power
