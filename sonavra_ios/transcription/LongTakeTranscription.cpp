/*
 * Transcribes a long take from its audio file window by window, handing the batch transcriber one
 * window at a time through a callback. Success gives a transcript with the take's length,
 * cancellation is thrown on, and other failures come back as a transcript that carries an error.
 */
#include "foundation/Log.h"
#include "foundation/async/CoAwait.h"
#include "transcription/TranscriptionPipeline.h"
#include "transcription/WindowedTranscription.h"

#include <QFileInfo>

namespace sonavra {

QCoro::Task<Transcript> TranscriptionPipeline::longTakeTranscript(const TranscriptionRequest &request,
                                                                  std::shared_ptr<AudioFile> take, CancelToken cancel)
{
    // There are 16 frames to a millisecond, so 160,000 frames give 10,000 ms. This is read first
    // because the file is moved away below.
    const qint64 duration = take->frames() / 16; // ms at 16 kHz
    const TranscriptionConfig config = makeConfig(request);
    BatchTranscribing *transcriber = m_components.batchTranscriber.get();
    const Model &model = request.voiceModel;
    // The model and config are captured by reference, so the caller's request must stay alive
    // until this task ends.
    WindowTranscriber transcribeWindow = [transcriber, &model, &config, cancel](Samples window) {
        return transcriber->transcribe(model, std::move(window), config, cancel);
    };
    QCoro::Task<Transcript> windows = transcribeInWindows(std::move(take), std::move(transcribeWindow), cancel);
    QCoro::Task<Attempted<Transcript>> attempt = attemptValue(std::move(windows));
    Attempted<Transcript> outcome = co_await attempt;
    if (!outcome.failure) {
        Transcript transcript = std::move(*outcome.value);
        transcript.duration = duration;
        co_return transcript;
    }
    // The token is checked too, since a cancelled take may surface as some other error.
    if (isCancellation(outcome.failure) || cancel.isCancelled())
        throw CancelledError();
    bool unreadable = false;
    rethrowInto(outcome.failure, [&](const std::exception &error) {
        if (dynamic_cast<const AudioFileException *>(&error)) {
            unreadable = true;
            Log::write(QStringLiteral("Failed to read audio for transcription: ")
                           + QFileInfo(request.audioURL).fileName(),
                       error);
        }
    });
    if (unreadable)
        co_return Transcript::empty(RecordingError::transcriptionFailed);
    // The take is stored with its real length beside the failure.
    Transcript failed = failedTranscript(TranscriptionError::from(outcome.failure));
    failed.duration = duration;
    co_return failed;
}

} // namespace sonavra
