// The recorder's state, its observable fields and the lifecycle of a take.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"
#include "foundation/async/Clock.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "platform/power/BackgroundTask.h"
#include "platform/power/ScreenLockInhibitor.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "recording/audio/SoundService.h"
#include "shell/bridge/DarwinNotifier.h"
#include "shell/bridge/Portal.h"
#include "shell/bridge/LiveActivityManager.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace sonavra {

namespace {

// The kinds that break out of the switch share the general notification below. There is no default
// label, so a compiler can warn when a new kind is not listed.
DarwinNotification notificationFor(const RecordingError &error)
{
    switch (error.kind()) {
    case RecordingError::modelNotFound:
    case RecordingError::cloudModelsDisabled:
        return DarwinNotification::recordingRejected;
    case RecordingError::networkUnavailable:
        return DarwinNotification::networkUnavailable;
    case RecordingError::noVoiceDetected:
        return DarwinNotification::noVoiceDetected;
    case RecordingError::transcriptionFailed:
    case RecordingError::llmProcessingFailed:
    case RecordingError::recordingFailed:
        break;
    }
    return DarwinNotification::recordingFailed;
}

// Fills in the hooks the caller left empty and keeps those that were given, so the recorder can
// call them without testing each one. The clock is chosen in the constructor instead.
RecorderEnvironment withDefaults(RecorderEnvironment env)
{
    if (!env.isApplicationActive)
        env.isApplicationActive = [] { return true; };
    if (!env.microphoneAvailable)
        env.microphoneAvailable = [] { return !QMediaDevices::defaultAudioInput().isNull(); };
    if (!env.cloudModelsEnabled)
        env.cloudModelsEnabled = [] { return true; };
    if (!env.isLowPowerMode)
        env.isLowPowerMode = [] { return false; };
    if (!env.playCue)
        env.playCue = [](RecorderCue cue, float volume) {
            const SoundService::Sound sound = cue == RecorderCue::start  ? SoundService::Sound::start
                                              : cue == RecorderCue::stop ? SoundService::Sound::stop
                                                                         : SoundService::Sound::noResult;
            SoundService::shared().play(sound, volume);
        };
    // An absent value reads as 0, which scheduleInactivityTimeout turns into 60 seconds.
    if (!env.recordingTimeoutInterval)
        env.recordingTimeoutInterval = [] {
            return UserDefaults::appGroup().value(QString::fromLatin1(recordingTimeoutDefaultsKey)).toDouble();
        };
    if (!env.setIdleTimerDisabled) {
        // The hook owns the inhibitor through a shared pointer, so it lives as long as the hook or
        // a copy of it.
        auto inhibitor = std::make_shared<power::ScreenLockInhibitor>();
        env.setIdleTimerDisabled = [inhibitor](bool disabled) { inhibitor->set(disabled); };
    }
    // Begin and end are replaced together, even when an end hook was given, because an identifier
    // has meaning only to the BackgroundTasks that issued it.
    if (!env.beginBackgroundTask) {
        auto tasks = std::make_shared<power::BackgroundTasks>();
        env.beginBackgroundTask = [tasks](const QString &name, std::function<void()> expiration) {
            return tasks->begin(name, std::move(expiration));
        };
        env.endBackgroundTask = [tasks](quint64 identifier) { tasks->end(identifier); };
    }
    if (!env.endBackgroundTask)
        env.endBackgroundTask = [](quint64) {};
    if (!env.storedPlaybackBehavior)
        env.storedPlaybackBehavior = [] { return storedMediaPlaybackBehavior(UserDefaults::appGroup()); };
    return env;
}

} // namespace

Recorder::ActiveTake::~ActiveTake()
{
    stopRealtime();
}

// tearDownActiveTake calls this and the destructor calls it again, so cancelling has to stand
// repetition.
void Recorder::ActiveTake::stopRealtime()
{
    updateTask.cancel();
    if (realtimeSession)
        realtimeSession->cancel();
}

// m_timing reads m_env, so m_env must stay declared ahead of it: members are initialised in the
// order of their declaration, not of this list.
Recorder::Recorder(Collaborators collaborators, RecorderEnvironment environment, QObject *parent)
    : QObject(parent)
    , m_c(std::move(collaborators))
    , m_env(withDefaults(std::move(environment)))
    , m_timing(m_env.timing ? m_env.timing : &Clock::system())
{}

// Cancelling only asks a task to end. A coroutine suspended here may resume after the recorder is
// gone, which is why the coroutines below hold a QPointer and test it before touching members
// again.
Recorder::~Recorder()
{
    m_recordingStartTask.cancel();
    m_transcriptionTask.cancel();
    m_inactivityTask.cancel();
    m_audioStreamTask.cancel();
    m_audioContinuation.finish();
    m_waveformContinuation.finish();
    m_interruptionContinuation.finish();
    endBackgroundTask();
    if (isCapturing(m_recordingState))
        m_env.setIdleTimerDisabled(false);
}

// --- observable fields ---------------------------------------------------------------------

void Recorder::clearError()
{
    if (m_error)
        setError(std::nullopt);
}

void Recorder::pause()
{
    if (m_recordingState == RecordingState::recording)
        setRecordingState(RecordingState::paused, true);
}

void Recorder::resume()
{
    if (m_recordingState == RecordingState::paused)
        setRecordingState(RecordingState::recording, true);
}

// The signal fires only on a real change, but the rest runs on each call, so setting the same idle
// state again restarts the inactivity countdown. The live activity and the timeout read
// m_hasCaptureSession here, so a change to it should be made before the state is set.
void Recorder::setRecordingState(RecordingState state, bool publish)
{
    if (m_recordingState != state) {
        m_recordingState = state;
        emit recordingStateChanged();
    }
    m_env.setIdleTimerDisabled(isCapturing(state));
    if (publish)
        updatePortal(true, [state](PortalState &s) { s.recordingState = state; });
    if (m_c.liveActivityManager)
        m_c.liveActivityManager->refresh(m_hasCaptureSession);
    updateBackgroundTask();
    scheduleInactivityTimeout();
}

// --- background task -----------------------------------------------------------------------

void Recorder::updateBackgroundTask()
{
    // One background task spans the states from the first that is not idle until the recorder is
    // idle again; 0 means none is held. After an expiry, the next state change outside idle asks
    // for a new one.
    if (isIdle(m_recordingState)) {
        endBackgroundTask();
        return;
    }
    if (m_backgroundTask != 0)
        return;
    QPointer<Recorder> self(this);
    // The callback may outlive the recorder, hence the guarded pointer, and invokeMethod carries
    // the work to the recorder's thread when the callback comes on another.
    m_backgroundTask = m_env.beginBackgroundTask(QStringLiteral("sonavra.recording"), [self] {
        // The machine takes the time back; the take itself goes on.
        if (self)
            QMetaObject::invokeMethod(self.data(), [self] {
                // Tested again because the recorder may be destroyed while this call is queued.
                if (self)
                    self->endBackgroundTask();
            });
    });
}

void Recorder::endBackgroundTask()
{
    // The field is cleared before the hook runs, so a hook that leads back here cannot end the
    // same identifier twice.
    if (m_backgroundTask != 0)
        m_env.endBackgroundTask(std::exchange(m_backgroundTask, 0));
}

void Recorder::setError(std::optional<RecordingError> error)
{
    // An equal error with another cause still counts as a change. m_error can be dereferenced here
    // because it equals an error that is present.
    if (m_error == error && (!error || m_error->cause() == error->cause()))
        return;
    m_error = error;
    emit errorChanged();
}

// Unlike setError, this signals even when the error equals the last one, so two like failures in a
// row are both announced.
void Recorder::tellError(const RecordingError &error)
{
    m_error = error;
    emit errorChanged();
}

void Recorder::setDisplayText(const QString &text)
{
    if (m_displayText == text)
        return;
    m_displayText = text;
    emit displayTextChanged();
}

void Recorder::setCompletedRecording(std::optional<Recording> recording)
{
    if (m_completedRecording == recording)
        return;
    m_completedRecording = std::move(recording);
    emit completedRecordingChanged();
}

void Recorder::setWaveformSamples(std::vector<float> samples, bool alwaysNotify)
{
    // Compared before the move, which takes the contents of samples away. With alwaysNotify,
    // identical samples are signalled as well.
    const bool changed = samples != m_waveformSamples;
    m_waveformSamples = std::move(samples);
    if (changed || alwaysNotify)
        emit waveformSamplesChanged();
}

// Leaves the inactivity timer alone; the new value counts when scheduleInactivityTimeout next
// runs.
void Recorder::setHasCaptureSession(bool value)
{
    if (m_hasCaptureSession == value)
        return;
    m_hasCaptureSession = value;
    emit hasCaptureSessionChanged();
}

void Recorder::reportFailure(const RecordingError &error)
{
    reportFailure(error, notificationFor(error));
}

void Recorder::reportFailure(const RecordingError &error, DarwinNotification notification)
{
    tellError(error);
    // The keyboard tells why a take could not be made in the system's words; it reads them when
    // it hears of the failure.
    std::optional<QString> reason;
    if (error.kind() == RecordingError::recordingFailed && !error.reason().isEmpty())
        reason = error.reason();
    // Written even when there is no reason, so that one left by an earlier failure is cleared. It
    // has to come before post(), whose listeners read it.
    updatePortal(false, [reason](PortalState &s) { s.failureReason = reason; });
    post(notification);
}

void Recorder::post(DarwinNotification notification)
{
    if (m_c.notifier)
        m_c.notifier->post(notification);
}

void Recorder::updatePortal(bool notify, const std::function<void(PortalState &)> &transform)
{
    if (m_c.portal)
        m_c.portal->update(notify, transform);
}

void Recorder::playCue(RecorderCue cue)
{
    if (m_env.playCue)
        m_env.playCue(cue, 0.6f);
}

bool Recorder::applicationActive() const
{
    return m_env.isApplicationActive();
}

// --- inactivity timeout --------------------------------------------------------------------

void Recorder::scheduleInactivityTimeout()
{
    // The old countdown is dropped before the early returns, so a recorder that has left idle or
    // lost its session does not keep one running.
    m_inactivityTask.cancel();
    if (!m_hasCaptureSession)
        return;
    double seconds = m_env.recordingTimeoutInterval();
    // Zero, which is also what a missing value gives, and NaN become 60 seconds; a negative value
    // turns the timeout off.
    if (seconds == 0 || std::isnan(seconds))
        seconds = 60;
    if (seconds < 0)
        return;
    // A stored value far beyond any choice (hand-edited, 1e308) still makes a timer.
    seconds = std::min(seconds, longestInactivityTimeout);
    if (!isIdle(m_recordingState))
        return;
    // 2.5 seconds become 2500 ms. The cap above has to come first, because converting a double
    // beyond the range of qint64 is undefined.
    const auto duration = std::chrono::milliseconds(qint64(seconds * 1000));
    m_inactivityTask.start([this, duration](CancelToken cancel) { return inactivityTimeout(duration, cancel); });
}

QCoro::Task<void> Recorder::inactivityTimeout(std::chrono::milliseconds duration, CancelToken cancel)
{
    QPointer<Recorder> self(this);
    QCoro::Task<void> sleep = m_timing->sleep(duration, cancel);
    co_await attempt(std::move(sleep)); // a cancelled sleep ends early
    // attempt() hands back a cancelled sleep's exception instead of throwing it, so without this
    // test a cancelled countdown would go on to end the capture session.
    if (!self || cancel.isCancelled())
        co_return;
    co_await endCaptureSession();
}

// --- cancelling ----------------------------------------------------------------------------

QCoro::Task<void> Recorder::cancel()
{
    QPointer<Recorder> self(this);
    setError(std::nullopt);
    // A state that is neither capturing nor processing has only its error cleared.
    if (isCapturing(m_recordingState))
        co_await cancelCapture();
    else if (isProcessing(m_recordingState))
        co_await cancelProcessing();
}

QCoro::Task<void> Recorder::cancelCapture()
{
    QPointer<Recorder> self(this);
    // A take that is still starting is cancelled and awaited first, so the start task cannot set
    // anything up after the teardown below.
    if (m_recordingStartTask.isSet()) {
        m_recordingStartTask.cancel();
        co_await m_recordingStartTask.wait();
        if (!self)
            co_return;
    }
    tearDownActiveTake();
    // Written without notifying; the change to ready at the end notifies for both.
    updatePortal(false, [](PortalState &s) { s.source = InvocationSource::app(); });
    co_await resetForNewTake();
    if (!self)
        co_return;
    setRecordingState(RecordingState::ready, true);
}

QCoro::Task<void> Recorder::cancelProcessing()
{
    QPointer<Recorder> self(this);
    if (m_transcriptionTask.isSet()) {
        // Unlike in cancelCapture, the teardown comes before the wait, so the realtime session is
        // already cancelled while the transcription task unwinds.
        m_transcriptionTask.cancel();
        tearDownActiveTake();
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return;
    } else {
        tearDownActiveTake();
    }
    // Ready is set only once the discard has finished, so a new take is not invited while the old
    // recording is still being dropped.
    co_await m_c.audioWriter->discard();
    if (!self)
        co_return;
    setRecordingState(RecordingState::ready, true);
}

void Recorder::tearDownActiveTake()
{
    if (!m_activeTake)
        return;
    m_activeTake->stopRealtime();
    // An update loop that has not finished may still use its take, so the take moves to
    // m_retiredTakes instead of being destroyed. The reset below then finds an empty pointer.
    if (m_activeTake->updateLoop && !m_activeTake->updateLoop->isReady())
        m_retiredTakes.push_back(std::move(m_activeTake));
    m_activeTake.reset();
    emit activeTakeChanged();
}

std::optional<QString> Recorder::currentResultText() const
{
    // The final text of the completed recording comes first; if it is empty or there is no
    // recording, the displayed text is used, and nullopt means both are empty.
    if (m_completedRecording) {
        const QString text = m_completedRecording->metadata.finalText();
        if (!text.isEmpty())
            return text;
    }
    if (!m_displayText.isEmpty())
        return m_displayText;
    return std::nullopt;
}

} // namespace sonavra
