#pragma once

#include <QHash>
#include <QObject>
#include <QString>

#include <memory>

class QSoundEffect;

namespace sonavra::keyboardkit {

// The on-screen keyboard's key sounds, played through the desktop's sound server: "input" for a
// character, "delete" for the delete key and "system" for shift, return and the like. Each sound
// is loaded on its first use, or by `preload()` when sounds have just been switched on, so that the
// first press is heard at once.
class KeySounds : public QObject
{
    Q_OBJECT

public:
    explicit KeySounds(QObject *parent = nullptr);
    ~KeySounds() override;

    // The kinds with a sound of their own; any other kind (including none) plays nothing.
    static bool isSoundKind(const QString &kind);

    void preload();
    void play(const QString &kind);

signals:
    // A sound started; for the program's log and for tests.
    void played(const QString &kind);

private:
    QSoundEffect *effect(const QString &kind);
    QHash<QString, QSoundEffect *> m_effects;
};

} // namespace sonavra::keyboardkit
