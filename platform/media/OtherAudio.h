#pragma once

#include "platform/media/MediaPlayers.h"
#include "platform/media/PulseStreams.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>

namespace sonavra::media {

// What becomes of other programs' audio while the microphone is ours.
enum class OtherAudioTreatment {
    keepPlaying, // nothing is touched
    lower,       // their playback streams are turned down, and back up at the end
    pause,       // playing media players are paused, and those resumed at the end
};

// Applies a treatment from begin() to end() and undoes exactly what it did. What it lowered
// is written to a journal file first, so that a process that dies mid-way has it restored by
// the next one (recoverInterrupted()). Safe to call from any thread.
class OtherAudio
{
public:
    struct Options
    {
        QString journalPath;      // where lowered volumes are remembered; none kept when empty
        double loweredBy = -15;   // dB, applied to each stream's own volume
        qint64 ownProcessId = -1; // our streams are never touched; -1 is this process
    };

    OtherAudio(std::shared_ptr<const MediaPlayers> players, std::shared_ptr<const PulseStreams> streams,
               Options options);
    ~OtherAudio();

    // Starts the treatment; while one is in effect, a second begin() with the same one does
    // nothing and a different one ends the first.
    void begin(OtherAudioTreatment treatment);
    // Undoes what begin() did: volumes the user has not changed since go back to what they
    // were, players that are still paused play again.
    void end();
    // Restores what a journal left behind by a process that ended mid-treatment.
    void recoverInterrupted();

    // Whether a playback stream of another program is sounding.
    bool otherAudioPlaying() const;

    // Players paused by the current treatment.
    QStringList pausedPlayers() const;

private:
    struct Lowered;
    void restore(const QList<Lowered> &lowered) const;
    void writeJournal(const QList<Lowered> &lowered) const;
    QList<Lowered> readJournal() const;
    void removeJournal() const;

    std::shared_ptr<const MediaPlayers> m_players;
    std::shared_ptr<const PulseStreams> m_streams;
    Options m_options;
    mutable std::mutex m_mutex;
    bool m_active = false;
    OtherAudioTreatment m_treatment = OtherAudioTreatment::keepPlaying;
    QStringList m_paused;
    std::unique_ptr<QList<Lowered>> m_lowered;
};

// The desktop's own: the session bus and the default sound server, the journal in `folder`.
std::shared_ptr<OtherAudio> makeDesktopOtherAudio(const QString &folder);

} // namespace sonavra::media
