#pragma once

#include <QList>
#include <QProcess>
#include <QString>

#include <optional>

namespace sonavra::test {

// A playback stream of the private PulseAudio server, as `pactl` reports it.
struct ServerStream
{
    unsigned index = 0;
    qint64 processId = -1;
    bool corked = false;
    QList<unsigned> volume; // per channel, raw (65536 is 100 %)
    QList<double> decibels; // per channel; -inf as a very large negative number
};

// Every playback stream of the server, read with `pactl -f json list sink-inputs`.
QList<ServerStream> serverStreams();

// Another program playing into the test sink: `paplay` of a file, running until stopped.
class OtherProgramPlayback
{
public:
    explicit OtherProgramPlayback(const QString &file);
    ~OtherProgramPlayback();
    qint64 processId() const { return m_player.processId(); }
    // Its stream once the server has it (waits up to five seconds).
    std::optional<ServerStream> stream() const;
    // Sets its volume, one raw value per channel.
    bool setVolume(const QList<unsigned> &volume) const;

private:
    QProcess m_player;
};

} // namespace sonavra::test
