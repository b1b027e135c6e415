#pragma once

#include "foundation/records/Mode.h"
#include "recording/audio/AsyncStream.h"
#include "recording/audio/AudioError.h"
#include "recording/audio/AudioInputBackend.h"
#include "recording/audio/Samples.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QVariant>

#include <QCoroTask>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

namespace sonavra {

class SampleRateConverter;

class AudioCaptureError : public AudioError
{
public:
    enum class Kind { hardwareNotReady };
    static AudioCaptureError hardwareNotReady(const QString &portName);
    Kind kind() const { return Kind::hardwareNotReady; }
    QString portName() const { return m_portName; }

private:
    AudioCaptureError(const QString &portName, const QString &message);
    QString m_portName;
};

// What the interruption stream carries: the capture was interrupted (the recorder ends the
// take), or capture could not be rebuilt after the input changed and has stopped.
struct CaptureInterruption
{
    enum class Reason { interrupted, rebuildFailed };
    Reason reason = Reason::interrupted;
    QString detail; // the last error, for rebuildFailed
};

// The capture engine's waits.
struct CaptureTiming
{
    std::chrono::milliseconds hardwareDebounce{500};
    std::chrono::milliseconds rebuildBackoff{300}; // times the attempt number
    // Capture that delivered and then goes quiet this long counts as interrupted (the source
    // was suspended); delivery resuming ends the interruption.
    std::chrono::milliseconds stallTimeout{2000};
};

using AudioContinuation = AsyncStream<Samples>::Continuation;
using WaveformContinuation = AsyncStream<Samples>::Continuation;
using InterruptionContinuation = AsyncStream<CaptureInterruption>::Continuation;

// Owns the microphone while takes are recorded: converts every captured block into the
// working format and publishes it, with a waveform of 100 levels per block and interruption
// events; rebuilds capture when the input changes. Its operations run one at a time on its
// own thread; callers await them.
class AudioCaptureEngine : public QObject
{
    Q_OBJECT
public:
    using Timing = CaptureTiming;
    // Reads a key of the app-group defaults suite; an invalid QVariant when absent. Without
    // one the engine reads the suite itself.
    using PreferenceReader = std::function<QVariant(const QString &key)>;

    static constexpr std::uint32_t cannotInterruptOthersOSStatus = 0x21696E74; // '!int'
    static constexpr std::uint32_t recordOnlyOptions = 0x05;
    // Session options per media playback behaviour.
    static std::uint32_t sessionOptions(MediaPlaybackBehavior behavior);

    explicit AudioCaptureEngine(AudioInputBackendFactory backend = makeQtAudioInputBackend,
                                PreferenceReader preferences = {}, CaptureTiming timing = CaptureTiming());
    ~AudioCaptureEngine() override;

    // Replace the stored producer side of a stream (an earlier one is released, not finished).
    // The capture keeps the continuations it had when it was last built.
    QCoro::Task<void> setAudioContinuation(AudioContinuation continuation);
    QCoro::Task<void> setWaveformContinuation(WaveformContinuation continuation);
    QCoro::Task<void> setInterruptionContinuation(InterruptionContinuation continuation);

    // Starts capture unless it runs already (then only the two settings are stored). Throws
    // the session's error or AudioCaptureError.
    QCoro::Task<void> start(MediaPlaybackBehavior playbackBehavior, bool allowsRecordOnlyFallback);
    // Ends capture and finishes the three streams; throws only a session deactivation error.
    QCoro::Task<void> stop();

    QCoro::Task<bool> isRunning();
    QCoro::Task<QString> currentInputDeviceName();
    QCoro::Task<MediaPlaybackBehavior> playbackBehavior();

    enum class HardwareChange { unchanged, rebuilt, failed };
    Q_ENUM(HardwareChange)

signals:
    // For observers and tests: how a (debounced) input change was handled.
    void hardwareChangeHandled(sonavra::AudioCaptureEngine::HardwareChange outcome);
    // For observers and tests: the interruption stream received an event.
    void interruptionSignalled(int reason);

private:
    template <typename Work>
    auto onEngine(Work work) -> QCoro::Task<std::invoke_result_t<Work>>;

    void configureSession(AudioSessionCategory category, std::uint32_t options);
    void applyInputPreference();
    QString currentInputPortName();
    void configureSessionAndInstallTap();
    void rebuildEngine();
    void startObservers();
    bool currentInputPresent();
    void cancelObservers();
    void scheduleHardwareChange();
    void handleHardwareChange();
    void attemptRebuild();
    void handleInterruptionBegan(bool pauseStream);
    void handleInterruptionEnded();
    void tearDownStream();
    void onFrames(std::span<const float> interleaved);
    void doStop();

    void signalInterruption(CaptureInterruption interruption);

    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread; everything below is touched only there
    AudioInputBackendFactory m_backendFactory;
    std::unique_ptr<AudioInputBackend> m_backend;
    PreferenceReader m_preferences;
    Timing m_timing;

    std::unique_ptr<CaptureStream> m_stream;
    std::unique_ptr<SampleRateConverter> m_converter;
    AudioContinuation m_audioContinuation;
    WaveformContinuation m_waveformContinuation;
    InterruptionContinuation m_interruptionContinuation;
    // The copies the current capture delivers to.
    AudioContinuation m_tapAudio;
    WaveformContinuation m_tapWaveform;

    bool m_observing = false;
    QTimer *m_hardwareTimer = nullptr;
    QTimer *m_stallTimer = nullptr;
    QTimer *m_retryTimer = nullptr;
    QTimer *m_streamLossTimer = nullptr;
    QByteArray m_currentInputId; // the input the current capture was built for
    bool m_interrupted = false;  // began and not yet ended
    bool m_stalled = false;      // the interruption is a stall: delivery resuming ends it
    bool m_delivered = false;    // the current capture has delivered at least one block
    int m_nextAttempt = 1;
    QString m_retryPort;
    QString m_lastRebuildError;

    bool m_isRunning = false;
    bool m_isReconfiguring = false;
    QString m_currentInputDeviceName = QStringLiteral("Unknown");
    MediaPlaybackBehavior m_playbackBehavior = MediaPlaybackBehavior::pause;
    bool m_allowsRecordOnlyFallback = false;
};

} // namespace sonavra
