/*
 * Plays one decoded audio file and signals changes of its position, length and playing state.
 * PlaybackEngine keeps the whole file in memory as float samples and gives a new audio sink the
 * part from the wanted position on at every start; pausing discards the sink and remembers the
 * time. AudioPlayer drives it: play does nothing until a load has produced a duration, and a timer
 * polls the engine to advance the time and notice the end.
 */
#include "recording/audio/AudioPlayer.h"

#include "foundation/Log.h"
#include "recording/audio/AudioFileReader.h"
#include "recording/audio/AudioProcessor.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QMediaDevices>

#include <algorithm>
#include <cstring>

namespace sonavra {

namespace {

constexpr double restartMargin = 0.05; // s before the end at which play starts over
constexpr double endMargin = 0.3;      // s before the end that still counts as played to the end
constexpr int bytesPerFrame = sizeof(float);

QAudioFormat playbackFormat()
{
    QAudioFormat format;
    format.setSampleRate(AudioProcessor::targetSampleRate);
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Float);
    return format;
}

} // namespace

PlaybackEngine::PlaybackEngine() = default;

PlaybackEngine::~PlaybackEngine()
{
    stop();
}

double PlaybackEngine::duration() const
{
    return double(m_pcm.size() / bytesPerFrame) / AudioProcessor::targetSampleRate;
}

QCoro::Task<std::optional<double>> PlaybackEngine::load(QString path)
{
    stop();
    // The decode resumes after the engine may have gone, or a newer load may have begun:
    // only the latest load of a live engine keeps its samples.
    const std::weak_ptr<int> loads = m_loads;
    // If a second load starts during the first, the first holds 1 and finds 2 on resuming, so it
    // returns nothing and leaves the newer samples alone.
    const int load = ++*m_loads;
    try {
        AudioFileReader reader;
        Samples samples = co_await reader.read(path);
        const std::shared_ptr<int> current = loads.lock();
        if (!current || *current != load)
            co_return std::nullopt;
        m_pcm = QByteArray(reinterpret_cast<const char *>(samples.data()), qsizetype(samples.size() * sizeof(float)));
        m_loaded = true;
        m_pausedAt = 0;
        co_return duration();
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to load audio asset"), error);
        co_return std::nullopt;
    }
}

void PlaybackEngine::startAt(double position)
{
    if (m_sink)
        m_sink->stop();
    // The sink reads from the buffer, so it must go first.
    m_sink.reset();
    m_buffer.reset();
    const qsizetype frame = qsizetype(position * AudioProcessor::targetSampleRate);
    m_buffer = std::make_unique<QBuffer>();
    // Cutting at a whole frame keeps the floats intact: 2.5 s at 16 kHz is frame 40,000, byte
    // 160,000.
    m_buffer->setData(m_pcm.mid(frame * bytesPerFrame));
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = std::make_unique<QAudioSink>(QMediaDevices::defaultAudioOutput(), playbackFormat());
    m_startOffset = double(frame) / AudioProcessor::targetSampleRate;
    m_sink->start(m_buffer.get());
}

void PlaybackEngine::play(double from)
{
    if (!m_loaded)
        return;
    const double end = duration();
    // In a 10 s file, 9.96 s starts over from 0 while 9.9 s plays on. This lets play() restart a
    // file after poll() has set the time to its full length.
    const double position = from >= end - restartMargin ? 0.0 : std::clamp(from, 0.0, end);
    startAt(position);
}

void PlaybackEngine::pause()
{
    if (!m_sink)
        return;
    // Read before the sink goes, since status() without a sink returns m_pausedAt itself.
    m_pausedAt = status().time;
    m_sink->stop();
    m_sink.reset();
    m_buffer.reset();
}

void PlaybackEngine::stop()
{
    if (m_sink)
        m_sink->stop();
    m_sink.reset();
    m_buffer.reset();
    m_pcm.clear();
    m_loaded = false;
    m_pausedAt = 0;
}

void PlaybackEngine::seek(double to)
{
    if (!m_loaded)
        return;
    const double position = std::clamp(to, 0.0, duration());
    if (m_sink && status().playing)
        startAt(position);
    else
        m_pausedAt = position;
}

PlaybackEngine::Status PlaybackEngine::status() const
{
    if (!m_sink)
        return {m_loaded ? m_pausedAt : 0.0, false};
    // The sink counts from its own start, so the offset is added: 2.5 s plus 1,500,000 µs gives
    // 4.0 s.
    const double played = double(m_sink->processedUSecs()) / 1e6;
    const double time = std::min(m_startOffset + played, duration());
    // Idle: the sink has played everything it was given.
    const bool playing = m_sink->state() == QAudio::ActiveState
                         || (m_sink->state() == QAudio::IdleState && m_buffer && !m_buffer->atEnd());
    // Idle with data left in the buffer is a momentary shortage, not the end, and still counts as
    // playing.
    return {time, playing};
}

AudioPlayer::AudioPlayer(QObject *parent, std::chrono::milliseconds pollInterval) : QObject(parent)
{
    m_poll.setInterval(pollInterval);
    connect(&m_poll, &QTimer::timeout, this, &AudioPlayer::poll);
}

AudioPlayer::~AudioPlayer() = default;

void AudioPlayer::setPlaying(bool playing)
{
    if (m_isPlaying != playing) {
        m_isPlaying = playing;
        emit isPlayingChanged();
    }
}

void AudioPlayer::setPlaybackTime(double time)
{
    if (m_playbackTime != time) {
        m_playbackTime = time;
        emit playbackTimeChanged();
    }
}

void AudioPlayer::setDuration(std::optional<double> duration)
{
    if (m_duration != duration) {
        m_duration = duration;
        emit durationChanged();
    }
}

QCoro::Task<void> AudioPlayer::load(QString path)
{
    m_poll.stop();
    setPlaying(false);
    setPlaybackTime(0);
    const int generation = ++m_loadGeneration;
    QPointer<AudioPlayer> self(this);
    std::optional<double> duration = co_await m_engine.load(path);
    // self is tested first, because m_loadGeneration belongs to the object that may be gone.
    if (!self || generation != m_loadGeneration)
        co_return; // gone, or a newer load took over
    // A failed load leaves no duration, which keeps play() from starting.
    setDuration(duration);
}

void AudioPlayer::play()
{
    if (!m_duration)
        return;
    setPlaying(true);
    m_engine.play(m_playbackTime);
    if (m_isPlaying)
        m_poll.start();
}

void AudioPlayer::pause()
{
    setPlaying(false);
    m_poll.stop();
    m_engine.pause();
}

void AudioPlayer::stop()
{
    setPlaying(false);
    setPlaybackTime(0);
    m_poll.stop();
    if (m_duration)
        m_engine.pause(); // keep the file loaded; start over from 0 next time
    // Must follow pause(): with the sink gone this only stores the position, whereas seeking
    // during playback would start the sound again from 0.
    m_engine.seek(0);
}

void AudioPlayer::seek(double seconds)
{
    setPlaybackTime(std::clamp(seconds, 0.0, m_duration.value_or(0)));
    m_engine.seek(seconds);
}

void AudioPlayer::poll()
{
    const PlaybackEngine::Status status = m_engine.status();
    if (status.playing) {
        setPlaybackTime(status.time);
        return;
    }
    // Playback ended by itself.
    m_poll.stop();
    setPlaying(false);
    const double d = m_duration.value_or(0);
    // In a 10 s file a last known time of 9.75 s is shown as 10 s; if the output stopped around 6
    // s, the time stays where it was.
    if (std::max(m_playbackTime, status.time) >= d - endMargin)
        setPlaybackTime(d);
}

} // namespace sonavra
