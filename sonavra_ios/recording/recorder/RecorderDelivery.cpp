// Stopping a take, transcribing it, storing the recording and handing its text back.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"

#include "foundation/Log.h"
#include "foundation/records/RecordErrors.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionPipeline.h"

#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QUuid>

namespace sonavra {

QCoro::Task<std::optional<QString>> Recorder::stopRecording(bool waitForResult)
{
    QPointer<Recorder> self(this);
    if (isCapturing(m_recordingState)) {
        setError(std::nullopt);
        if (m_recordingState == RecordingState::initializing) {
            co_await cancelCapture();
            co_return std::nullopt;
        }
        playCue(RecorderCue::stop);
        if (m_recordingState == RecordingState::recording && m_hasCaptureSession) {
            m_tailStop = m_timing->now();
            m_tailWritten = false;
        } else {
            m_tailStop.reset();
            m_tailWritten = true;
        }
        setRecordingState(RecordingState::processing, true);
        m_transcriptionTask.start([this](CancelToken cancel) { return processActiveTake(cancel); });
        if (!waitForResult)
            co_return std::nullopt;
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return std::nullopt;
        co_return currentResultText();
    }
    if (!waitForResult)
        co_return std::nullopt;
    co_await m_transcriptionTask.wait();
    if (!self)
        co_return std::nullopt;
    co_return currentResultText();
}

QCoro::Task<void> Recorder::processActiveTake(CancelToken cancel)
{
    QPointer<Recorder> self(this);
    if (!m_activeTake) {
        if (!cancel.isCancelled())
            setRecordingState(RecordingState::ready, true);
        endProcessing();
        co_return;
    }
    QCoro::Task<void> tail = awaitTakeTail();
    co_await tail;
    if (!self)
        co_return;
    QCoro::Task<bool> closing = closeAudioFile(cancel);
    const bool hasAudio = co_await closing;
    if (!self)
        co_return;
    if (!hasAudio || !m_activeTake) {
        endProcessing();
        co_return;
    }
    TranscriptionRequest request = m_activeTake->request;
    request.allowsFullCompute = m_activeTake->source.kind() == InvocationSource::Kind::app && applicationActive();
    std::optional<Transcript> realtime = co_await finishRealtimeSession(*m_activeTake);
    if (!self)
        co_return;
    // The language model's key lives in the keyring, which may still be answering the start's
    // reads (or never answer): the take was recorded all the same, and waits only now, for
    // as long as those reads take. A key that could not be read, or a model the library no
    // longer holds, leaves the text as transcribed and says why.
    std::optional<QString> languageModelProblem;
    if (request.mode.languageModelEnabled) {
        QCoro::Task<RecorderModels::KeyedLanguageModel> keying = m_c.models->keyedLanguageModel(request.mode);
        RecorderModels::KeyedLanguageModel keyed = co_await keying;
        if (!self || !m_activeTake)
            co_return;
        request.languageModel = keyed.model;
        languageModelProblem = keyed.problem;
    }
    QCoro::Task<void> transcribing = transcribe(std::move(request), std::move(realtime), cancel, languageModelProblem);
    co_await transcribing;
    if (!self)
        co_return;
    endProcessing();
}

QCoro::Task<void> Recorder::awaitTakeTail()
{
    QPointer<Recorder> self(this);
    // The input delivers a block about every 85 ms; one that does not come in time is lost.
    constexpr qint64 boundMs = 300;
    QElapsedTimer waited;
    waited.start();
    while (!m_tailWritten && m_hasCaptureSession && waited.elapsed() < boundMs) {
        QCoro::Task<void> pause = sleepOnTimer(std::chrono::milliseconds(5), CancelToken());
        co_await attempt(std::move(pause));
        if (!self)
            co_return;
    }
    m_tailStop.reset();
    m_tailWritten = true;
}

QCoro::Task<bool> Recorder::closeAudioFile(CancelToken cancel)
{
    QPointer<Recorder> self(this);
    Attempted<std::optional<AudioRecordingWriter::FinishedTake>> closing = co_await attemptValue(
        m_c.audioWriter->finish());
    const bool failed = bool(closing.failure);
    std::optional<RecordingError> failure;
    if (failed)
        rethrowInto(closing.failure, [&failure](const std::exception &e) {
            Log::write(QStringLiteral("Failed to finish recording audio file"), e);
            failure = asRecordingError(e);
        });
    const std::optional<AudioRecordingWriter::FinishedTake> finished = failed ? std::nullopt : *closing.value;
    if (!self)
        co_return false;
    if (failed) {
        reportFailure(m_writeFailure.value_or(*failure), DarwinNotification::recordingFailed);
        setRecordingState(RecordingState::ready, true);
        co_return false;
    }
    if (cancel.isCancelled()) {
        if (m_quitting)
            co_await m_c.audioWriter->releaseFolder();
        else
            co_await m_c.audioWriter->discard();
        co_return false;
    }
    if (!finished) {
        // The writer has removed the empty take's folder already: nothing is left behind.
        if (!m_error)
            Log::error(QStringLiteral("Recording was empty, skipping transcription"));
        setRecordingState(RecordingState::ready, true);
        co_return false;
    }
    co_return true;
}

QCoro::Task<std::optional<Transcript>> Recorder::finishRealtimeSession(ActiveTake &take)
{
    QPointer<Recorder> self(this);
    if (take.realtimeSessionCoversFullRecording && take.realtimeSession) {
        std::shared_ptr<RealtimeTranscriptionSession> session = take.realtimeSession;
        std::optional<Transcript> transcript = co_await session->finishAudio();
        co_return transcript;
    }
    take.stopRealtime();
    co_return std::nullopt;
}

QCoro::Task<void> Recorder::transcribe(TranscriptionRequest request, std::optional<Transcript> realtimeTranscript,
                                       CancelToken cancel, std::optional<QString> languageModelProblem)
{
    QPointer<Recorder> self(this);
    TranscriptionPipeline::TextCallback onText = [self](const QString &text) {
        if (self)
            self->showLanguageModelText(text);
    };
    QCoro::Task<TranscriptionResult> running = m_c.transcriptionPipeline->run(
        std::move(request), std::move(realtimeTranscript), onText, cancel);
    Attempted<TranscriptionResult> run = co_await attemptValue(std::move(running));
    std::exception_ptr failure = run.failure;
    std::optional<TranscriptionResult> result = std::move(run.value);
    if (result && languageModelProblem && !result->error)
        result->error = RecordingError(RecordingError::llmProcessingFailed, *languageModelProblem);
    if (!failure && cancel.isCancelled())
        failure = std::make_exception_ptr(CancelledError());
    // A take cut by a failed write that gave no words is not stored as a recording without text:
    // its folder stays for the next start, which stores and transcribes what reached the disk.
    if (!failure && m_writeFailure && result->recording.metadata.finalText().isEmpty())
        failure = std::make_exception_ptr(result->error.value_or(RecordingError::noVoiceDetected));
    bool storeFailed = false;
    if (!failure) {
        try {
            // meta.json first (atomically, behind a marker), then the row: a crash in between
            // leaves a take that recovery completes, never a row without its folder.
            storeTakeKeepingAudio(result->recording.metadata);
            m_storedFolder = m_c.recordingRepository->folderPath(result->recording.metadata);
            // meta.json holds the mode from now on.
            QFile::remove(*m_storedFolder + QLatin1Char('/') + QLatin1String(takeModeFileName));
        } catch (...) {
            failure = std::current_exception();
            storeFailed = true;
        }
    }
    if (!self)
        co_return;
    if (failure) {
        if (isCancellation(failure) || cancel.isCancelled()) {
            // Cancelled by a quit, the take is the next start's to store and transcribe.
            if (m_quitting)
                co_await m_c.audioWriter->releaseFolder();
            else
                co_await m_c.audioWriter->discard();
            co_return;
        }
        // A take that could not be stored, or whose audio could not be read, keeps its audio:
        // the next start makes it a recording. Only a take found to hold no voice goes.
        bool keepAudio = storeFailed;
        try {
            std::rethrow_exception(failure);
        } catch (const RecordingError &) {
        } catch (...) {
            keepAudio = true;
        }
        QCoro::Task<void> failing = failDelivery(failure, keepAudio);
        co_await failing;
        co_return;
    }
    co_await m_c.audioWriter->releaseFolder();
    if (!self)
        co_return;
    deliver(*result);
}

void Recorder::storeTakeKeepingAudio(RecordingMetadata &metadata)
{
    try {
        m_c.recordingRepository->storeTake(metadata);
    } catch (const EncodingError &e) {
        // Timings that cannot be written must not cost the take its audio and text.
        Log::write(QStringLiteral("Storing the take without its segments"), e);
        metadata.segments.reset();
        metadata.speakers.reset();
        m_c.recordingRepository->storeTake(metadata);
    }
}

void Recorder::showLanguageModelText(const QString &text)
{
    if (m_recordingState != RecordingState::printing)
        setRecordingState(RecordingState::printing, true);
    setDisplayText(text);
}

void Recorder::deliver(const TranscriptionResult &result)
{
    // A take cut by a failed write still says so (told when it happened) beside its words.
    if (result.error && m_writeFailure)
        Log::write(QStringLiteral("Recording failed"), *result.error);
    else if (result.error)
        reportFailure(*result.error);
    const QString text = result.recording.metadata.finalText();
    // Judged on what reaches the user, not on one intermediate text.
    if (text.isEmpty()) {
        playCue(RecorderCue::noResult);
        if (!result.error) {
            setError(RecordingError::noVoiceDetected);
            post(DarwinNotification::noVoiceDetected);
        }
    }
    setDisplayText(text);
    setCompletedRecording(result.recording);
    // A failure with no text hands the keyboard nothing to insert: no empty success.
    const bool failedEmpty = result.error && text.isEmpty();
    updatePortal(true, [text, failedEmpty](PortalState &s) {
        s.recordingState = failedEmpty ? RecordingState::ready : RecordingState::complete;
        if (s.source.kind() == InvocationSource::Kind::app || failedEmpty)
            s.pendingResult.reset();
        else
            s.pendingResult = PendingResult{QUuid::createUuid(), text};
    });
    setRecordingState(RecordingState::complete, false);
}

RecordingError Recorder::asRecordingError(const std::exception &error)
{
    if (const auto *recording = dynamic_cast<const RecordingError *>(&error))
        return *recording;
    if (const auto *file = dynamic_cast<const AudioFileWriteError *>(&error))
        return RecordingError(RecordingError::recordingFailed, file->localizedDescription(), file->systemReason());
    const auto *own = dynamic_cast<const Error *>(&error);
    return RecordingError(RecordingError::recordingFailed,
                          own ? own->localizedDescription() : QString::fromLocal8Bit(error.what()));
}

QCoro::Task<void> Recorder::failDelivery(std::exception_ptr error, bool keepAudio)
{
    QPointer<Recorder> self(this);
    std::optional<RecordingError> recordingError;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        Log::write(QStringLiteral("Recording failed"), e);
        recordingError = asRecordingError(e);
    } catch (...) {
        Log::write(QStringLiteral("Recording failed"));
    }
    if (keepAudio || m_writeFailure) {
        Log::error(QStringLiteral("The take's audio is kept; the next start stores it as a recording"));
        co_await m_c.audioWriter->releaseFolder();
    } else {
        co_await m_c.audioWriter->discard();
    }
    if (!self)
        co_return;
    // The write that cut the take is what the user is told: what failed after it follows from it.
    reportFailure(m_writeFailure ? *m_writeFailure : recordingError.value_or(RecordingError::recordingFailed));
    setRecordingState(RecordingState::ready, true);
}

void Recorder::endProcessing()
{
    m_writeFailure.reset();
    m_endingProcessing = true;
    tearDownActiveTake();
    activeModeDidChange(std::nullopt);
    m_endingProcessing = false;
    setWaveformSamples({}, true);
}

} // namespace sonavra
