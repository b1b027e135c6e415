// Starting a take: the checks that may refuse it, the start job, and the take itself.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"

#include "foundation/Log.h"
#include "history/RecordingRepository.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "shell/bridge/LiveActivityManager.h"
#include "shell/stores/ModeManager.h"
#include "shell/stores/SettingsManager.h"

#include <QElapsedTimer>
#include <QPointer>

namespace sonavra {

// Runs the cheap refusals first: a recorder that is not idle, a start already under way or a quit
// returns silently, while a missing microphone or a failed preflight has told the user before it
// returns. The caller is held until the start job has ended, whether that job reached `recording`
// or gave up.
QCoro::Task<void> Recorder::startRecording(InvocationSource source)
{
    QPointer<Recorder> self(this);
    if (!isIdle(m_recordingState) || m_recordingStartTask.isSet() || m_quitting)
        co_return;
    if (!requestMicrophoneAccess(source))
        co_return;
    if (!preflightStart())
        co_return;
    setRecordingState(RecordingState::initializing, true);
    // The source is captured by value and passed on by value, so the job's coroutine frame has its
    // own copy and does not depend on this lambda.
    m_recordingStartTask.start([this, source](CancelToken cancel) { return runStart(source, cancel); });
    co_await m_recordingStartTask.wait();
}

bool Recorder::requestMicrophoneAccess(const InvocationSource &)
{
    // An open capture that has not been lost already proves access, so the input is not probed
    // again. Once the capture is lost, the probe below decides.
    if (m_hasCaptureSession && !m_captureLost)
        return true;
    // No prompt exists here: the input is either there and openable or it is not.
    if (m_env.microphoneAvailable())
        return true;
    Log::error(QStringLiteral("Recording skipped: microphone permission not granted"));
    reportFailure(RecordingError(RecordingError::recordingFailed, noMicrophoneCause()),
                  DarwinNotification::recordingFailed);
    setRecordingState(RecordingState::ready, true);
    return false;
}

// Collects at most one refusal, and the first check that fails wins: unreadable mode file,
// unavailable history, unknown voice model, cloud models, missing installation. Only a refusal
// changes any state, and all of them leave through the same reporting steps at the end.
bool Recorder::preflightStart()
{
    std::optional<RecordingError> refusal;
    if (const std::optional<QString> unreadable = m_c.modeManager->unreadableActiveModeFile())
        refusal = RecordingError(
            RecordingError::recordingFailed,
            QStringLiteral("the active mode's file cannot be read (%1); mend or remove it").arg(*unreadable));
    if (!refusal && m_c.recordingRepository) {
        // The copies and the audio would have nowhere to be recorded: said before the take.
        if (const std::optional<QString> reason = m_c.recordingRepository->unavailableReason())
            refusal = RecordingError(RecordingError::recordingFailed,
                                     QStringLiteral("the history is unavailable (%1)").arg(*reason));
    }
    // Looked up even when a refusal is already set; the empty branch below then keeps the earlier
    // reason from being replaced by one about this mode's model.
    const Mode mode = m_c.modeManager->activeMode();
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    if (refusal) {
        // Refused already: the stand-in mode's engine is not the user's choice.
    } else if (!voice) {
        refusal = RecordingError(
            RecordingError::modelNotFound,
            QStringLiteral("the mode \"%1\" names the voice model \"%2\", which the catalogue lacks")
                .arg(mode.name, mode.voiceModelID));
    } else if (m_c.models->modeUsesCloudModels(mode, m_env.cloudModelsEnabled())) {
        // Tested before the installation check, so a mode that fails both is refused for its cloud
        // models.
        refusal = RecordingError::cloudModelsDisabled;
    } else if (voice->engine != EngineType::cloud && !m_c.models->isVoiceModelInstalled(voice->id)) {
        // Reached only for an engine that runs locally; a cloud voice model has nothing to install
        // and passes.
        refusal = RecordingError(RecordingError::modelNotFound,
                                 QStringLiteral("the voice model \"%1\" is not installed (%2)")
                                     .arg(voice->id, voice->localURL().value_or(QStringLiteral("no local file"))));
    }
    if (!refusal)
        return true;
    Log::error(QStringLiteral("Take refused: ") + refusal->localizedDescription());
    tellError(*refusal);
    post(DarwinNotification::recordingRejected);
    setRecordingState(RecordingState::ready, true);
    return false;
}

// Goes through reset, capture and file, live activity, take, and first sound, in that order. The
// recorder can be destroyed or the start cancelled during any wait, so `self` is tested before a
// member is touched again. A cancelled start returns without setting a state here.
QCoro::Task<void> Recorder::runStart(InvocationSource source, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    co_await resetForNewTake();
    if (!self || cancel.isCancelled())
        co_return;
    updatePortal(false, [source](PortalState &s) { s.source = source; });
    // An empty result needs no handling here: when the file could not be opened, the callee has
    // already reported it and gone back to `ready`.
    const std::optional<QString> audioURL = co_await openRecordingSession(source);
    if (!self || !audioURL || cancel.isCancelled())
        co_return;
    if (source.kind() == InvocationSource::Kind::shortcut) {
        QCoro::Task<void> shown = showShortcutLiveActivity();
        co_await shown;
        if (!self || cancel.isCancelled())
            co_return;
    }
    QCoro::Task<bool> beginning = beginTake(*audioURL, source);
    const bool begun = co_await beginning;
    // Cancellation is not tested here. With a take begun, the wait for sound ends at once on a
    // cancelled token and the check after it returns; with none begun, the cleanup below still has
    // to run.
    if (!self)
        co_return;
    if (begun) {
        // `recording` is shown once the input delivers: a capture that had to be opened first
        // would otherwise lose the first half second the user speaks.
        QCoro::Task<void> hearing = awaitFirstCapture(cancel);
        co_await hearing;
        if (!self || cancel.isCancelled())
            co_return;
        playCue(RecorderCue::start);
        setRecordingState(RecordingState::recording, true);
        co_return;
    }
    // No take was begun although preflight passed, which happens when the active mode's voice
    // model is no longer found after the waits in between. The file opened for the take is
    // discarded before the refusal is shown.
    co_await m_c.audioWriter->discard();
    if (!self)
        co_return;
    setError(RecordingError::modelNotFound);
    post(DarwinNotification::recordingRejected);
    setRecordingState(RecordingState::ready, true);
}

// A shortcut start runs in the background: the activity is what shows the user it records, so
// the take waits briefly for it to appear. Whether it did changes nothing.
QCoro::Task<void> Recorder::showShortcutLiveActivity()
{
    QPointer<LiveActivityManager> manager(m_c.liveActivityManager);
    if (!manager || !manager->areActivitiesEnabled())
        co_return;
    const std::optional<LiveActivity> activity = manager->requestActivity();
    if (!activity)
        co_return;
    QCoro::Task<bool> active = manager->waitUntilActive(activity->id, std::chrono::seconds(1));
    co_await active;
}

// Polls every 5 ms until sound arrives, the capture session goes, the start is cancelled or 3000
// ms have passed, so at most about 600 rounds. It returns nothing about which of these happened;
// the caller checks the token itself.
QCoro::Task<void> Recorder::awaitFirstCapture(CancelToken cancel)
{
    QPointer<Recorder> self(this);
    // A new capture on PulseAudio delivers its first block a good half second after it was
    // opened; one that never delivers still makes a take (of silence), as before.
    constexpr qint64 boundMs = 3000;
    QElapsedTimer waited;
    waited.start();
    while (!m_captureDelivered && m_hasCaptureSession && waited.elapsed() < boundMs && !cancel.isCancelled()) {
        // The pause gets a fresh token, not `cancel`, so it runs its full length; the loop
        // condition notices a cancellation after at most one pause.
        QCoro::Task<void> pause = sleepOnTimer(std::chrono::milliseconds(5), CancelToken());
        co_await attempt(std::move(pause));
        if (!self)
            co_return;
    }
}

// Clears what the last take left on the portal and on screen, then discards the writer's old
// recording. This must finish before the session opens a new file with the same writer.
QCoro::Task<void> Recorder::resetForNewTake()
{
    QPointer<Recorder> self(this);
    updatePortal(false, [](PortalState &s) {
        s.pendingResult.reset();
        s.failureReason.reset();
    });
    setError(std::nullopt);
    m_writeFailure.reset();
    setCompletedRecording(std::nullopt);
    setDisplayText(QString());
    setWaveformSamples({});
    co_await m_c.audioWriter->discard();
}

// Opens the capture first and the file second, and returns the file's path. If the file fails, the
// capture is stopped again, the writer discarded and the portal told that no session is left,
// before `ready` allows another start.
QCoro::Task<std::optional<QString>> Recorder::openRecordingSession(const InvocationSource &source)
{
    QPointer<Recorder> self(this);
    const bool open = co_await startAudioCapture(source.kind() == InvocationSource::Kind::shortcut);
    if (!self || !open)
        co_return std::nullopt;
    Attempted<QString> opened = co_await attemptValue(m_c.audioWriter->open());
    if (opened.value)
        co_return *opened.value;
    std::optional<RecordingError> failure;
    // Logs the error even if the recorder is gone by now. The callback is also what fills
    // `failure`, which is dereferenced below, so an empty `value` must come with an exception it
    // can receive.
    rethrowInto(opened.failure, [&failure](const std::exception &e) {
        Log::write(QStringLiteral("Failed to open recording audio file"), e);
        failure = asRecordingError(e);
    });
    if (!self)
        co_return std::nullopt;
    reportFailure(*failure, DarwinNotification::recordingFailed);
    co_await stopAudioCapture();
    if (!self)
        co_return std::nullopt;
    co_await m_c.audioWriter->discard();
    if (!self)
        co_return std::nullopt;
    updatePortal(true, [](PortalState &s) { s.hasCaptureSession = false; });
    setRecordingState(RecordingState::ready, true);
    co_return std::nullopt;
}

// Gathers the mode, its models and the user's word lists as they stand at the call. Without a
// settings manager the vocabulary and replacements keep their defaults.
TranscriptionRequest Recorder::makeRequest(const QString &audioURL, const Mode &mode, const Model &voiceModel,
                                           bool allowsFullCompute, TranscriptionRequest::Target target) const
{
    TranscriptionRequest request;
    request.audioURL = audioURL;
    request.mode = mode;
    request.voiceModel = voiceModel;
    request.languageModel = m_c.models->languageModel(mode);
    if (m_c.settingsManager) {
        request.vocabulary = m_c.settingsManager->settings().vocabulary;
        request.replacements = m_c.settingsManager->settings().replacements;
    }
    request.allowsFullCompute = allowsFullCompute;
    request.target = std::move(target);
    return request;
}

// Returns false before any take is set if the voice model is unknown or the recorder goes away
// during the wait. Mode and model are read together before that wait, so the request never mixes
// two modes.
QCoro::Task<bool> Recorder::beginTake(QString audioURL, InvocationSource source)
{
    QPointer<Recorder> self(this);
    const Mode mode = m_c.modeManager->activeMode();
    const std::optional<Model> voice = m_c.models->voiceModel(mode.voiceModelID);
    if (!voice)
        co_return false;
    // True only for a take started in the app while it is active; keyboard and shortcut starts get
    // false.
    const bool allowsFullCompute = source.kind() == InvocationSource::Kind::app && applicationActive();
    const QString device = co_await m_c.audioCaptureEngine->currentInputDeviceName();
    if (!self)
        co_return false;
    TranscriptionRequest request = makeRequest(audioURL, mode, *voice, allowsFullCompute,
                                               TranscriptionRequest::NewRecording{device});
    if (m_c.models->isVoiceModelInstalled(voice->id)
        && (voice->engine == EngineType::sdk || voice->engine == EngineType::cohere))
        m_c.models->warmUpVoiceModel(*voice, allowsFullCompute, true);
    auto take = std::make_unique<ActiveTake>();
    // The session must be started before the next line moves the request away. The take is handed
    // to the recorder only once it is completely filled.
    take->realtimeSession = startRealtimeSession(request);
    take->request = std::move(request);
    take->realtimeSessionCoversFullRecording = true;
    take->source = source;
    setActiveTake(std::move(take));
    co_return true;
}

} // namespace sonavra
