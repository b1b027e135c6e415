// Audio shared from other apps, and stored recordings transcribed again with another mode.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"

#include "foundation/Log.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "shell/bridge/SharedAudioFile.h"
#include "shell/stores/ModeManager.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionPipeline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSet>

#include <limits>

namespace sonavra {

QCoro::Task<void> Recorder::transcribeSharedFile(QString path)
{
    QPointer<Recorder> self(this);
    if (!SharedAudioFile::isAcceptedCopy(path, m_env.containerPath)) {
        Log::error(QStringLiteral("Shared audio refused: not a shared copy in the container"));
        co_return;
    }
    if (!isIdle(m_recordingState) || m_transcriptionTask.isSet() || m_recordingStartTask.isSet()) {
        // A take is busy: the copy stays where it is so the share can be tried again.
        Log::info(QStringLiteral("Shared audio deferred: a take is in progress"));
        emit sharedFileDeferred(path);
        co_return;
    }
    updatePortal(false, [](PortalState &s) { s.source = InvocationSource::app(); });
    if (preflightStart()) {
        co_await resetForNewTake();
        if (!self)
            co_return;
        setRecordingState(RecordingState::processing, true);
        const bool allowance = applicationActive();
        m_transcriptionTask.start(
            [this, path, allowance](CancelToken cancel) { return transcribeImportedFile(path, allowance, cancel); });
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return;
    }
    removeSharedFile(path);
}

QCoro::Task<void> Recorder::transcribeImportedFile(QString path, bool allowsFullCompute, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    QCoro::Task<TranscriptionRequest> making = makeSharedFileRequest(path, allowsFullCompute);
    Attempted<TranscriptionRequest> made = co_await attemptValue(std::move(making));
    std::optional<TranscriptionRequest> request = std::move(made.value);
    const std::exception_ptr failure = made.failure;
    if (!self)
        co_return;
    if (failure) {
        if (!isCancellation(failure)) {
            QCoro::Task<void> failing = failDelivery(failure);
            co_await failing;
        }
    } else if (!cancel.isCancelled()) {
        QCoro::Task<void> transcribing = transcribe(std::move(*request), std::nullopt, cancel);
        co_await transcribing;
    }
    if (!self)
        co_return;
    m_endingProcessing = true;
    activeModeDidChange(std::nullopt);
    m_endingProcessing = false;
}

QCoro::Task<TranscriptionRequest> Recorder::makeSharedFileRequest(QString path, bool allowsFullCompute)
{
    QPointer<Recorder> self(this);
    const Mode mode = m_c.modeManager->activeMode();
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    if (!voice)
        throw RecordingError(RecordingError::modelNotFound);
    QCoro::Task<QString> importing = m_c.audioWriter->importAudio(path);
    const QString audioURL = co_await importing;
    co_return makeRequest(audioURL, mode, *voice, allowsFullCompute,
                          TranscriptionRequest::NewRecording{QStringLiteral("Default")});
}

void Recorder::removeSharedFile(const QString &path)
{
    QFile file(path);
    if (!file.remove())
        Log::error(QStringLiteral("Failed to remove shared audio file: %1").arg(file.errorString()));
}

QCoro::Task<Recording> Recorder::reprocess(Recording recording, Mode mode)
{
    QPointer<Recorder> self(this);
    if (!isIdle(m_recordingState))
        throw RecordingError(RecordingError::transcriptionFailed);
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    if (!voice)
        throw RecordingError(RecordingError::modelNotFound);
    if (m_c.models->modeUsesCloudModels(mode, m_env.cloudModelsEnabled()))
        throw RecordingError(RecordingError::cloudModelsDisabled);
    const QString folder = m_c.recordingRepository->folderPath(recording.metadata);
    TranscriptionRequest request =
        makeRequest(folder + QLatin1Char('/') + QLatin1String(AudioRecordingWriter::audioFileName), mode, *voice,
                    applicationActive(), TranscriptionRequest::Existing{recording.metadata});
    QCoro::Task<TranscriptionResult> running = m_c.transcriptionPipeline->run(std::move(request), std::nullopt);
    TranscriptionResult result = co_await running;
    if (result.error)
        throw *result.error;
    // Row and meta.json change together; on failure both keep the previous version.
    m_c.recordingRepository->saveWithMetadataFile(result.recording.metadata);
    co_return result.recording;
}

} // namespace sonavra

namespace sonavra {

int Recorder::recoverInterruptedTakes()
{
    const RecordingRecoveryReport report = m_c.recordingRepository->recoverInterruptedWork();
    if (report.rowsRestored > 0)
        Log::info(QStringLiteral("Recorder: restored %1 interrupted saves").arg(report.rowsRestored));
    const QString root = m_c.recordingRepository->recordingsPath();
    QSet<QString> stored;
    for (const RecordingMetadata &m : m_c.recordingRepository->fetchRecent(std::numeric_limits<int>::max()))
        stored.insert(m.folderName);
    int removed = 0;
    for (const QFileInfo &entry : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || stored.contains(entry.fileName()))
            continue;
        if (QFileInfo::exists(entry.filePath() + QStringLiteral("/meta.json")))
            continue;
        if (QDir(entry.filePath()).removeRecursively())
            ++removed;
    }
    return removed;
}

} // namespace sonavra
