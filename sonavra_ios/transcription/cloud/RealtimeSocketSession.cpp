#include "transcription/cloud/RealtimeSocketSession.h"

#include "foundation/Log.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <QTimer>

#include <memory>

namespace sonavra {

namespace {

struct Shared
{
    Channel<RealtimeSegment> output;
    Channel<Samples> samples;
    std::unique_ptr<WebSocketActor> socket;
    Channel<bool> received;   // ends when the receive loop ends, with its error
    CancelToken stop;         // the consumer stopped the output
    CancelToken finalArrived; // a final piece came after the end of audio
    bool endSent = false;
    std::optional<RealtimeSegment> unconfirmed; // the latest non-final piece not yet confirmed
};

QCoro::Task<void> receiveLoop(std::shared_ptr<Shared> shared, RealtimeProtocol protocol)
{
    const Channel<WebSocketActor::Message> incoming = shared->socket->receive();
    try {
        for (;;) {
            auto next = incoming.next();
            const auto message = co_await std::move(next);
            if (!message)
                break;
            std::optional<RealtimeSegment> segment;
            try {
                segment = protocol.parse(*message);
            } catch (const std::exception &error) {
                // One bad frame must not cost the rest of the take.
                Log::write(protocol.name + QStringLiteral(" realtime message skipped"), error);
                continue;
            }
            if (!segment)
                continue;
            if (segment->isFinal) {
                shared->unconfirmed.reset();
                if (shared->endSent)
                    shared->finalArrived.cancel();
            } else {
                shared->unconfirmed = segment;
            }
            shared->output.yield(*segment);
        }
        shared->received.finish();
    } catch (...) {
        shared->received.fail(std::current_exception());
    }
}

// Waits for duration, ending early when cancel fires; never throws.
QCoro::Task<void> waitAtMost(Clock &timing, std::chrono::milliseconds duration, CancelToken cancel)
{
    try {
        auto wait = timing.sleep(duration, cancel);
        co_await std::move(wait);
    } catch (...) {
    }
}

QCoro::Task<void> run(std::shared_ptr<Shared> shared, RealtimeProtocol protocol, Clock &timing)
{
    // The consumer's stop() is seen within 50 ms; it ends the sample stream and closes the socket.
    QObject watcher;
    QTimer poll(&watcher);
    QObject::connect(&poll, &QTimer::timeout, &watcher, [shared] {
        if (shared->output.isEnded() && !shared->stop.isCancelled()) {
            shared->stop.cancel();
            shared->samples.stop();
            if (shared->socket)
                shared->socket->close();
        }
    });
    poll.start(50);

    QString key;
    try {
        auto keyTask = MakerAPIKeys::requestKey(protocol.keyPath, MakerAPIKeys::kKeyAttempts, shared->stop, timing);
        key = co_await std::move(keyTask);
    } catch (...) {
        const auto error = std::current_exception();
        if (shared->stop.isCancelled())
            shared->output.finish();
        else
            shared->output.fail(std::make_exception_ptr(TranscriptionError::from(error)));
        co_return;
    }

    std::exception_ptr failure;
    try {
        shared->socket = std::make_unique<WebSocketActor>(protocol.request(key));
        shared->socket->connect();
        (void)receiveLoop(shared, protocol);

        for (;;) {
            auto nextTask = shared->samples.next();
            const auto chunk = co_await std::move(nextTask);
            if (shared->stop.isCancelled())
                throw CancelledError();
            if (!chunk)
                break;
            auto send = shared->socket->send(protocol.audio(*chunk));
            co_await std::move(send);
        }

        auto end = shared->socket->send(protocol.endOfAudio);
        co_await std::move(end);
        shared->endSent = true;
        if (protocol.clientCloses) {
            const auto bound = shared->unconfirmed ? protocol.finalTextBound : protocol.grace;
            auto wait = waitAtMost(timing, bound, shared->finalArrived);
            co_await std::move(wait);
            // Text the service showed but never confirmed is kept rather than lost.
            if (shared->unconfirmed && !shared->stop.isCancelled()) {
                RealtimeSegment last = *shared->unconfirmed;
                last.isFinal = true;
                shared->unconfirmed.reset();
                shared->output.yield(last);
            }
            shared->socket->close();
        } else {
            auto wait = waitAtMost(timing, protocol.grace, shared->stop);
            co_await std::move(wait);
        }
        auto drained = shared->received.next();
        co_await std::move(drained); // rethrows the receive loop's failure
        shared->socket->close();
        shared->output.finish();
        co_return;
    } catch (...) {
        failure = std::current_exception();
    }

    if (shared->socket)
        shared->socket->close();
    if (shared->stop.isCancelled() || WebSocketActor::isNormalEnd(failure))
        shared->output.finish();
    else
        shared->output.fail(std::make_exception_ptr(TranscriptionError::from(failure)));
}

} // namespace

Channel<RealtimeSegment> runRealtimeSession(RealtimeProtocol protocol, Channel<Samples> samples, Clock &timing)
{
    auto shared = std::make_shared<Shared>();
    shared->samples = samples;
    Channel<RealtimeSegment> output = shared->output;
    (void)run(shared, std::move(protocol), timing);
    return output;
}

} // namespace sonavra
