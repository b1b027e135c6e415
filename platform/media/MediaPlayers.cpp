/*
 * Finds media players by their bus names and controls them with blocking D-Bus calls, each limited
 * by the same timeout. Pausing returns the players that confirmed it, and the caller hands that
 * list back to resume them; nothing is remembered here in between. Failures come back as empty or
 * false results.
 */
#include "platform/media/MediaPlayers.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusVariant>

namespace sonavra::media {

MediaPlayers::MediaPlayers(QDBusConnection bus, std::chrono::milliseconds timeout)
    : m_bus(std::move(bus)), m_timeoutMs(int(timeout.count()))
{}

// An unconnected bus and a failed request both give an empty list, the same as no players.
QStringList MediaPlayers::names() const
{
    QStringList players;
    if (!m_bus.isConnected())
        return players;
    QDBusMessage request = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListNames"));
    const QDBusReply<QStringList> reply = m_bus.call(request, QDBus::Block, m_timeoutMs);
    if (!reply.isValid())
        return players;
    for (const QString &name : reply.value())
        if (name.startsWith(QLatin1String(kNamePrefix)))
            players << name;
    // The bus promises no order, so sorting keeps the result stable between calls.
    players.sort();
    return players;
}

QString MediaPlayers::playbackStatus(const QString &name) const
{
    QDBusMessage request = QDBusMessage::createMethodCall(
        name, QLatin1String(kPath), QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    request << QLatin1String(kPlayerInterface) << QStringLiteral("PlaybackStatus");
    const QDBusReply<QDBusVariant> reply = m_bus.call(request, QDBus::Block, m_timeoutMs);
    // The empty status matches neither "Playing" nor "Paused", so both pausePlaying() and resume()
    // skip a silent player.
    if (!reply.isValid())
        return {};
    return reply.value().variant().toString();
}

bool MediaPlayers::call(const QString &name, const QString &method) const
{
    const QDBusMessage request = QDBusMessage::createMethodCall(name, QLatin1String(kPath),
                                                                QLatin1String(kPlayerInterface), method);
    // An error or a timeout arrives as an error message, not a reply, and counts as failure.
    return m_bus.call(request, QDBus::Block, m_timeoutMs).type() == QDBusMessage::ReplyMessage;
}

// Blocks for up to two calls per player after the name request: with the default second and three
// players, nearly seven seconds at worst.
QStringList MediaPlayers::pausePlaying() const
{
    QStringList paused;
    for (const QString &name : names())
        if (playbackStatus(name) == QLatin1String("Playing") && call(name, QStringLiteral("Pause")))
            paused << name;
    return paused;
}

void MediaPlayers::resume(const QStringList &names) const
{
    for (const QString &name : names)
        if (playbackStatus(name) == QLatin1String("Paused"))
            call(name, QStringLiteral("Play"));
}

} // namespace sonavra::media
