#pragma once

#include "recording/audio/Samples.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

class QAudioSink;
class QBuffer;

namespace sonavra {

// Owns the audio output of one recording view: the decoded file and the sink that plays it.
class PlaybackEngine
{
public:
    PlaybackEngine();
    ~PlaybackEngine();

    // Decodes the file (off the calling thread); its duration in seconds, or none when it
    // cannot be read (logged), or when the engine was destroyed or loaded another file meanwhile.
    QCoro::Task<std::optional<double>> load(QString path);
    // From the position, or from 0 at or past 0.05 s before the end.
    void play(double from);
    void pause();
    void stop();
    void seek(double to);
    struct Status
    {
        double time = 0; // s
        bool playing = false;
    };
    Status status() const;

private:
    void startAt(double position);
    double duration() const;

    QByteArray m_pcm; // float, 16 kHz mono
    std::unique_ptr<QAudioSink> m_sink;
    std::unique_ptr<QBuffer> m_buffer;
    double m_startOffset = 0; // s, where the running sink started
    double m_pausedAt = 0;    // s
    bool m_loaded = false;
    std::shared_ptr<int> m_loads = std::make_shared<int>(0); // loads begun; watched by each load
};

// Plays a stored recording for the recording screen and publishes the position.
class AudioPlayer : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double playbackTime READ playbackTime NOTIFY playbackTimeChanged)
    Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY durationChanged)
    Q_PROPERTY(double duration READ durationOrZero NOTIFY durationChanged)
public:
    explicit AudioPlayer(QObject *parent = nullptr,
                         std::chrono::milliseconds pollInterval = std::chrono::milliseconds(100));
    ~AudioPlayer() override;

    bool isPlaying() const { return m_isPlaying; }
    double playbackTime() const { return m_playbackTime; }        // s
    std::optional<double> duration() const { return m_duration; } // s
    bool hasDuration() const { return m_duration.has_value(); }
    double durationOrZero() const { return m_duration.value_or(0); }

    QCoro::Task<void> load(QString path);
    Q_INVOKABLE void play();
    Q_INVOKABLE void pause();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void seek(double seconds);

signals:
    void isPlayingChanged();
    void playbackTimeChanged();
    void durationChanged();

private:
    void setPlaying(bool playing);
    void setPlaybackTime(double time);
    void setDuration(std::optional<double> duration);
    void poll();

    bool m_isPlaying = false;
    double m_playbackTime = 0;
    std::optional<double> m_duration;
    PlaybackEngine m_engine;
    QTimer m_poll;
    int m_loadGeneration = 0;
};

} // namespace sonavra
