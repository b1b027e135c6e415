#include "recording/audio/SoundService.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "platform/media/PulseStreams.h"

#include <QCoreApplication>

#include <QFile>
#include <QSoundEffect>
#include <QUrl>

namespace sonavra {

namespace {

SoundService::PreferenceReader &sharedPreferences()
{
    static SoundService::PreferenceReader reader;
    return reader;
}

} // namespace

SoundService::SoundService(PreferenceReader preferences, QString soundsFolder, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_soundsFolder(std::move(soundsFolder))
{
    if (!m_preferences)
        m_preferences = [](const QString &key) { return UserDefaults::appGroup().value(key); };
    // Asked on the main thread before each cue, so it waits for the sound server only briefly.
    m_otherAudioPlaying = [streams = media::PulseStreams(std::chrono::milliseconds(300))] {
        return streams.otherAudioPlaying(QCoreApplication::applicationPid());
    };
}

void SoundService::setOtherAudioCheck(OtherAudioCheck check)
{
    m_otherAudioPlaying = std::move(check);
}

SoundService::~SoundService() = default;

SoundService &SoundService::shared()
{
    static SoundService *service = new SoundService(sharedPreferences());
    return *service;
}

void SoundService::setSharedPreferences(PreferenceReader preferences)
{
    sharedPreferences() = std::move(preferences);
}

QString SoundService::resourceName(Sound sound)
{
    switch (sound) {
    case Sound::start:
        return QStringLiteral("start");
    case Sound::stop:
        return QStringLiteral("stop");
    case Sound::noResult:
        return QStringLiteral("noResult");
    }
    return {};
}

void SoundService::play(Sound sound, float volume)
{
    const QVariant enabled = m_preferences ? m_preferences(QStringLiteral("recordingSoundEffectsEnabled")) : QVariant();
    if (enabled.typeId() == QMetaType::Bool && !enabled.toBool())
        return;
    const QString path = m_soundsFolder + QLatin1Char('/') + resourceName(sound) + QStringLiteral(".wav");
    if (!QFile::exists(path))
        return;
    QMetaObject::invokeMethod(
        this, [this, path, volume] { playFile(path, volume); }, Qt::QueuedConnection);
}

void SoundService::playFile(const QString &path, float volume)
{
    // A cue would talk over what another program is playing.
    if (m_otherAudioPlaying && m_otherAudioPlaying())
        return;
    // The player reports a broken file only by never becoming ready, so the file is checked
    // here first; the previous player stays.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Log::error(QStringLiteral("Error playing sound: ") + file.errorString());
        return;
    }
    const QByteArray head = file.read(12);
    if (head.size() < 12 || !head.startsWith("RIFF") || head.mid(8, 4) != "WAVE") {
        Log::error(QStringLiteral("Error playing sound: ") + path + QStringLiteral(" is not a WAV file"));
        return;
    }
    auto player = std::make_unique<QSoundEffect>();
    QSoundEffect *raw = player.get();
    connect(raw, &QSoundEffect::statusChanged, this, [raw, path] {
        if (raw->status() == QSoundEffect::Error)
            Log::error(QStringLiteral("Error playing sound: cannot play ") + path);
    });
    raw->setVolume(volume);
    raw->setSource(path.startsWith(QLatin1Char(':')) ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path));
    raw->play(); // starts once loaded
    // Replacing the player stops a cue that is still sounding.
    m_player = std::move(player);
    emit cueStarted(path);
}

} // namespace sonavra
