// Ending the recorder for good when the program quits: the take in progress is stopped and
// stored as a stop would, within a bound, and the shared state is left saying nothing runs.
#include "recording/recorder/Recorder.h"

#include "foundation/async/CoAwait.h"

#include "foundation/Log.h"
#include "recording/audio/AudioRecordingWriter.h"
#include "shell/bridge/LiveActivityManager.h"

#include <QElapsedTimer>
#include <QPointer>

namespace sonavra {

QCoro::Task<void> Recorder::endForQuit(std::chrono::milliseconds bound)
{
    QPointer<Recorder> self(this);
    if (m_quitting)
        co_return;
    m_quitting = true;
    m_inactivityTask.cancel();
    // A shared file is cancelled at once: its copy stays in the container for the next start,
    // which transcribes it. A long file's import stops at its next block.
    m_c.audioWriter->cancelImports();
    if (m_shareUnderWay && m_transcriptionTask.isSet()) {
        Log::info(QStringLiteral("Recorder: quitting; the shared file is kept for the next start"));
        m_transcriptionTask.cancel();
        tearDownActiveTake();
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return;
    }
    if (m_recordingStartTask.isSet()) {
        // Nothing was recorded yet.
        m_recordingStartTask.cancel();
        co_await m_recordingStartTask.wait();
        if (!self)
            co_return;
    }
    if (m_recordingState == RecordingState::recording || m_recordingState == RecordingState::paused) {
        Log::info(QStringLiteral("Recorder: quitting during a take; it is stopped and stored"));
        QCoro::Task<std::optional<QString>> stopping = stopRecording(false);
        co_await stopping;
        if (!self)
            co_return;
    }
    QElapsedTimer waited;
    waited.start();
    while (m_transcriptionTask.isSet() && waited.elapsed() < bound.count()) {
        QCoro::Task<void> pause = sleepOnTimer(std::chrono::milliseconds(50), CancelToken());
        co_await attempt(std::move(pause));
        if (!self)
            co_return;
    }
    if (m_transcriptionTask.isSet()) {
        // Its audio is whole on disk: the next start stores it and transcribes it.
        Log::info(QStringLiteral("Recorder: the take is not transcribed yet; the next start transcribes it"));
        m_transcriptionTask.cancel();
        tearDownActiveTake();
        co_await m_transcriptionTask.wait();
        if (!self)
            co_return;
    }
    co_await stopAudioCapture();
    if (!self)
        co_return;
    updatePortal(true, [](PortalState &s) {
        if (!isIdle(s.recordingState))
            s.recordingState = RecordingState::ready;
        s.hasCaptureSession = false;
    });
    if (!isIdle(m_recordingState))
        setRecordingState(RecordingState::ready, false);
    if (m_c.liveActivityManager) {
        QCoro::Task<void> ending = m_c.liveActivityManager->endAll();
        co_await ending;
    }
}

void Recorder::clearSharedStateForExit()
{
    // The last word of every exit, also one that did not go through endForQuit(): no capture
    // session outlives the process, so the keyboard starts the program again.
    updatePortal(true, [](PortalState &s) {
        if (!isIdle(s.recordingState))
            s.recordingState = RecordingState::ready;
        s.hasCaptureSession = false;
    });
}

} // namespace sonavra
