// The capture session: the microphone stays open between takes; three pumps consume its
// streams for the whole session.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"

#include "foundation/Log.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "shell/bridge/AudioLevel.h"
#include "shell/stores/ModeManager.h"

#include <QPointer>

#include <algorithm>
#include <utility>

namespace sonavra {

float Recorder::level(const std::vector<float> &buffer)
{
    // max_element returns the end iterator for an empty range, and reading through that is
    // undefined, so an empty buffer counts as silence.
    if (buffer.empty())
        return 0;
    const float peak = *std::max_element(buffer.begin(), buffer.end());
    // Values {0.2, 1.4} give 1, and a buffer holding only negative values gives 0.
    return std::clamp(peak, 0.0f, 1.0f);
}

// Returns true when a usable session is open, whether it was opened here or before. On failure it
// has already reported the error, closed what was half open and put the state back to ready, so a
// caller only needs to stop.
QCoro::Task<bool> Recorder::startAudioCapture(bool allowsRecordOnlyFallback)
{
    // The recorder can be destroyed while a co_await is suspended. The guarded pointer is checked
    // after a suspension, before members are touched again.
    QPointer<Recorder> self(this);
    if (m_audioStreamTask.isSet() && m_captureLost) {
        // The session is still held but its capture is gone: it is closed here and opened anew,
        // on the default input if the old one has not come back.
        Log::info(QStringLiteral("Recorder: the session's capture was lost; it is opened again"));
        co_await stopAudioCapture();
        if (!self)
            co_return false;
    }
    if (m_audioStreamTask.isSet())
        co_return true;
    // Each make() yields the stream a pump reads and the continuation that feeds it. The
    // continuations go to the engine and are also kept in fields, so that stopAudioCapture can
    // finish the streams itself.
    auto [audio, audioContinuation] = AsyncStream<Samples>::make();
    auto [waveform, waveformContinuation] = AsyncStream<Samples>::make();
    auto [interruptions, interruptionContinuation] = AsyncStream<CaptureInterruption>::make();
    m_audioContinuation = audioContinuation;
    m_waveformContinuation = waveformContinuation;
    m_interruptionContinuation = interruptionContinuation;
    // Engine and behaviour are taken into locals because the steps below run across several
    // suspensions without checking self; they must not read members.
    AudioCaptureEngine *engine = m_c.audioCaptureEngine;
    MediaPlaybackBehavior behaviour = m_c.modeManager->activeMode().mediaPlaybackBehavior;
    if (behaviour == MediaPlaybackBehavior::auto_)
        behaviour = m_env.storedPlaybackBehavior();
    // The continuations are installed before start(), so the first captured buffers already have
    // somewhere to go. Each step runs only if the ones before it succeeded.
    QCoro::Task<void> step = engine->setAudioContinuation(audioContinuation);
    Failure failure = co_await attempt(std::move(step));
    if (!failure) {
        step = engine->setWaveformContinuation(waveformContinuation);
        failure = co_await attempt(std::move(step));
    }
    if (!failure) {
        step = engine->setInterruptionContinuation(interruptionContinuation);
        failure = co_await attempt(std::move(step));
    }
    if (!failure) {
        step = engine->start(behaviour, allowsRecordOnlyFallback);
        failure = co_await attempt(std::move(step));
    }
    const bool started = !failure;
    std::optional<RecordingError> refusal;
    // The exception is turned into a plain refusal here and reported further down: C++ does not
    // allow co_await in a catch handler, and the recorder must first be known to be alive.
    if (failure)
        rethrowInto(failure.error, [&refusal](const std::exception &e) {
            Log::write(QStringLiteral("Failed to start audio engine"), e);
            // No stream could be opened on any input: said as a missing microphone is.
            const bool noInput = dynamic_cast<const AudioCaptureError *>(&e) != nullptr;
            refusal = RecordingError(RecordingError::recordingFailed,
                                     noInput ? noMicrophoneCause() : asRecordingError(e).reason());
        });
    if (!self)
        co_return false;
    if (started) {
        if (!m_audioStreamTask.isSet())
            m_captureDelivered = false; // a new capture: nothing heard from it yet
        setHasCaptureSession(true);
        updatePortal(true, [](PortalState &s) { s.hasCaptureSession = true; });
        scheduleInactivityTimeout();
        // Read when the session opens; pumpWaveform consults the field for each buffer instead of
        // asking the system.
        m_lowPowerMode = m_env.isLowPowerMode();
        // The streams are copied into the job because the pumps outlive this coroutine's frame.
        // The init-captures are needed since structured bindings cannot be captured by plain name
        // before C++20.
        m_audioStreamTask.start([this, audio = audio, waveform = waveform, interruptions = interruptions](
                                    CancelToken cancel) { return runStreams(audio, waveform, interruptions, cancel); });
        co_return true;
    }
    reportFailure(refusal.value_or(RecordingError::recordingFailed), DarwinNotification::recordingFailed);
    // The engine may already hold some of the continuations even though it did not start, so the
    // full stop runs here too. With no pump job set, it has nothing to wait for.
    co_await stopAudioCapture();
    if (!self)
        co_return false;
    co_await m_c.audioWriter->discard();
    if (!self)
        co_return false;
    updatePortal(true, [](PortalState &s) { s.hasCaptureSession = false; });
    setRecordingState(RecordingState::ready, true);
    co_return false;
}

// Order matters: cancel the pumps, stop the engine, finish the streams, then wait. A pump
// suspended in next() notices the cancellation only when it wakes, so waiting before the streams
// are finished could hang. Never await this from inside a pump, which would be waiting for its own
// job.
QCoro::Task<void> Recorder::stopAudioCapture()
{
    QPointer<Recorder> self(this);
    // Noted before the cancel and the suspension below, so the decision to wait does not depend on
    // what they do to the job.
    const bool hadStreams = m_audioStreamTask.isSet();
    m_audioStreamTask.cancel();
    // A failing engine stop is only logged; the streams and the session state still have to be
    // cleaned up.
    if (Failure failure = co_await attempt(m_c.audioCaptureEngine->stop()))
        rethrowInto(failure.error,
                    [](const std::exception &e) { Log::write(QStringLiteral("Failed to stop audio engine"), e); });
    if (!self)
        co_return;
    // The engine finishes the streams it delivers to; these make sure the pumps end even when
    // it never got them.
    m_audioContinuation.finish();
    m_waveformContinuation.finish();
    m_interruptionContinuation.finish();
    if (hadStreams)
        co_await m_audioStreamTask.wait();
    if (!self)
        co_return;
    // Cleared only after the pumps have ended, since watchInterruptions could set it again until
    // then.
    m_captureLost = false;
    setHasCaptureSession(false);
}

QCoro::Task<void> Recorder::runStreams(AsyncStream<Samples> audio, AsyncStream<Samples> waveform,
                                       AsyncStream<CaptureInterruption> interruptions, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    // QCoro tasks start running when they are called, so the three pumps work side by side; the
    // awaits below only join them.
    auto a = pumpAudio(audio, cancel);
    auto w = pumpWaveform(waveform, cancel);
    auto i = watchInterruptions(interruptions, cancel);
    co_await a;
    co_await w;
    co_await i;
}

QCoro::Task<void> Recorder::pumpAudio(AsyncStream<Samples> stream, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    for (;;) {
        std::optional<Samples> buffer = co_await stream.next();
        if (!buffer || !self || cancel.isCancelled())
            co_return;
        m_captureDelivered = true;
        // exchange() empties m_tailStop, so just one buffer per stop is treated as the tail, even
        // though the state stays in processing for later buffers.
        if (m_tailStop && isProcessing(m_recordingState)) {
            // The first buffer after the stop still holds what was said before it: the part
            // captured before the stop ends the take.
            const std::chrono::nanoseconds stop = *std::exchange(m_tailStop, std::nullopt);
            const double late = std::chrono::duration<double>(m_timing->now() - stop).count();
            // Time since the stop becomes a sample count at 16000 per second. If the stop was 0.05
            // s ago, 800 samples came after it, and a buffer of 1600 keeps its first 800. The
            // clamp limits the cut to 16000 samples and turns a negative delay into no cut.
            const std::size_t after = std::size_t(std::clamp(late, 0.0, 1.0) * 16000.0);
            if (buffer->size() > after) {
                buffer->resize(buffer->size() - after);
                QCoro::Task<bool> delivered = deliverCaptured(std::move(*buffer));
                if (!co_await delivered || !self)
                    co_return;
            }
            // Set even when the whole buffer came after the stop and nothing was written: the take
            // has its end either way.
            m_tailWritten = true;
            continue;
        }
        if (m_recordingState != RecordingState::recording)
            continue; // paused, starting, idle or processing: neither written nor transcribed
        QCoro::Task<bool> delivered = deliverCaptured(std::move(*buffer));
        if (!co_await delivered || !self)
            co_return;
    }
}

QCoro::Task<bool> Recorder::deliverCaptured(Samples buffer)
{
    QPointer<Recorder> self(this);
    // The session is held by its own shared pointer because the take may be replaced or torn down
    // during the write; the buffer still goes to the session that was current when it arrived.
    std::shared_ptr<RealtimeTranscriptionSession> session = m_activeTake ? m_activeTake->realtimeSession : nullptr;
    QCoro::Task<std::optional<QString>> write = m_c.audioWriter->write(buffer);
    const std::optional<QString> failed = co_await write;
    if (!self)
        co_return false;
    // Fed whether or not the write succeeded, and only after it, because the buffer is moved away
    // here.
    if (session)
        session->feed(std::move(buffer));
    // Only the first failed write ends the take; with m_writeFailure set, later ones pass through.
    // The result stays true because the pump must go on serving the open session.
    if (failed && !m_writeFailure && m_activeTake) {
        QCoro::Task<void> ending = endTakeForFailedWrite(*failed);
        co_await ending;
        if (!self)
            co_return false;
    }
    co_return true;
}

QCoro::Task<void> Recorder::endTakeForFailedWrite(QString reason)
{
    QPointer<Recorder> self(this);
    // The caller has checked that a take exists. The path is copied now because the take may be
    // gone once stopRecording has suspended.
    const QString path = m_activeTake->request.audioURL;
    Log::error(QStringLiteral("Recorder: the take's audio no longer reaches %1 (%2); the take ends with what it holds")
                   .arg(path, reason));
    // Nothing more would reach the file: the take ends now rather than record into nothing, and
    // the user hears why while still speaking.
    const RecordingError failure(RecordingError::recordingFailed,
                                 QStringLiteral("Cannot write %1: %2").arg(path, reason), reason);
    // Recorded before the stop, so that whatever runs while stopRecording is suspended already
    // finds the failure.
    m_writeFailure = failure;
    // When the failing buffer was the tail of a take already stopped, the state is processing and
    // only the report remains to be made.
    if (m_recordingState == RecordingState::recording || m_recordingState == RecordingState::paused) {
        QCoro::Task<std::optional<QString>> stopping = stopRecording(false);
        co_await stopping;
        if (!self)
            co_return;
        // This runs inside pumpAudio, which cannot deliver another buffer until it returns, so the
        // tail is marked as done instead of being left pending.
        m_tailStop.reset();
        m_tailWritten = true;
    }
    reportFailure(failure, DarwinNotification::recordingFailed);
}

QCoro::Task<void> Recorder::pumpWaveform(AsyncStream<Samples> stream, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    for (;;) {
        std::optional<Samples> buffer = co_await stream.next();
        if (!buffer || !self || cancel.isCancelled())
            co_return;
        // The shared level is updated for every buffer, even when the samples are then withheld
        // from the app's own waveform because of low power or being in the background.
        if (m_c.audioLevel)
            m_c.audioLevel->store(level(*buffer));
        if (m_lowPowerMode || !applicationActive())
            continue;
        setWaveformSamples(std::move(*buffer));
    }
}

QCoro::Task<void> Recorder::watchInterruptions(AsyncStream<CaptureInterruption> stream, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    for (;;) {
        std::optional<CaptureInterruption> event = co_await stream.next();
        if (!event || !self || cancel.isCancelled())
            co_return;
        if (m_recordingState == RecordingState::recording || m_recordingState == RecordingState::paused) {
            Log::info(QStringLiteral("Recorder: Audio interrupted, auto-stopping recording"));
            co_await stopRecording(false);
            if (!self)
                co_return;
        }
        // Whatever the state, the capture under the session can no longer be trusted to
        // deliver (its stream was ended or taken, or its input went away): the session no
        // longer holds the microphone, the switch and the keyboard say so, and the next take
        // opens it anew instead of recording from a dead stream.
        Log::error(QStringLiteral("Recorder: the session's capture was lost (%1)")
                       .arg(event->reason == CaptureInterruption::Reason::rebuildFailed
                                ? event->detail
                                : QStringLiteral("interrupted")));
        // The session is only flagged here, not closed: stopAudioCapture waits for the job this
        // loop belongs to. The job stays set, and together with the flag that makes
        // startAudioCapture close and reopen the capture.
        m_captureLost = true;
        setHasCaptureSession(false);
        updatePortal(true, [](PortalState &s) { s.hasCaptureSession = false; });
    }
}

QCoro::Task<void> Recorder::toggleCaptureSession()
{
    QPointer<Recorder> self(this);
    if (!isIdle(m_recordingState))
        co_return;
    // After an interruption this is false although the old job is still set, so a toggle then goes
    // on to open the session anew rather than end it.
    if (m_hasCaptureSession) {
        co_await endCaptureSession();
        co_return;
    }
    setRecordingState(RecordingState::initializing, true);
    updatePortal(false, [](PortalState &s) { s.source = InvocationSource::app(); });
    updatePortal(false, [](PortalState &s) { s.pendingResult.reset(); });
    const bool open = co_await startAudioCapture(false);
    // Only success is handled, since a failed start has already set the state to ready.
    if (self && open)
        setRecordingState(RecordingState::ready, true);
}

QCoro::Task<void> Recorder::endCaptureSession()
{
    QPointer<Recorder> self(this);
    // Cancelled first, so the timeout cannot expire while the closing below is suspended.
    m_inactivityTask.cancel();
    // A start under way is waited out before the state is examined, because until it ends it could
    // still change the state or begin a take.
    if (m_recordingStartTask.isSet()) {
        m_recordingStartTask.cancel();
        co_await m_recordingStartTask.wait();
        if (!self)
            co_return;
    }
    if (isProcessing(m_recordingState)) {
        // The take in processing is completed, not cancelled.
        co_await m_transcriptionTask.wait();
    } else if (m_transcriptionTask.isSet()) {
        m_transcriptionTask.cancel();
        tearDownActiveTake();
        co_await m_transcriptionTask.wait();
    } else {
        tearDownActiveTake();
    }
    if (!self)
        co_return;
    // The take is settled before the capture closes, and the writer is discarded only after the
    // pumps have ended, when none of them can write to it any more.
    co_await stopAudioCapture();
    if (!self)
        co_return;
    co_await m_c.audioWriter->discard();
    if (!self)
        co_return;
    updatePortal(true, [](PortalState &s) { s.hasCaptureSession = false; });
    setCompletedRecording(std::nullopt);
    setDisplayText(QString());
    setRecordingState(RecordingState::ready, true);
    // Kept last: self is not checked afterwards, so nothing that touches members may follow
    // without a new check.
    co_await m_c.models->releaseResidentVoiceModel();
}

} // namespace sonavra
