/*
 * Plays key clicks through one QSoundEffect per kind, created when first needed, cached in
 * m_effects and owned by the KeySounds object as its parent. play() and preload() both go through
 * effect(), so a kind is loaded once, whichever reaches it first.
 */
#include "platform/keyboardkit/KeySounds.h"

#include <QSoundEffect>
#include <QUrl>

namespace sonavra::keyboardkit {

namespace {

const QStringList &soundKinds()
{
    static const QStringList kinds{QStringLiteral("input"), QStringLiteral("delete"), QStringLiteral("system")};
    return kinds;
}

QUrl soundUrl(const QString &kind)
{
    // name[0] needs a non-empty kind; the callers pass entries of soundKinds(), so "delete"
    // becomes keyDelete.wav.
    QString name = kind;
    name[0] = name[0].toUpper();
    return QUrl(QStringLiteral("qrc:/keyboardkit/sounds/key") + name + QStringLiteral(".wav"));
}

} // namespace

KeySounds::KeySounds(QObject *parent) : QObject(parent) {}

KeySounds::~KeySounds() = default;

bool KeySounds::isSoundKind(const QString &kind)
{
    return soundKinds().contains(kind);
}

QSoundEffect *KeySounds::effect(const QString &kind)
{
    if (QSoundEffect *existing = m_effects.value(kind))
        return existing;
    auto *sound = new QSoundEffect(this);
    sound->setSource(soundUrl(kind));
    // Key clicks sit under whatever else the desktop plays.
    sound->setVolume(0.5);
    m_effects.insert(kind, sound);
    return sound;
}

void KeySounds::preload()
{
    for (const QString &kind : soundKinds())
        effect(kind);
}

void KeySounds::play(const QString &kind)
{
    if (!isSoundKind(kind))
        return;
    QSoundEffect *sound = effect(kind);
    // An effect that failed to load stays in the cache, and played() is not emitted for it.
    if (sound->status() == QSoundEffect::Error)
        return;
    // A press that follows quickly restarts the click instead of waiting for it to end.
    sound->stop();
    sound->play();
    emit played(kind);
}

} // namespace sonavra::keyboardkit
