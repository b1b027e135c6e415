#pragma once

#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QSoundEffect;

namespace sonavra {

// Plays the short cues of a take: start, stop and no result. Callers on any thread never wait;
// the cues play one after another on the service's own thread (the thread that created it),
// and a new cue replaces the one before.
class SoundService : public QObject
{
    Q_OBJECT
public:
    enum class Sound { start, stop, noResult };

    // Reads a key of the app-group defaults suite; an invalid QVariant when absent. Without
    // one the service reads the suite itself.
    using PreferenceReader = std::function<QVariant(const QString &key)>;

    // `soundsFolder` holds "start.wav", "stop.wav" and "noResult.wav"; the built-in cues live
    // in the program's resources.
    explicit SoundService(PreferenceReader preferences = {}, QString soundsFolder = QStringLiteral(":/sounds"),
                          QObject *parent = nullptr);
    ~SoundService() override;

    // The process-wide service, created on first use on the calling thread (the main thread).
    static SoundService &shared();
    // How the shared service reads its preferences; call before first use.
    static void setSharedPreferences(PreferenceReader preferences);

    static QString resourceName(Sound sound);

    // Whether another program's audio is sounding; cues are left out while it is. The sound
    // server's playback streams of other processes by default.
    using OtherAudioCheck = std::function<bool()>;
    void setOtherAudioCheck(OtherAudioCheck check);

    void play(Sound sound, float volume);

    // The player of the cue last started; none before the first. For tests.
    const QSoundEffect *player() const { return m_player.get(); }

signals:
    // A cue was handed to the player (after the checks that may skip it).
    void cueStarted(const QString &path);

private:
    void playFile(const QString &path, float volume);

    PreferenceReader m_preferences;
    OtherAudioCheck m_otherAudioPlaying;
    QString m_soundsFolder;
    std::unique_ptr<QSoundEffect> m_player;
};

} // namespace sonavra
