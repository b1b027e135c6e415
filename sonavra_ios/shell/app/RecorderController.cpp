/*
 * Forwards the application controller's calls to the one Recorder, translating names where the two
 * differ, such as releaseMic() to endCaptureSession(). It keeps no state of its own, so state
 * queries show what the recorder holds at that moment. Only transcribeFile() adds logic, because
 * the recorder's call yields no text and the outcome has to be read from its completed recording.
 */
#include "shell/app/RecorderController.h"

#include "recording/recorder/Recorder.h"

namespace sonavra {

RecordingState RecorderController::recordingState() const
{
    return m_recorder.recordingState();
}
bool RecorderController::hasCaptureSession() const
{
    return m_recorder.hasCaptureSession();
}
std::optional<RecordingError> RecorderController::error() const
{
    return m_recorder.error();
}

QCoro::Task<void> RecorderController::start(InvocationSource source)
{
    // Hands back the recorder's own task; no coroutine is created here, and the same holds for the
    // other plain forwards.
    return m_recorder.startRecording(source);
}

QCoro::Task<std::optional<QString>> RecorderController::stop(bool waitForResult)
{
    return m_recorder.stopRecording(waitForResult);
}

void RecorderController::pause()
{
    m_recorder.pause();
}
void RecorderController::resume()
{
    m_recorder.resume();
}

QCoro::Task<void> RecorderController::cancel()
{
    return m_recorder.cancel();
}

// The keyboard's cancel runs the same steps as the home screen's: both leave the state ready.
QCoro::Task<void> RecorderController::cancelFromKeyboard()
{
    return m_recorder.cancel();
}

QCoro::Task<void> RecorderController::releaseMic()
{
    return m_recorder.endCaptureSession();
}

// The id has to be read before the await, as the recorder may replace its completed recording
// meanwhile. If A was there before and is still there, nothing was stored and the result is none;
// if B is there instead, B's text is returned.
QCoro::Task<std::optional<QString>> RecorderController::transcribeFile(QString path)
{
    // A take that was stored is the completed recording; one left from an earlier take is not.
    const std::optional<QUuid> before = m_recorder.completedRecording()
                                            ? std::optional(m_recorder.completedRecording()->metadata.id)
                                            : std::nullopt;
    co_await m_recorder.transcribeSharedFile(std::move(path));
    const std::optional<Recording> &after = m_recorder.completedRecording();
    if (!after || (before && after->metadata.id == *before))
        co_return std::nullopt;
    // May be an empty string, which means a recording was stored without text, unlike the none
    // above.
    co_return after->metadata.finalText();
}

QCoro::Task<void> RecorderController::transcribeKeptTakes()
{
    return m_recorder.transcribeKeptTakes();
}

QCoro::Task<void> RecorderController::endForQuit(std::chrono::milliseconds bound)
{
    return m_recorder.endForQuit(bound);
}

void RecorderController::clearSharedStateForExit()
{
    m_recorder.clearSharedStateForExit();
}

} // namespace sonavra
