#pragma once

#include "platform/media/OtherAudio.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>

namespace sonavra {

// One input the system offers.
struct AudioInputPort
{
    QByteArray id;
    QString name;         // what people see, and what a take records as its device
    bool builtIn = false; // the machine's own microphone
};

enum class AudioSessionCategory { playAndRecord, record };

// One open capture of one input. Blocks of interleaved float frames arrive on the thread
// that started it.
class CaptureStream
{
public:
    using FramesHandler = std::function<void(std::span<const float> interleaved)>;
    virtual ~CaptureStream() = default;
    virtual int sampleRate() const = 0; // Hz; 0 when the input is not ready
    virtual int channels() const = 0;
    // Throws an Error when the input refuses to start.
    virtual void start(FramesHandler handler) = 0;
    // Stops delivering and keeps the stream, so that it can be rebuilt later.
    virtual void pause() = 0;
    virtual void stop() = 0;
};

// The platform's audio inputs and session, as the capture engine needs them. Lives on the
// capture engine's thread.
class AudioInputBackend : public QObject
{
    Q_OBJECT
public:
    static constexpr int tapFrames = 4096; // frames per delivered block

    virtual QList<AudioInputPort> availableInputs() = 0;
    virtual std::optional<AudioInputPort> defaultInput() = 0;
    // The input that capture uses: the preferred one while it is available, else the default.
    virtual std::optional<AudioInputPort> currentInput() = 0;
    // Throws an Error when the input is not available.
    virtual void setPreferredInput(const std::optional<QByteArray> &id) = 0;
    // Throws an Error carrying the platform's status code when the session is refused.
    virtual void configureSession(AudioSessionCategory category, std::uint32_t options) = 0;
    // Releases the session and lets other programs' audio resume; throws on failure.
    virtual void deactivateSession() = 0;
    // A stream of the current input, not yet started; none when there is no input.
    virtual std::unique_ptr<CaptureStream> openStream() = 0;

signals:
    // The list of inputs or the default one changed.
    void routeChanged();
    // A running stream stopped by itself: the device went away or was taken.
    void streamInterrupted();
};

using AudioInputBackendFactory = std::function<std::unique_ptr<AudioInputBackend>()>;

// The bits of the session options that concern other programs' audio.
inline constexpr std::uint32_t sessionMixWithOthers = 0x01;
inline constexpr std::uint32_t sessionDuckOthers = 0x02;
// Mixing leaves other programs' audio alone, ducking lowers it, and a session that does
// neither interrupts it: their players pause.
media::OtherAudioTreatment otherAudioTreatment(std::uint32_t options);

// The backend over Qt Multimedia (PulseAudio or PipeWire underneath). It leaves other
// programs' audio alone.
std::unique_ptr<AudioInputBackend> makeQtAudioInputBackend();
// The same backend, treating other programs' audio as each session's options ask, from the
// session's start until it is deactivated.
AudioInputBackendFactory qtAudioInputBackendFactory(std::shared_ptr<media::OtherAudio> otherAudio);

} // namespace sonavra
