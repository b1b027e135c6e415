// Realtime text during a take, and mode changes while idle or in the middle of a take.
#include "recording/recorder/Recorder.h"

#include "foundation/Log.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"
#include "foundation/SaveFile.h"

#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

namespace sonavra {

// Confirmed "Hello" with partial "world" gives "Hello world"; a partial that brings its own
// leading space is appended unchanged, so the space is not doubled.
QString Recorder::joinRealtimeText(const RealtimeTranscriptionUpdate &update)
{
    if (update.confirmed.isEmpty())
        return update.partial.value_or(QString());
    if (update.partial && !update.partial->isEmpty()) {
        if (update.partial->front().isSpace())
            return update.confirmed + *update.partial;
        return update.confirmed + QLatin1Char(' ') + *update.partial;
    }
    return update.confirmed;
}

// Null without a realtime transcriber; setActiveTake() then starts no update loop, and the take is
// transcribed from its file.
std::shared_ptr<RealtimeTranscriptionSession> Recorder::startRealtimeSession(const TranscriptionRequest &request) const
{
    if (!m_c.realtimeTranscriber)
        return nullptr;
    std::unique_ptr<RealtimeTranscriptionSession> session = RealtimeTranscriptionSession::start(
        request, m_c.realtimeTranscriber, m_timing);
    // Shared so that finishRealtimeSession() can hold the session across its wait even if the take
    // goes meanwhile.
    return std::shared_ptr<RealtimeTranscriptionSession>(std::move(session));
}

// Works on its own copies of the guarded pointer, channel and token, so it does not depend on the
// take or the recorder staying alive.
QCoro::Task<void> Recorder::copyRealtimeUpdates(QPointer<Recorder> self, Channel<RealtimeTranscriptionUpdate> updates,
                                                CancelToken cancel)
{
    try {
        for (;;) {
            std::optional<RealtimeTranscriptionUpdate> update = co_await updates.next();
            // Checked after every wait: a late update of a replaced take must not overwrite its
            // successor's text.
            if (!update || cancel.isCancelled() || !self)
                co_return;
            self->setDisplayText(joinRealtimeText(*update));
        }
    } catch (...) {
        // A failed stream ends the live text; the take is transcribed from its file.
    }
}

// The take must not be null. Its update loop is started before it becomes the active one.
void Recorder::setActiveTake(std::unique_ptr<ActiveTake> take)
{
    if (take->realtimeSession) {
        QPointer<Recorder> self(this);
        Channel<RealtimeTranscriptionUpdate> updates = take->realtimeSession->updates();
        CancelToken cancel = take->updateTask;
        take->updateLoop.emplace(copyRealtimeUpdates(self, updates, cancel));
    }
    // The old take (if any) is released here, which stops its realtime work.
    std::unique_ptr<ActiveTake> old = std::exchange(m_activeTake, std::move(take));
    // Must follow the exchange, as it reads the new active take.
    noteTakeMode();
    emit activeTakeChanged();
    if (old)
        m_retiredTakes.push_back(std::move(old));
    // A replaced take is held until its update loop has ended; one without a running loop goes at
    // once.
    std::erase_if(m_retiredTakes,
                  [](const std::unique_ptr<ActiveTake> &t) { return !t->updateLoop || t->updateLoop->isReady(); });
}

bool Recorder::producesRealtimeText(const Mode &mode) const
{
    if (!mode.realtimeOutput)
        return false;
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    return voice && voice->supportsRealtime;
}

// Callers that end processing pass no previous mode, which keeps the text just delivered on
// display.
void Recorder::activeModeDidChange(const std::optional<Mode> &previous)
{
    const Mode mode = m_c.modeManager->activeMode();
    if (previous && m_recordingState == RecordingState::ready
        && producesRealtimeText(*previous) != producesRealtimeText(mode))
        setDisplayText(QString());
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    if (!voice)
        return;
    if (isCapturing(m_recordingState))
        applyModeToActiveTake(mode, *voice);
    // Preparing a model waits while a transcription runs. endProcessing() is called from inside
    // that job, which still counts as set, so m_endingProcessing lets it through.
    if (!m_transcriptionTask.isSet() || m_endingProcessing) {
        const bool allowance = m_activeTake ? m_activeTake->request.allowsFullCompute : applicationActive();
        m_c.models->prepareVoiceModel(*voice, allowance);
    }
}

// Needs an active take. recoverInterruptedTakes() reads this note to name the mode of a take cut
// short; failing to write it is only logged.
void Recorder::noteTakeMode() const
{
    const QString folder = QFileInfo(m_activeTake->request.audioURL).absolutePath();
    QSaveFile file(folder + QLatin1Char('/') + QLatin1String(takeModeFileName));
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, m_activeTake->request.mode.name.toUtf8()))
        Log::error(QStringLiteral("Recorder: cannot note the take's mode: %1").arg(file.errorString()));
}

void Recorder::applyModeToActiveTake(const Mode &mode, const Model &voiceModel)
{
    if (!m_activeTake)
        return;
    const TranscriptionRequest &current = m_activeTake->request;
    if (current.mode == mode && current.voiceModel.id == voiceModel.id)
        return;
    TranscriptionRequest request = makeRequest(current.audioURL, mode, voiceModel, current.allowsFullCompute,
                                               current.target);
    // The session survives a change that does not touch what it hears or writes: switching only
    // the language model keeps it, while another spoken language restarts it.
    if (m_activeTake->realtimeSession && voiceModel.id == current.voiceModel.id && mode.realtimeOutput
        && voiceModel.supportsRealtime && mode.language == current.mode.language
        && mode.translateToEnglish == current.mode.translateToEnglish) {
        m_activeTake->request = std::move(request);
        noteTakeMode();
        return;
    }
    restartRealtimeSession(std::move(request));
}

void Recorder::restartRealtimeSession(TranscriptionRequest request)
{
    m_activeTake->stopRealtime();
    auto take = std::make_unique<ActiveTake>();
    // The session reads the request, so it starts before the request is moved into the take.
    take->realtimeSession = startRealtimeSession(request);
    take->request = std::move(request);
    // The new session misses the audio before the switch, so finishRealtimeSession() drops its
    // text and the whole file is transcribed.
    take->realtimeSessionCoversFullRecording = false;
    take->source = m_activeTake->source;
    // Cleared before the new take's loop starts, so its first words are not wiped.
    setDisplayText(QString());
    setActiveTake(std::move(take));
}

} // namespace sonavra
