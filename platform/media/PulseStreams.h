#pragma once

#include <QList>
#include <QString>

#include <chrono>
#include <cstdint>
#include <optional>

namespace sonavra::media {

// One playback stream of the sound server (a sink input).
struct PlaybackStream
{
    std::uint32_t index = 0;
    qint64 processId = -1;       // of the program that plays it; -1 when it does not say
    QString application;         // its name as the program gives it
    bool corked = false;         // paused by its program: it sounds nothing
    QList<std::uint32_t> volume; // per channel, on the server's scale (65536 is 100 %)
};

// The playback streams of the PulseAudio server (or PipeWire's PulseAudio service). Every call
// makes its own short connection and gives up after the timeout, so a missing or stuck server
// never stalls the caller. Safe to use from any thread.
class PulseStreams
{
public:
    explicit PulseStreams(std::chrono::milliseconds timeout = std::chrono::milliseconds(1500));

    // None when the server cannot be reached.
    std::optional<QList<PlaybackStream>> list() const;
    // Sets the stream's volume (one value per channel); false when it failed or is gone.
    bool setVolume(std::uint32_t index, const QList<std::uint32_t> &volume) const;

    // Whether a stream of another process is playing (not corked).
    bool otherAudioPlaying(qint64 ownProcessId) const;

    // `volume` lowered by `decibels` (a negative number), channel by channel.
    static QList<std::uint32_t> lowered(const QList<std::uint32_t> &volume, double decibels);

private:
    std::chrono::milliseconds m_timeout;
};

} // namespace sonavra::media
