#pragma once

#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace sonavra {

// The closed set of cross-process wake-ups between the app and the keyboard. Each carries no
// payload: what travels with it is in the shared state file first.
enum class DarwinNotification {
    ping,
    pong,
    portalUpdateFromApp,
    portalUpdateFromKeyboard,
    toggleRecording,
    cancel,
    modelRecompiling,
    modelRecompiled,
    recordingRejected,
    recordingFailed,
    noVoiceDetected,
    networkUnavailable,
    pasteInsertFailed,
};

QString rawValue(DarwinNotification notification);
std::optional<DarwinNotification> darwinNotificationFromRawValue(QStringView raw);
const QList<DarwinNotification> &allDarwinNotifications();

// "<host bundle identifier>.<raw value>"
QString darwinNotificationName(DarwinNotification notification, const QString &hostBundleIdentifier);
// The kind named by a full name of this host; none for another host's prefix or an unknown kind.
std::optional<DarwinNotification> darwinNotificationFromName(QStringView name, const QString &hostBundleIdentifier);

inline size_t qHash(DarwinNotification notification, size_t seed = 0)
{
    return ::qHash(static_cast<int>(notification), seed);
}

} // namespace sonavra
