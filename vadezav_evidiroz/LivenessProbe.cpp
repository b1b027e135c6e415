/*
 * Posts a ping and waits for a pong or a time-out, whichever comes first. A local wait object
 * drains the event stream, and its result reaches the coroutine either directly or through its
 * signal.
 */
#include "LivenessProbe.h"

#include <QTimer>

#include <QCoro/QCoroSignal>

namespace keyboard {

namespace {

// The two waits of the probe, of which the first to finish decides.
class ProbeWait : public QObject
{
    Q_OBJECT
public:
    ProbeWait(sonavra::DarwinEventStream &stream, std::chrono::milliseconds timeout) : m_stream(stream)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] { finish(false); });
        // Queued, so draining runs from the event loop and not inside the stream's own emit.
        connect(&stream, &sonavra::DarwinEventStream::available, this, &ProbeWait::drain, Qt::QueuedConnection);
        m_timer.start(timeout);
    }
    // Takes what is already buffered: a pong sent for an earlier ping answers too.
    void start() { drain(); }
    bool isDone() const { return m_done; }
    bool result() const { return m_result; }

signals:
    void finished(bool answered);

private:
    void drain()
    {
        // Events other than a pong are taken and dropped; the loop ends on a pong or an empty
        // stream.
        while (!m_done) {
            const std::optional<sonavra::DarwinNotification> event = m_stream.take();
            if (!event)
                return;
            if (*event == sonavra::DarwinNotification::pong)
                finish(true);
        }
    }
    void finish(bool answered)
    {
        // The first outcome stands; a later pong or time-out changes nothing.
        if (m_done)
            return;
        m_done = true;
        m_result = answered;
        m_timer.stop();
        emit finished(answered);
    }

    sonavra::DarwinEventStream &m_stream;
    QTimer m_timer;
    bool m_done = false;
    bool m_result = false;
};

} // namespace

QCoro::Task<bool> pingApp(sonavra::DarwinNotifier &notifier, sonavra::DarwinEventStream &stream,
                          std::chrono::milliseconds timeout)
{
    ProbeWait wait(stream, timeout);
    notifier.post(sonavra::DarwinNotification::ping);
    wait.start();
    // A buffered pong has already emitted the signal by now, so awaiting it would miss it and
    // never resume.
    if (wait.isDone())
        co_return wait.result();
    const bool answered = co_await qCoro(&wait, &ProbeWait::finished);
    co_return answered;
}

} // namespace keyboard

#include "LivenessProbe.moc"
