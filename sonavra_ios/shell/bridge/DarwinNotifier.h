#pragma once

#include "foundation/async/Channel.h"
#include "shell/bridge/DarwinNotification.h"

#include "platform/notify/NotifyCenter.h"

#include <QMutex>
#include <QObject>
#include <QSet>

#include <memory>

#include <QCoro/QCoroTask>

namespace sonavra {

class DarwinEventStream;

// Posts the bridge's notifications and hands the observed ones to every live event stream.
// Events arrive on the channel's own thread; `received` is emitted there too, so receivers on
// the main thread get it queued.
class DarwinNotifier : public QObject
{
    Q_OBJECT

public:
    DarwinNotifier(const QSet<DarwinNotification> &observing, const QString &hostBundleIdentifier,
                   const QString &containerPath, const QString &runtimeFolder = {});
    ~DarwinNotifier() override;

    // The process-wide instances: the app's observes ping, portalUpdateFromKeyboard,
    // toggleRecording, cancel and pasteInsertFailed; the keyboard's the eight kinds the app posts.
    static DarwinNotifier &app();
    static DarwinNotifier &keyboard();
    static QSet<DarwinNotification> appObservedKinds();
    static QSet<DarwinNotification> keyboardObservedKinds();

    // Any of the thirteen kinds may be posted through either instance. Reports no failure.
    void post(DarwinNotification notification);

    // A new stream that receives every observed event from now until it is destroyed.
    std::unique_ptr<DarwinEventStream> events();

    QString hostBundleIdentifier() const { return m_host; }
    bool isObserving() const { return m_center.isObserving(); }
    const platform::NotifyCenter &center() const { return m_center; }

signals:
    void received(sonavra::DarwinNotification notification);

private:
    friend class DarwinEventStream;
    void deliver(const QByteArray &name);
    void detach(DarwinEventStream *stream);

    QString m_host;
    QMutex m_streamsMutex;
    QList<DarwinEventStream *> m_streams;
    platform::NotifyCenter m_center; // last: its thread stops before the rest goes away
};

// The observed events as a channel, with a signal for consumers that drain it from the event
// loop; ending the stream (destroying it) detaches it from the notifier, so later events reach
// it no more.
class DarwinEventStream : public QObject
{
    Q_OBJECT

public:
    ~DarwinEventStream() override;

    bool isEmpty() const;
    // Takes the oldest event not yet taken; none when there is none.
    std::optional<DarwinNotification> take();
    // Waits for the next event (on the calling thread's event loop).
    QCoro::Task<DarwinNotification> next();

signals:
    // Queued on the stream's thread after each event, so a consumer there that checked the
    // stream and then connected cannot miss it.
    void available();

private:
    friend class DarwinNotifier;
    explicit DarwinEventStream(DarwinNotifier *notifier);
    void push(DarwinNotification notification);

    DarwinNotifier *m_notifier;
    Channel<DarwinNotification> m_events;
};

} // namespace sonavra

Q_DECLARE_METATYPE(sonavra::DarwinNotification)
