#include "platform/power/BackgroundTask.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace sonavra::power {

namespace {

constexpr int kCallTimeout = 5000; // ms

} // namespace

BackgroundTask::BackgroundTask(QDBusConnection bus, QString name, std::function<void()> expiration, DebugLog log,
                               QObject *parent)
    : QObject(parent)
    , m_bus(std::move(bus))
    , m_name(std::move(name))
    , m_expiration(std::move(expiration))
    , m_log(std::move(log))
{
    if (!m_bus.isConnected()) {
        debugLine(m_log, QStringLiteral("Background task \"%1\" runs without a sleep lock: no system bus").arg(m_name));
        return;
    }
    // Only logind itself may announce a suspend: the match names its bus name.
    m_listening = m_bus.connect(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                QString::fromLatin1(kInterface), QStringLiteral("PrepareForSleep"), this,
                                SLOT(prepareForSleep(bool)));
    requestLock();
}

BackgroundTask::~BackgroundTask()
{
    stopListening();
}

void BackgroundTask::finish()
{
    m_expiration = {};
    m_expired = true; // a lock whose reply is still on its way is never taken
    stopListening();
    releaseLock();
    deleteLater();
}

void BackgroundTask::stopListening()
{
    if (!std::exchange(m_listening, false))
        return;
    m_bus.disconnect(QString::fromLatin1(kService), QString::fromLatin1(kPath), QString::fromLatin1(kInterface),
                     QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void BackgroundTask::requestLock()
{
    if (!(m_bus.connectionCapabilities() & QDBusConnection::UnixFileDescriptorPassing)) {
        debugLine(m_log, QStringLiteral("Background task \"%1\" runs without a sleep lock: the bus passes no file "
                                        "descriptors")
                             .arg(m_name));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(kService), QString::fromLatin1(kPath),
                                                       QString::fromLatin1(kInterface), QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << QStringLiteral("Sonavra") << QStringLiteral("Saving a take")
         << QStringLiteral("delay");
    // The watcher is a child: a task ended before the reply never takes the lock, and the
    // descriptor of a reply nobody reads is closed with it.
    auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, kCallTimeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        const QDBusPendingReply<QDBusUnixFileDescriptor> reply = *finished;
        if (reply.isError()) {
            debugLine(m_log, QStringLiteral("Background task \"%1\" runs without a sleep lock: %2")
                                 .arg(m_name, reply.error().message()));
            return;
        }
        if (m_expired)
            return; // the suspend came first; its lock would only hold it up
        m_lock = reply.value();
        emit sleepLockChanged();
    });
}

void BackgroundTask::releaseLock()
{
    if (!m_lock.isValid())
        return;
    m_lock = QDBusUnixFileDescriptor(); // closes our descriptor: logind sees the lock go
    emit sleepLockChanged();
}

void BackgroundTask::prepareForSleep(bool start)
{
    if (!start || m_expired)
        return;
    m_expired = true;
    // The handler may end this very task; the call works on a copy.
    const std::function<void()> expiration = std::exchange(m_expiration, {});
    if (expiration)
        expiration();
    releaseLock(); // nothing left to let go when the handler ended the task
}

BackgroundTasks::BackgroundTasks(QDBusConnection bus, DebugLog log, QObject *parent)
    : QObject(parent), m_bus(std::move(bus)), m_log(std::move(log))
{}

BackgroundTasks::~BackgroundTasks() = default; // the tasks are children

BackgroundTasks::Identifier BackgroundTasks::begin(const QString &name, std::function<void()> expiration)
{
    const Identifier identifier = m_next++;
    m_tasks[identifier] = new BackgroundTask(m_bus, name, std::move(expiration), m_log, this);
    return identifier;
}

void BackgroundTasks::end(Identifier identifier)
{
    const auto it = m_tasks.find(identifier);
    if (it == m_tasks.end())
        return;
    BackgroundTask *task = it->second;
    m_tasks.erase(it);
    task->finish();
}

BackgroundTask *BackgroundTasks::task(Identifier identifier) const
{
    const auto it = m_tasks.find(identifier);
    return it == m_tasks.end() ? nullptr : it->second;
}

} // namespace sonavra::power
