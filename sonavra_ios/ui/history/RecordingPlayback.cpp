/*
 * Plays one recording and supplies its waveform bars and the number of them already played. A new
 * source, or new heights while a source is set, goes through reload(), which starts a coroutine
 * that loads the player, obtains the bars and then publishes them. m_generation ties each load to
 * its request, so a load that was overtaken publishes nothing. The player's signals are passed on
 * and also drive notePlayed(), which recounts the played bars.
 */
#include "ui/history/RecordingPlayback.h"

#include "foundation/Error.h"
#include "foundation/Log.h"
#include "foundation/async/Detach.h"
#include "foundation/async/RunOn.h"
#include "ui/history/WaveformPeaks.h"

#include <QPointer>
#include <QThreadPool>

namespace sonavra {

RecordingPlayback::RecordingPlayback(QObject *parent) : QObject(parent)
{
    connect(m_player.get(), &AudioPlayer::isPlayingChanged, this, &RecordingPlayback::isPlayingChanged);
    connect(m_player.get(), &AudioPlayer::playbackTimeChanged, this, &RecordingPlayback::playbackTimeChanged);
    connect(m_player.get(), &AudioPlayer::durationChanged, this, &RecordingPlayback::durationChanged);
    // The count depends on both time and duration, so a change of either must trigger a recount.
    connect(m_player.get(), &AudioPlayer::playbackTimeChanged, this, &RecordingPlayback::notePlayed);
    connect(m_player.get(), &AudioPlayer::durationChanged, this, &RecordingPlayback::notePlayed);
}

RecordingPlayback::~RecordingPlayback()
{
    m_player->stop();
}

void RecordingPlayback::setSource(const QString &path)
{
    if (path == m_source)
        return;
    m_source = path;
    emit sourceChanged();
    reload();
}

void RecordingPlayback::setWaveHeights(const QVariant &heights)
{
    m_waveHeights = heights;
    emit sourceChanged();
    // Heights set before the source are only stored; setSource() then loads with them.
    if (!m_source.isEmpty())
        reload();
}

int RecordingPlayback::playedBarCount() const
{
    return m_played;
}

void RecordingPlayback::notePlayed()
{
    const int played = WaveformPeaks::playedBarCount(m_player->playbackTime(), m_player->durationOrZero(),
                                                     m_player->hasDuration(), int(m_bars.size()));
    // The time changes far more finely than the bars, so the signal goes out only when the whole
    // number of bars differs.
    if (played != m_played) {
        m_played = played;
        emit playedBarCountChanged();
    }
}

void RecordingPlayback::togglePlayback()
{
    if (m_player->isPlaying())
        m_player->pause();
    else
        m_player->play();
}

void RecordingPlayback::seekToFraction(double x, double width)
{
    // With a width of 200 and a 60 s recording, x = 50 seeks to 15 s.
    if (width > 0 && m_player->hasDuration())
        m_player->seek(m_player->durationOrZero() * x / width);
}

void RecordingPlayback::reload()
{
    // Raised even for an empty source, so a load still running cannot bring back bars cleared
    // below.
    const int generation = ++m_generation;
    if (m_source.isEmpty()) {
        m_bars.clear();
        m_isLoaded = false;
        emit barsChanged();
        return;
    }
    std::optional<QList<int>> given;
    // An empty list still counts as given: the file is not read and no bars appear.
    if (m_waveHeights.isValid() && !m_waveHeights.isNull()) {
        given.emplace();
        for (const QVariant &height : m_waveHeights.toList())
            given->append(height.toInt());
    }
    // The lambda captures nothing and takes its data as parameters, because a coroutine keeps its
    // parameters in its own frame, while captures would vanish with this local lambda at the end
    // of reload().
    auto run = [](QPointer<RecordingPlayback> self, AudioPlayer *player, int generation, QString path, double maxHeight,
                  std::optional<QList<int>> given) -> QCoro::Task<void> {
        // The bars are read while the player loads; neither waits for the other to start. The
        // player is used before the first suspension only: the page may be gone afterwards.
        QCoro::Task<std::vector<float>> peaks = runOn(QThreadPool::globalInstance(), [path, read = !given] {
            return read ? WaveformPeaks::filePeaks(path) : std::vector<float>{};
        });
        co_await player->load(path);
        QList<int> bars;
        try {
            const std::vector<float> found = co_await std::move(peaks);
            // Given heights are used as they are; only peaks read from the file are scaled to
            // maxHeight.
            bars = given ? *given : (found.empty() ? QList<int>{} : WaveformPeaks::barHeights(found, maxHeight));
        } catch (const Error &error) {
            // A failed read costs only the bars: the list stays empty and the load still finishes
            // as loaded.
            Log::error(QStringLiteral("Failed to read audio for waveform: ") + error.localizedDescription());
        } catch (const std::exception &error) {
            Log::error(QStringLiteral("Failed to read audio for waveform: ") + QString::fromUtf8(error.what()));
        }
        // The pointer is tested first, since it is null once the object is destroyed and
        // m_generation could not be read then.
        if (!self || generation != self->m_generation)
            co_return;
        self->m_bars = bars;
        self->m_isLoaded = true;
        emit self->barsChanged();
        // The number of bars may have changed without any signal from the player, so the count is
        // refreshed here.
        self->notePlayed();
    };
    m_isLoaded = false;
    detach(
        run(QPointer<RecordingPlayback>(this), m_player.get(), generation, m_source, m_maxWaveHeight, std::move(given)),
        QStringLiteral("loading a recording's audio"));
}

} // namespace sonavra
