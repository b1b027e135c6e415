#pragma once

#include "foundation/records/RecordingState.h"
#include "shell/bridge/PortalRecords.h"

#include <QString>

#include <qcoro/qcorotask.h>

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
    // The home screen's cancel.
    virtual QCoro::Task<void> cancel() = 0;
    // The keyboard's cancel: also tears the take down and leaves the state ready.
    virtual QCoro::Task<void> cancelFromKeyboard() = 0;
    virtual QCoro::Task<void> releaseMic() = 0;
    // Transcribes the shared copy as a new recording, then deletes it. The stored recording's
    // text (empty when it holds none); none when no recording was stored.
    virtual QCoro::Task<std::optional<QString>> transcribeFile(QString path) = 0;
};

} // namespace sonavra
