/*
 * Turns each notification kind into its wire text and back, and adds or strips the host prefix
 * that makes a full name. One table serves both directions: a kind's enum value is its index, and
 * decoding searches the table and casts the index it finds.
 */
#include "shell/bridge/DarwinNotification.h"

#include <array>

namespace sonavra {

namespace {

// The order must match the enum's declaration; an entry out of place would make one kind travel
// under another's name.
constexpr std::array<const char *, 13> rawValues = {
    "ping",
    "pong",
    "portalUpdateFromApp",
    "portalUpdateFromKeyboard",
    "toggleRecording",
    "cancel",
    "modelRecompiling",
    "modelRecompiled",
    "recordingRejected",
    "recordingFailed",
    "noVoiceDetected",
    "networkUnavailable",
    "pasteInsertFailed",
};

} // namespace

QString rawValue(DarwinNotification notification)
{
    return QString::fromLatin1(rawValues[static_cast<std::size_t>(notification)]);
}

std::optional<DarwinNotification> darwinNotificationFromRawValue(QStringView raw)
{
    for (std::size_t i = 0; i < rawValues.size(); ++i)
        if (raw == QLatin1String(rawValues[i]))
            return static_cast<DarwinNotification>(i);
    return std::nullopt;
}

const QList<DarwinNotification> &allDarwinNotifications()
{
    static const QList<DarwinNotification> all = [] {
        QList<DarwinNotification> list;
        for (std::size_t i = 0; i < rawValues.size(); ++i)
            list.append(static_cast<DarwinNotification>(i));
        return list;
    }();
    return all;
}

QString darwinNotificationName(DarwinNotification notification, const QString &hostBundleIdentifier)
{
    return hostBundleIdentifier + QLatin1Char('.') + rawValue(notification);
}

std::optional<DarwinNotification> darwinNotificationFromName(QStringView name, const QString &hostBundleIdentifier)
{
    const QString prefix = hostBundleIdentifier + QLatin1Char('.');
    if (!name.startsWith(prefix))
        return std::nullopt;
    // With host "a.b", the name "a.b.ping" leaves "ping", while "a.b.debug.ping" leaves
    // "debug.ping", which matches no entry and gives none.
    return darwinNotificationFromRawValue(name.mid(prefix.size()));
}

} // namespace sonavra
