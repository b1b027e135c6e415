#pragma once

#include "recording/audio/AudioPlayer.h"

#include <QList>

#include <memory>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace sonavra {

// The detail screen's player for one recording's audio, with the waveform bars of the file:
// the player loads while the bars are read off the main thread, and the bars show once both
// are done.
class RecordingPlayback : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString source READ source WRITE setSource NOTIFY sourceChanged)
    // Ready-made bar heights; when set, the file is not read for bars.
    Q_PROPERTY(QVariant waveHeights READ waveHeights WRITE setWaveHeights NOTIFY sourceChanged)
    Q_PROPERTY(double maxWaveHeight MEMBER m_maxWaveHeight NOTIFY sourceChanged)
    Q_PROPERTY(QList<int> bars READ bars NOTIFY barsChanged)
    Q_PROPERTY(bool isLoaded READ isLoaded NOTIFY barsChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(double playbackTime READ playbackTime NOTIFY playbackTimeChanged)
    Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY durationChanged)
    Q_PROPERTY(double duration READ duration NOTIFY durationChanged)
    Q_PROPERTY(int playedBarCount READ playedBarCount NOTIFY playedBarCountChanged)

public:
    explicit RecordingPlayback(QObject *parent = nullptr);
    ~RecordingPlayback() override;

    QString source() const { return m_source; }
    void setSource(const QString &path);
    QVariant waveHeights() const { return m_waveHeights; }
    void setWaveHeights(const QVariant &heights);
    QList<int> bars() const { return m_bars; }
    bool isLoaded() const { return m_isLoaded; }
    bool isPlaying() const { return m_player->isPlaying(); }
    double playbackTime() const { return m_player->playbackTime(); }
    bool hasDuration() const { return m_player->hasDuration(); }
    double duration() const { return m_player->durationOrZero(); }
    int playedBarCount() const;

    Q_INVOKABLE void togglePlayback();
    Q_INVOKABLE void play() { m_player->play(); }
    Q_INVOKABLE void pause() { m_player->pause(); }
    Q_INVOKABLE void stop() { m_player->stop(); }
    // To duration × fraction of the width; ignored before the length is known.
    Q_INVOKABLE void seekToFraction(double x, double width);
    Q_INVOKABLE void seek(double seconds) { m_player->seek(seconds); }

signals:
    void sourceChanged();
    void barsChanged();
    void isPlayingChanged();
    void playbackTimeChanged();
    void durationChanged();
    void playedBarCountChanged();

private:
    void reload();
    void notePlayed();

    std::unique_ptr<AudioPlayer> m_player = std::make_unique<AudioPlayer>();
    QString m_source;
    QVariant m_waveHeights;
    double m_maxWaveHeight = 20;
    QList<int> m_bars;
    bool m_isLoaded = false;
    int m_played = 0;
    int m_generation = 0;
};

} // namespace sonavra
