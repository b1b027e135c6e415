#pragma once

#include <QDBusConnection>
#include <QString>
#include <QStringList>

#include <chrono>

namespace sonavra::media {

// The media players of the desktop session, through their MPRIS interface on the session bus
// (every org.mpris.MediaPlayer2.* name). Calls wait for the player's answer at most the
// timeout; a player that does not answer is left alone.
class MediaPlayers
{
public:
    explicit MediaPlayers(QDBusConnection bus = QDBusConnection::sessionBus(),
                          std::chrono::milliseconds timeout = std::chrono::milliseconds(1000));

    static constexpr const char *kNamePrefix = "org.mpris.MediaPlayer2.";
    static constexpr const char *kPath = "/org/mpris/MediaPlayer2";
    static constexpr const char *kPlayerInterface = "org.mpris.MediaPlayer2.Player";

    // The bus names of the players on the bus.
    QStringList names() const;
    // The player's PlaybackStatus ("Playing", "Paused", "Stopped"); empty when it cannot say.
    QString playbackStatus(const QString &name) const;

    // Pauses every player that is playing; returns the names of those it paused.
    QStringList pausePlaying() const;
    // Sends Play to each of `names` that is still paused; one the user stopped, started again
    // or closed in the meantime is left as it is.
    void resume(const QStringList &names) const;

private:
    bool call(const QString &name, const QString &method) const;

    QDBusConnection m_bus;
    int m_timeoutMs;
};

} // namespace sonavra::media
