// Audio shared from other apps, and stored recordings transcribed again with another mode.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"

#include "foundation/Log.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "shell/bridge/Portal.h"
#include "shell/bridge/SharedAudioFile.h"
#include "shell/stores/ModeManager.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionPipeline.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QTimeZone>
#include <QUuid>
#include <QtEndian>
#include <QHash>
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
    // Claimed before the first suspension: a second share that arrives while this one is still
    // being set up waits its turn instead of taking over the writer's take folder.
    if (!isIdle(m_recordingState) || m_transcriptionTask.isSet() || m_recordingStartTask.isSet() || m_shareUnderWay
        || m_quitting) {
        // A take is busy: the copy stays where it is so the share can be tried again.
        Log::info(QStringLiteral("Shared audio deferred: a take is in progress"));
        emit sharedFileDeferred(path);
        co_return;
    }
    m_shareUnderWay = true;
    updatePortal(false, [](PortalState &s) { s.source = InvocationSource::app(); });
    m_storedFolder.reset();
    m_sharedFileDropped = false;
    if (preflightStart()) {
        co_await resetForNewTake();
        if (!self)
            co_return;
        if (m_quitting) {
            m_shareUnderWay = false;
            co_return; // the copy stays for the next start
        }
        setRecordingState(RecordingState::processing, true);
        const bool allowance = applicationActive();
        m_transcriptionTask.start(
            [this, path, allowance](CancelToken cancel) { return transcribeImportedFile(path, allowance, cancel); });
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return;
    }
    m_shareUnderWay = false;
    // The copy is the user's only audio until its recording is stored; one that holds no
    // readable audio would only fail again, and a cancelled one is the user's choice.
    if (m_storedFolder) {
        removeSharedFile(path);
        QFile::remove(*m_storedFolder + QLatin1Char('/') + QLatin1String(AudioRecordingWriter::sourceMarkerName));
    } else if (m_sharedFileDropped) {
        removeSharedFile(path);
    } else {
        Log::error(QStringLiteral("Shared audio kept: its recording could not be stored; the next start tries again"));
    }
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
        try {
            std::rethrow_exception(failure);
        } catch (const AudioFileException &e) {
            m_sharedFileDropped = e.error() != AudioFileError::notFound && e.error() != AudioFileError::timedOut;
        } catch (const RecordingError &e) {
            m_sharedFileDropped = e.kind() == RecordingError::noVoiceDetected;
        } catch (...) {
        }
        if (!isCancellation(failure)) {
            QCoro::Task<void> failing = failDelivery(failure);
            co_await failing;
        }
    } else if (!cancel.isCancelled()) {
        // As for a take: the language model's key may still be on its way from the keyring.
        std::optional<QString> languageModelProblem;
        if (request->mode.languageModelEnabled) {
            QCoro::Task<RecorderModels::KeyedLanguageModel> keying = m_c.models->keyedLanguageModel(request->mode);
            RecorderModels::KeyedLanguageModel keyed = co_await keying;
            if (!self)
                co_return;
            request->languageModel = keyed.model;
            languageModelProblem = keyed.problem;
        }
        QCoro::Task<void> transcribing = transcribe(std::move(*request), std::nullopt, cancel, languageModelProblem);
        co_await transcribing;
    }
    if (!self)
        co_return;
    // Cancelled by the user the copy goes; cancelled by a quit it is the next start's to transcribe.
    if ((cancel.isCancelled() || (failure && isCancellation(failure))) && !m_quitting)
        m_sharedFileDropped = true;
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
    TranscriptionRequest request = makeRequest(
        folder + QLatin1Char('/') + QLatin1String(AudioRecordingWriter::audioFileName), mode, *voice,
        applicationActive(), TranscriptionRequest::Existing{recording.metadata});
    // Without the model the mode asks for, the stored rewrite would give way to none.
    if (mode.languageModelEnabled && !request.languageModel)
        throw RecordingError(
            RecordingError::llmProcessingFailed,
            QStringLiteral("the language model of the mode \"%1\" is missing from the model library").arg(mode.name));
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

namespace {

// The length in ms of a take's WAV file, from its format chunk and the bytes after its data
// chunk's start (the file may end before a header written last said); nothing for a file
// without a single whole frame.
std::optional<qint64> recoveredAudioDuration(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray head = file.read(4096);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto u16 = [&head](qsizetype at) { return qFromLittleEndian<quint16>(head.constData() + at); };
    const auto u32 = [&head](qsizetype at) { return qFromLittleEndian<quint32>(head.constData() + at); };
    quint32 rate = 0;
    quint32 frameBytes = 0;
    qsizetype at = 12;
    while (at + 8 <= head.size()) {
        const QByteArray id = head.mid(at, 4);
        const quint32 size = u32(at + 4);
        if (id == "fmt " && at + 8 + 16 <= head.size()) {
            rate = u32(at + 12);
            frameBytes = u16(at + 20);
        } else if (id == "data") {
            if (rate == 0 || frameBytes == 0)
                return std::nullopt;
            const qint64 frames = (file.size() - (at + 8)) / frameBytes;
            if (frames <= 0)
                return std::nullopt;
            return frames * 1000 / rate;
        }
        at += 8 + qsizetype(size) + (size & 1);
    }
    return std::nullopt;
}

// The name of the mode a kept take was recorded in, as its folder notes it; none when the note
// is missing, empty or longer than any mode name.
std::optional<QString> notedModeName(const QString &takeFolder)
{
    constexpr qint64 longestNote = 4096;
    QFile file(takeFolder + QLatin1Char('/') + QLatin1String(Recorder::takeModeFileName));
    if (!file.open(QIODevice::ReadOnly) || file.size() > longestNote)
        return std::nullopt;
    const QString name = QString::fromUtf8(file.read(longestNote));
    if (name.isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

int Recorder::recoverInterruptedTakes()
{
    const RecordingRecoveryReport report = m_c.recordingRepository->recoverInterruptedWork();
    if (report.rowsRestored > 0)
        Log::info(QStringLiteral("Recorder: restored %1 interrupted saves").arg(report.rowsRestored));
    const QString root = m_c.recordingRepository->recordingsPath();
    QSet<QString> stored;
    QHash<QString, RecordingMetadata> rows;
    for (const RecordingMetadata &m : m_c.recordingRepository->fetchRecent(std::numeric_limits<int>::max())) {
        stored.insert(m.folderName);
        rows.insert(m.folderName, m);
    }
    int removed = 0;
    int restored = 0;
    for (const QFileInfo &entry : QDir(root).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks)) {
        if (entry.fileName().startsWith(QLatin1Char('.')))
            continue;
        const std::optional<QString> copy = sharedCopyOf(entry.filePath());
        const QString metaPath = entry.filePath() + QLatin1Char('/') + QLatin1String(metaJsonFileName);
        if (!stored.contains(entry.fileName()) && QFileInfo::exists(metaPath)) {
            // A recording whose row is gone (a damaged database started afresh): its meta.json
            // holds everything the row did.
            try {
                const RecordingMetadata metadata = RecordingMetadata::readMetaJson(metaPath);
                if (metadata.folderName == entry.fileName()) {
                    m_c.recordingRepository->save(metadata);
                    stored.insert(entry.fileName());
                    ++restored;
                }
            } catch (const std::exception &error) {
                Log::write(QStringLiteral("Recorder: cannot bring back the recording ") + entry.fileName(), error);
            }
        }
        if (stored.contains(entry.fileName()) || QFileInfo::exists(metaPath)) {
            const auto row = rows.constFind(entry.fileName());
            if (const QFileInfo meta(metaPath); row != rows.cend() && meta.exists() && meta.size() == 0) {
                // An empty meta.json is what a full disk left of a save before its writes were
                // checked: it is written again from the row, and a take stored without words (its
                // audio was cut by the same disk) is transcribed once more.
                try {
                    if (row->finalText().isEmpty())
                        QFile(entry.filePath() + QLatin1Char('/') + QLatin1String(untranscribedMarkerName))
                            .open(QIODevice::WriteOnly);
                    m_c.recordingRepository->storeTake(*row);
                    Log::info(QStringLiteral("Recorder: wrote the empty meta.json of %1 again").arg(entry.fileName()));
                } catch (const std::exception &error) {
                    Log::write(QStringLiteral("Recorder: cannot write the meta.json of ") + entry.fileName(), error);
                }
            }
            // Stored from a shared copy that the crash left behind: the copy has done its work.
            if (copy) {
                if (QFileInfo::exists(*copy))
                    removeSharedFile(*copy);
                QFile::remove(entry.filePath() + QLatin1Char('/')
                              + QLatin1String(AudioRecordingWriter::sourceMarkerName));
            }
            continue;
        }
        if (copy && QFileInfo::exists(*copy)) {
            // Half made from a shared copy that is still there: the copy is transcribed again.
            if (QDir(entry.filePath()).removeRecursively())
                ++removed;
            continue;
        }
        // A take ended by a signal, a crash or a power cut: its audio is complete on disk (the
        // writer keeps the header current), so it is kept as a recording not yet transcribed.
        const QString audio = entry.filePath() + QLatin1Char('/') + QLatin1String(AudioRecordingWriter::audioFileName);
        if (const std::optional<qint64> duration = recoveredAudioDuration(audio)) {
            RecordingMetadata metadata;
            metadata.id = QUuid::createUuid();
            metadata.folderName = entry.fileName();
            bool isNumber = false;
            const qint64 seconds = entry.fileName().section(QLatin1Char('-'), 0, 0).toLongLong(&isNumber);
            metadata.datetime = isNumber ? QDateTime::fromSecsSinceEpoch(seconds, QTimeZone::utc())
                                         : QFileInfo(audio).lastModified().toUTC();
            metadata.duration = *duration;
            metadata.modeName = notedModeName(entry.filePath());
            try {
                // Marked first: the row is transcribed once this start is ready for it.
                QFile(entry.filePath() + QLatin1Char('/') + QLatin1String(untranscribedMarkerName))
                    .open(QIODevice::WriteOnly);
                m_c.recordingRepository->storeTake(metadata);
                QFile::remove(entry.filePath() + QLatin1Char('/') + QLatin1String(takeModeFileName));
                if (copy)
                    QFile::remove(entry.filePath() + QLatin1Char('/')
                                  + QLatin1String(AudioRecordingWriter::sourceMarkerName));
                Log::info(QStringLiteral("Recorder: kept an interrupted take of %1 ms as %2")
                              .arg(*duration)
                              .arg(entry.fileName()));
                continue;
            } catch (const std::exception &error) {
                // The folder stays for the next start rather than losing the audio.
                Log::error(QStringLiteral("Recorder: cannot keep the interrupted take %1: %2")
                               .arg(entry.fileName(), QString::fromLocal8Bit(error.what())));
                continue;
            }
        }
        if (QDir(entry.filePath()).removeRecursively())
            ++removed;
    }
    if (restored > 0)
        Log::info(QStringLiteral("Recorder: brought back %1 recordings from their meta.json").arg(restored));
    resetStateLeftByLastRun();
    return removed;
}

QCoro::Task<void> Recorder::transcribeKeptTakes()
{
    QPointer<Recorder> self(this);
    const QString root = m_c.recordingRepository->recordingsPath();
    QList<RecordingMetadata> kept;
    for (const RecordingMetadata &m : m_c.recordingRepository->fetchRecent(std::numeric_limits<int>::max())) {
        if (QFileInfo::exists(root + QLatin1Char('/') + m.folderName + QLatin1Char('/')
                              + QLatin1String(untranscribedMarkerName)))
            kept.append(m);
    }
    for (const RecordingMetadata &metadata : kept) {
        if (m_quitting || !isIdle(m_recordingState) || m_shareUnderWay || m_transcriptionTask.isSet())
            co_return; // the marker stays: the next start tries again
        const Mode mode = m_c.modeManager->activeMode();
        const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
        if (!voice || (voice->engine != EngineType::cloud && !m_c.models->isVoiceModelInstalled(voice->id))) {
            Log::error(QStringLiteral("Recorder: kept takes wait for the active mode's voice model"));
            co_return;
        }
        Recording recording;
        recording.metadata = metadata;
        recording.folderURL = QUrl::fromLocalFile(root + QLatin1Char('/') + metadata.folderName);
        m_shareUnderWay = true; // shares wait their turn meanwhile
        QCoro::Task<Recording> transcribing = reprocess(recording, mode);
        Attempted<Recording> done = co_await attemptValue(std::move(transcribing));
        if (!self)
            co_return;
        m_shareUnderWay = false;
        if (done.failure) {
            rethrowInto(done.failure, [&metadata](const std::exception &e) {
                Log::write(
                    QStringLiteral("Recorder: the kept take %1 could not be transcribed").arg(metadata.folderName), e);
            });
            if (isCancellation(done.failure))
                co_return;
        } else {
            Log::info(QStringLiteral("Recorder: transcribed the kept take %1").arg(metadata.folderName));
        }
        // Tried once: a take without words is not tried at every start.
        QFile::remove(root + QLatin1Char('/') + metadata.folderName + QLatin1Char('/')
                      + QLatin1String(untranscribedMarkerName));
    }
}

std::optional<QString> Recorder::sharedCopyOf(const QString &takeFolder) const
{
    QFile marker(takeFolder + QLatin1Char('/') + QLatin1String(AudioRecordingWriter::sourceMarkerName));
    if (m_env.containerPath.isEmpty() || !marker.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString name = QFile::decodeName(marker.read(4096)).trimmed();
    // Only a copy's own name, never a path that leads out of the container.
    if (!SharedAudioFile::isCopyName(name))
        return std::nullopt;
    return m_env.containerPath + QLatin1Char('/') + name;
}

void Recorder::resetStateLeftByLastRun()
{
    if (!m_c.portal)
        return;
    const PortalState state = m_c.portal->read();
    if (isIdle(state.recordingState) && !state.hasCaptureSession)
        return;
    // Nothing records or processes before this start's first take.
    Log::info(QStringLiteral("Recorder: the last run ended during a take; the shared state is reset"));
    updatePortal(true, [](PortalState &s) {
        s.recordingState = RecordingState::ready;
        s.hasCaptureSession = false;
    });
}

} // namespace sonavra
