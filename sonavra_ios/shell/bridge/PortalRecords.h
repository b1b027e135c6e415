#pragma once

#include "foundation/records/RecordingState.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace sonavra {

// The content of the shared state file: a wire format between the app and the keyboard,
// fixed key by key. fromJson() throws DecodingError; unknown keys are ignored.

// A finished transcript waiting for the keyboard; `id` makes the keyboard insert it once.
struct PendingResult
{
    QUuid id;
    QString text;

    bool operator==(const PendingResult &) const = default;
    QJsonObject toJson() const;
    static PendingResult fromJson(const QJsonValue &json);
};

// The part of a mode the keyboard shows.
struct PortalMode
{
    QString key;
    QString name;
    QString iconName;

    bool operator==(const PortalMode &) const = default;
    QJsonObject toJson() const;
    static PortalMode fromJson(const QJsonValue &json);
};

// Who started or last addressed the current take. Only `keyboard` carries a value: the bundle
// identifier of the app the keyboard was used in, when known.
class InvocationSource
{
public:
    enum class Kind { keyboard, app, shortcut };

    static InvocationSource keyboard(std::optional<QString> hostBundleId = std::nullopt);
    static InvocationSource app();
    static InvocationSource shortcut();

    Kind kind() const { return m_kind; }
    const std::optional<QString> &hostBundleId() const { return m_hostBundleId; }
    bool operator==(const InvocationSource &) const = default;

    // {"app": {}}, {"keyboard": {"hostBundleId": "..."}}, {"keyboard": {}}, {"shortcut": {}}
    QJsonObject toJson() const;
    // Exactly one of "app", "keyboard", "shortcut"; otherwise "Invalid number of keys found,
    // expected one."
    static InvocationSource fromJson(const QJsonValue &json, const QString &path = QStringLiteral("source"));

    static constexpr const char *invalidKeyCountMessage = "Invalid number of keys found, expected one.";

private:
    InvocationSource(Kind kind, std::optional<QString> hostBundleId)
        : m_kind(kind), m_hostBundleId(std::move(hostBundleId))
    {}
    Kind m_kind = Kind::app;
    std::optional<QString> m_hostBundleId;
};

struct PortalState
{
    RecordingState recordingState = RecordingState::ready;
    bool hasCaptureSession = false;
    InvocationSource source = InvocationSource::app();
    std::optional<PendingResult> pendingResult;
    QString activeModeKey = QStringLiteral("voice");
    QList<PortalMode> modes;
    // Why the last take failed, in the system's words ("No space left on device"), for the
    // keyboard's notice; written before the failure is announced.
    std::optional<QString> failureReason;

    bool operator==(const PortalState &) const = default;
    // "pendingResult" and "failureReason" are left out when there is none.
    QJsonObject toJson() const;
    static PortalState fromJson(const QJsonValue &json);
};

} // namespace sonavra
