#pragma once

#include "foundation/records/RecordingState.h"
#include "shell/bridge/PortalRecords.h"

#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <optional>

namespace sonavra {

// What the application controller asks of the recording controller: its state and the
// operations that start, stop, cancel and end takes. The recorder implements it.
class RecorderControl
{
public:
    virtual ~RecorderControl() = default;

    virtual RecordingState recordingState() const = 0;
    virtual bool hasCaptureSession() const = 0;
    virtual std::optional<RecordingError> error() const = 0;

    virtual QCoro::Task<void> start(InvocationSource source) = 0;
    // The finished text when waiting for it; an empty text counts as none.
    virtual QCoro::Task<std::optional<QString>> stop(bool waitForResult) = 0;
    // The home screen's Pause and Resume of the running take.
    virtual void pause() = 0;
    virtual void resume() = 0;
    // The home screen's cancel.
    virtual QCoro::Task<void> cancel() = 0;
    // The keyboard's cancel: also tears the take down and leaves the state ready.
    virtual QCoro::Task<void> cancelFromKeyboard() = 0;
    virtual QCoro::Task<void> releaseMic() = 0;
    // Transcribes the shared copy as a new recording, then deletes it. The stored recording's
    // text (empty when it holds none); none when no recording was stored.
    virtual QCoro::Task<std::optional<QString>> transcribeFile(QString path) = 0;
    // Transcribes the takes an earlier run stored before their text.
    virtual QCoro::Task<void> transcribeKeptTakes() { co_return; }
    // The program quits: the take is stopped and stored within `bound` (past it, left for the
    // next start), a share is cancelled with its copy kept, and nothing is left claiming to run.
    virtual QCoro::Task<void> endForQuit(std::chrono::milliseconds bound)
    {
        (void)bound;
        co_return;
    }
    // The last step of any exit: the shared state claims no capture session.
    virtual void clearSharedStateForExit() {}
};

} // namespace sonavra
