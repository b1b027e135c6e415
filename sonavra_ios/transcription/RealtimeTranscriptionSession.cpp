/*
 * Runs live recognition beside a recording. A detached loop feeds the audio channel to the
 * back-end, publishes live text on updates and puts its transcript into outcome. To finish, the
 * session closes the audio and takes the first entry in outcome, which comes from either the loop
 * or a five-second timer. The tasks and the session share one State and talk through its channels
 * and cancel token.
 */
#include "transcription/RealtimeTranscriptionSession.h"
#include "foundation/async/Detach.h"

#include "foundation/Log.h"
#include "transcription/TranscriptionError.h"

namespace sonavra {

std::unique_ptr<RealtimeTranscriptionSession> RealtimeTranscriptionSession::start(
    const TranscriptionRequest &request, std::shared_ptr<RealtimeTranscribing> transcriber, Clock *timing)
{
    if (!request.mode.realtimeOutput || !request.voiceModel.supportsRealtime)
        return nullptr;
    TranscriptionConfig config;
    config.language = request.mode.language;
    config.vocabulary = request.vocabulary;
    config.allowsFullCompute = request.allowsFullCompute;
    config.translateToEnglish = request.mode.translateToEnglish;
    config.diarize = false;
    config.wordTimestamps = false;
    config.sampleRate = 16000;
    auto state = std::make_shared<State>();
    state->transcriber = std::move(transcriber);
    state->timing = timing ? timing : &Clock::system();
    // The loop gets its own reference to the state and its own copy of the model, so neither the
    // session nor the request has to outlive it.
    detach(runLoop(state, request.voiceModel, std::move(config)), QStringLiteral("realtime transcription"));
    return std::unique_ptr<RealtimeTranscriptionSession>(new RealtimeTranscriptionSession(std::move(state)));
}

RealtimeTranscriptionSession::~RealtimeTranscriptionSession()
{
    // Nobody reads the loop's result any more: stop it.
    cancel();
}

// The samples are counted before they are moved into the channel. The total later gives the
// transcript its duration, so buffers must be at 16 kHz.
void RealtimeTranscriptionSession::feed(Samples samples)
{
    m_state->fedSampleCount.fetch_add(qint64(samples.size()), std::memory_order_relaxed);
    m_state->audio.yield(std::move(samples));
}

// Stops the recognition loop and closes both channels, so that neither the back-end nor a reader
// of updates waits for more.
void RealtimeTranscriptionSession::cancel()
{
    m_state->loopCancel.cancel();
    m_state->audio.finish();
    m_state->updates.finish();
}

QCoro::Task<void> RealtimeTranscriptionSession::runLoop(std::shared_ptr<State> state, Model model,
                                                        TranscriptionConfig config)
{
    Transcript transcript = co_await startRealtimeLoop(state, std::move(model), std::move(config));
    state->outcome.yield(std::move(transcript));
}

// Collects final pieces in confirmed and keeps only the latest non-final piece in pending.
// Failures do not leave as exceptions: they become a transcript with an error, or an empty one
// without an error after cancellation.
QCoro::Task<Transcript> RealtimeTranscriptionSession::startRealtimeLoop(std::shared_ptr<State> state, Model model,
                                                                        TranscriptionConfig config)
{
    QString confirmed;
    QString pending;
    QList<RecordingSegment> segments;
    std::exception_ptr failure;
    try {
        Channel<RealtimeSegment> stream = state->transcriber->transcribe(model, state->audio, config);
        QObject guard;
        // The loop looks at the token only after a segment arrives, so cancelling must also stop
        // the stream to end a wait for the next one.
        state->loopCancel.onCancel(&guard, [stream] { stream.stop(); });
        while (std::optional<RealtimeSegment> segment = co_await stream.next()) {
            if (state->loopCancel.isCancelled())
                break;
            if (segment->isFinal) {
                // After "hello", a cumulative "hello world" replaces the text, while a plain
                // "world" is appended to give the same result. Earlier segments are dropped in the
                // cumulative case because the new text covers them again.
                if (segment->isCumulative) {
                    // The engine repeats everything confirmed so far.
                    confirmed = segment->text;
                    segments.clear();
                } else {
                    if (!confirmed.isEmpty())
                        confirmed += QLatin1Char(' ');
                    confirmed += segment->text;
                }
                // A final piece without both times still counts in the text but gets no segment.
                if (segment->start && segment->end)
                    segments.append(RecordingSegment{segment->text, *segment->start, *segment->end, std::nullopt,
                                                     segment->speaker});
                pending.clear();
                state->updates.yield(RealtimeTranscriptionUpdate{confirmed, std::nullopt});
            } else {
                pending = segment->text;
                state->updates.yield(RealtimeTranscriptionUpdate{confirmed, segment->text});
            }
        }
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure) {
        if (isCancellation(failure) || state->loopCancel.isCancelled())
            co_return Transcript::empty();
        try {
            std::rethrow_exception(failure);
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Realtime transcription failed"), error);
        } catch (...) {
            Log::write(QStringLiteral("Realtime transcription failed"));
        }
        co_return Transcript::empty(TranscriptionError::from(failure).recordingError());
    }
    // A last piece that never became final is kept: confirmed "good" and pending "morning" give
    // "good morning". That tail has no segment.
    Transcript transcript;
    transcript.text = confirmed;
    if (!confirmed.isEmpty() && !pending.isEmpty())
        transcript.text += QLatin1Char(' ');
    transcript.text += pending;
    transcript.segments = segments;
    co_return transcript;
}

// Races the loop for the first entry in outcome. When finishAudio stops the wait, the sleep throws
// and nothing is yielded.
QCoro::Task<void> RealtimeTranscriptionSession::runTimeout(std::shared_ptr<State> state, CancelToken stop)
{
    try {
        co_await state->timing->sleep(finishTimeout, stop);
    } catch (...) {
        co_return; // the loop finished first
    }
    state->loopCancel.cancel();
    state->outcome.yield(std::nullopt);
}

QCoro::Task<std::optional<Transcript>> RealtimeTranscriptionSession::finishAudio()
{
    // The local reference keeps the state alive across the wait, even if the session is destroyed
    // meanwhile.
    const std::shared_ptr<State> state = m_state;
    state->audio.finish();
    CancelToken stopTimeout;
    detach(runTimeout(state, stopTimeout), QStringLiteral("realtime stop time-out"));
    std::optional<std::optional<Transcript>> first = co_await state->outcome.next();
    stopTimeout.cancel();

    Transcript transcript;
    // The outer optional is empty if the channel ended, the inner one if the time-out won. Both
    // count as a time-out.
    if (first && *first) {
        transcript = std::move(**first);
    } else {
        state->loopCancel.cancel();
        Log::error(QStringLiteral("Realtime transcription timed out"));
        transcript = Transcript::empty(RecordingError::transcriptionFailed);
    }
    state->updates.finish();
    if (transcript.error)
        co_return std::nullopt;
    // For example, 40,000 samples at 16 kHz give 2,500 ms.
    transcript.duration = qint64(float(state->fedSampleCount.load()) / 16000.0f * 1000.0f);
    co_return transcript;
}

} // namespace sonavra
