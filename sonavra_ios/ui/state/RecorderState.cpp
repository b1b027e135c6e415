/*
 * Puts the Recorder before QML as properties and awaitable commands. The constructor passes on the
 * recorder's change signals one to one, and each getter reads the recorder afresh, so no copy here
 * can go stale. Commands turn the recorder's coroutines into QML tasks through commandResult. The
 * recorder is held by reference and must live for as long as QML uses this object.
 */
#include "ui/state/RecorderState.h"

#include "recording/recorder/Recorder.h"
#include "shell/stores/ModeManager.h"
#include "ui/state/Command.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

RecorderState::RecorderState(Recorder &recorder, QObject *parent) : QObject(parent), m_recorder(recorder)
{
    connect(&recorder, &Recorder::recordingStateChanged, this, &RecorderState::recordingStateChanged);
    connect(&recorder, &Recorder::hasCaptureSessionChanged, this, &RecorderState::hasCaptureSessionChanged);
    connect(&recorder, &Recorder::waveformSamplesChanged, this, &RecorderState::waveformSamplesChanged);
    connect(&recorder, &Recorder::displayTextChanged, this, &RecorderState::displayTextChanged);
    connect(&recorder, &Recorder::completedRecordingChanged, this, &RecorderState::completedRecordingChanged);
    connect(&recorder, &Recorder::errorChanged, this, &RecorderState::errorChanged);
    connect(&recorder, &Recorder::activeTakeChanged, this, &RecorderState::activeTakeChanged);
}

RecorderState *RecorderState::create(QQmlEngine *, QJSEngine *engine)
{
    Recorder *recorder = StateRegistry::require(engine, &StateObjects::recorder, "Recorder");
    return recorder ? new RecorderState(*recorder) : nullptr;
}

RecordingStateEnum::Value RecorderState::recordingState() const
{
    return RecordingStateEnum::from(m_recorder.recordingState());
}

bool RecorderState::hasCaptureSession() const
{
    return m_recorder.hasCaptureSession();
}

QList<qreal> RecorderState::waveformSamples() const
{
    // Each read widens the whole float buffer into a new list, so a binding pays for a full copy
    // at every waveformSamplesChanged.
    const std::vector<float> &samples = m_recorder.waveformSamples();
    return QList<qreal>(samples.begin(), samples.end());
}

QString RecorderState::displayText() const
{
    return m_recorder.displayText();
}

bool RecorderState::hasCompletedRecording() const
{
    return m_recorder.hasCompletedRecording();
}

RecordingValue RecorderState::completedRecording() const
{
    // With no finished take this is a default Recording; hasCompletedRecording tells the two cases
    // apart.
    return RecordingValue(m_recorder.completedRecording().value_or(Recording{}));
}

RecordingErrorEnum::Value RecorderState::error() const
{
    return RecordingErrorEnum::from(m_recorder.error());
}

QString RecorderState::errorMessage() const
{
    const std::optional<RecordingError> &error = m_recorder.error();
    if (!error)
        return QString();
    // A take the system refused says why in the system's words ("No space left on device"), and
    // a take whose text could not be rewritten why not (a keyring that did not answer, the
    // provider's refusal): the text was kept, and the user can mend the cause.
    const bool saysWhy = error->kind() == RecordingError::recordingFailed
                         || error->kind() == RecordingError::llmProcessingFailed;
    // With the reason "No space left on device" the message is the description, a colon and that
    // reason. An empty reason, or another kind of error, leaves the description alone, with no
    // trailing colon.
    if (saysWhy && !error->reason().isEmpty())
        return error->errorDescription() + QStringLiteral(": ") + error->reason();
    return error->errorDescription();
}

bool RecorderState::hasActiveTake() const
{
    return m_recorder.hasActiveTake();
}

QCoro::QmlTask RecorderState::cancel()
{
    return commandResult(m_recorder.cancel());
}

QCoro::QmlTask RecorderState::toggleCaptureSession()
{
    return commandResult(m_recorder.toggleCaptureSession());
}

QCoro::QmlTask RecorderState::endCaptureSession()
{
    return commandResult(m_recorder.endCaptureSession());
}

namespace {
// Arguments come by value because the coroutine can outlive the call that started it, and
// references to the caller's objects could then dangle. The recorder is tested once, before the
// first suspension.
QCoro::Task<CommandResult> runReprocess(QPointer<Recorder> recorder, Recording recording, std::optional<Mode> mode)
{
    if (!recorder)
        co_return CommandResult::failure(QStringLiteral("The recorder is gone."));
    if (!mode)
        co_return CommandResult::failure(QStringLiteral("The mode no longer exists."));
    co_return co_await commandResult(recorder->reprocess(std::move(recording), *mode),
                                     [](const Recording &done) { return QVariant::fromValue(RecordingValue(done)); });
}
} // namespace

QCoro::QmlTask RecorderState::reprocess(const RecordingValue &recording, const QString &modeKey)
{
    std::optional<Mode> mode;
    if (ModeManager *modes = StateRegistry::objects().modeManager) {
        // The loop has no early exit, so of two modes with the same key the last would be taken.
        // An unknown key leaves the mode empty, which runReprocess answers with a failure instead
        // of starting a run.
        for (const Mode &candidate : modes->modes()) {
            if (candidate.key == modeKey)
                mode = candidate;
        }
    }
    return runReprocess(QPointer<Recorder>(&m_recorder), recording.value, std::move(mode));
}

void RecorderState::clearError()
{
    m_recorder.clearError();
}

} // namespace sonavra
