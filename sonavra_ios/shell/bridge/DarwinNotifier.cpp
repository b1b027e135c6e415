/*
 * Encodes kinds as host-prefixed UTF-8 names for the notify center and decodes the names that come
 * back. Each decoded event is pushed to the registered streams under m_streamsMutex and then
 * emitted as `received`. A stream keeps its events in its own channel, to be drained with take()
 * or awaited with next(). The notifier holds raw pointers, so a stream takes itself off the list
 * before it dies, and a dying notifier clears the streams' back pointers.
 */
#include "shell/bridge/DarwinNotifier.h"

#include "foundation/Cancellation.h"
#include "foundation/Log.h"

namespace sonavra {

DarwinNotifier::DarwinNotifier(const QSet<DarwinNotification> &observing, const QString &hostBundleIdentifier,
                               const QString &containerPath, const QString &runtimeFolder)
    : m_host(hostBundleIdentifier), m_center(containerPath, runtimeFolder)
{
    // A queued connection to `received` copies the argument into an event, which needs the type to
    // be registered.
    qRegisterMetaType<DarwinNotification>();
    QSet<QByteArray> names;
    for (DarwinNotification kind : observing)
        names.insert(darwinNotificationName(kind, m_host).toUtf8());
    try {
        m_center.observe(names, [this](const QByteArray &name) { deliver(name); });
    } catch (const platform::NotifyError &error) {
        // Registration reports nothing to callers; this process then simply hears nothing.
        Log::write(QStringLiteral("Could not observe notifications"), error);
    }
}

DarwinNotifier::~DarwinNotifier()
{
    // Streams may outlive a notifier made for a test; they simply receive nothing more.
    QMutexLocker lock(&m_streamsMutex);
    for (DarwinEventStream *stream : std::as_const(m_streams))
        stream->m_notifier = nullptr;
    m_streams.clear();
}

QSet<DarwinNotification> DarwinNotifier::appObservedKinds()
{
    using enum DarwinNotification;
    return {ping, portalUpdateFromKeyboard, toggleRecording, cancel, pasteInsertFailed};
}

QSet<DarwinNotification> DarwinNotifier::keyboardObservedKinds()
{
    using enum DarwinNotification;
    return {pong,
            portalUpdateFromApp,
            modelRecompiling,
            modelRecompiled,
            recordingRejected,
            recordingFailed,
            noVoiceDetected,
            networkUnavailable};
}

void DarwinNotifier::post(DarwinNotification notification)
{
    try {
        m_center.post(darwinNotificationName(notification, m_host).toUtf8());
    } catch (const platform::NotifyError &error) {
        Log::write(QStringLiteral("Could not post a notification"), error);
    }
}

void DarwinNotifier::deliver(const QByteArray &name)
{
    // A name with another prefix or an unknown kind decodes to none and is dropped.
    const auto kind = darwinNotificationFromName(QString::fromUtf8(name), m_host);
    if (!kind)
        return;
    {
        // The lock is held across the pushes because a stream's destructor waits for it in
        // detach(), so no stream can vanish while it is being pushed to.
        QMutexLocker lock(&m_streamsMutex);
        for (DarwinEventStream *stream : std::as_const(m_streams))
            stream->push(*kind);
    }
    // Emitted after the lock is released, so a directly connected slot may call events() or
    // destroy a stream without deadlocking on the mutex.
    emit received(*kind);
}

std::unique_ptr<DarwinEventStream> DarwinNotifier::events()
{
    std::unique_ptr<DarwinEventStream> stream(new DarwinEventStream(this));
    QMutexLocker lock(&m_streamsMutex);
    // The caller owns the stream; the list only borrows it.
    m_streams.append(stream.get());
    return stream;
}

void DarwinNotifier::detach(DarwinEventStream *stream)
{
    QMutexLocker lock(&m_streamsMutex);
    m_streams.removeAll(stream);
}

DarwinEventStream::DarwinEventStream(DarwinNotifier *notifier) : m_notifier(notifier) {}

DarwinEventStream::~DarwinEventStream()
{
    if (m_notifier)
        m_notifier->detach(this);
    m_events.stop();
}

bool DarwinEventStream::isEmpty() const
{
    return m_events.isEmpty();
}

std::optional<DarwinNotification> DarwinEventStream::take()
{
    return m_events.tryNext();
}

QCoro::Task<DarwinNotification> DarwinEventStream::next()
{
    // The channel is stopped only when the stream goes.
    const Channel<DarwinNotification> events = m_events;
    // The wait runs on the coroutine's own Channel object, and nothing after it touches the
    // stream, which may be gone by then. An empty result is turned into CancelledError.
    QCoro::Task<std::optional<DarwinNotification>> waiting = events.next();
    const std::optional<DarwinNotification> event = co_await waiting;
    if (!event)
        throw CancelledError();
    co_return *event;
}

void DarwinEventStream::push(DarwinNotification notification)
{
    // Stored before the signal is queued, so the consumer finds it. Two quick events queue two
    // signals; a consumer that drains both on the first finds the stream empty on the second.
    m_events.yield(notification);
    QMetaObject::invokeMethod(
        this, [this] { emit available(); }, Qt::QueuedConnection);
}

} // namespace sonavra
