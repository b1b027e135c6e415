// Audio shared from other apps, and stored recordings transcribed again with another mode.
#include "recording/recorder/Recorder.h"

#include "foundation/Log.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "shell/stores/ModeManager.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionPipeline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QRegularExpression>

namespace sonavra {

bool Recorder::isAcceptableSharedFile(const QString &path, const QString &containerPath)
{
    if (path.isEmpty() || containerPath.isEmpty())
        return false;
    static const QRegularExpression pattern(QStringLiteral(
        "^shared_audio_[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}_[^/]+$"));
    const QFileInfo file(path);
    if (!pattern.match(file.fileName()).hasMatch())
        return false;
    if (file.isSymLink() || !file.isFile())
        return false;
    // The file's own folder, links and ".." resolved, must be the container's root itself.
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    const QString root = QFileInfo(containerPath).canonicalFilePath();
    return !folder.isEmpty() && folder == root;
}

QCoro::Task<void> Recorder::transcribeSharedFile(QString path)
{
    if (!isAcceptableSharedFile(path, m_env.containerPath)) {
        Log::error(QStringLiteral("Shared audio refused: not a shared copy in the container"));
        co_return;
    }
    if (!isIdle(m_recordingState) || m_transcriptionTask.isSet() || m_recordingStartTask.isSet()) {
        // A take is busy: the copy stays where it is so the share can be tried again.
        Log::info(QStringLiteral("Shared audio deferred: a take is in progress"));
        emit sharedFileDeferred(path);
        co_return;
    }
    QPointer<Recorder> self(this);
    updatePortal(false, [](PortalState &s) { s.source = InvocationSource::app(); });
    if (preflightStart()) {
        co_await resetForNewTake();
        if (!self)
            co_return;
        setRecordingState(RecordingState::processing, true);
        const bool allowance = applicationActive();
        m_transcriptionTask.start([self, path, allowance](CancelToken cancel) -> QCoro::Task<void> {
            if (self)
                co_await self->transcribeImportedFile(path, allowance, cancel);
        });
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return;
    }
    removeSharedFile(path);
}

QCoro::Task<void> Recorder::transcribeImportedFile(QString path, bool allowsFullCompute, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    std::optional<TranscriptionRequest> request;
    std::exception_ptr failure;
    try {
        request = co_await makeSharedFileRequest(path, allowsFullCompute);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure) {
        if (!isCancellation(failure))
            co_await failDelivery(failure);
    } else if (!cancel.isCancelled()) {
        co_await transcribe(std::move(*request), std::nullopt, cancel);
    }
    if (!self)
        co_return;
    m_endingProcessing = true;
    activeModeDidChange(std::nullopt);
    m_endingProcessing = false;
}

QCoro::Task<TranscriptionRequest> Recorder::makeSharedFileRequest(QString path, bool allowsFullCompute)
{
    const Mode mode = m_c.modeManager->activeMode();
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    if (!voice)
        throw RecordingError(RecordingError::modelNotFound);
    const QString audioURL = co_await m_c.audioWriter->importAudio(path);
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
    TranscriptionResult result = co_await m_c.transcriptionPipeline->run(std::move(request), std::nullopt);
    if (result.error)
        throw *result.error;
    // Row and meta.json change together; on failure both keep the previous version.
    m_c.recordingRepository->saveWithMetadataFile(result.recording.metadata);
    co_return result.recording;
}

} // namespace sonavra
