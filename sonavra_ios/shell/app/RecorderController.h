/*
 * Adapts Recorder to the RecorderControl interface, so callers can depend on the interface without
 * including the recorder.
 */
#pragma once

#include "shell/app/RecorderControl.h"

namespace sonavra {

// A forward declaration is enough, as only a reference is held here; the .cpp includes the full
// type.
class Recorder;

// The application controller's view of the program's one recorder.
class RecorderController : public RecorderControl
{
public:
    explicit RecorderController(Recorder &recorder) : m_recorder(recorder) {}

    RecordingState recordingState() const override;
    bool hasCaptureSession() const override;
    std::optional<RecordingError> error() const override;

    QCoro::Task<void> start(InvocationSource source) override;
    QCoro::Task<std::optional<QString>> stop(bool waitForResult) override;
    void pause() override;
    void resume() override;
    QCoro::Task<void> cancel() override;
    QCoro::Task<void> cancelFromKeyboard() override;
    QCoro::Task<void> releaseMic() override;
    QCoro::Task<std::optional<QString>> transcribeFile(QString path) override;
    QCoro::Task<void> transcribeKeptTakes() override;
    QCoro::Task<void> endForQuit(std::chrono::milliseconds bound) override;
    void clearSharedStateForExit() override;

private:
    // Borrowed, not owned: the recorder must outlive this object and the tasks it hands out.
    Recorder &m_recorder;
};

} // namespace sonavra
