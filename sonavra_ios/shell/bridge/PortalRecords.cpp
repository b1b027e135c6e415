/*
 * Converts the shared state and its nested records to JSON and back. PortalState drives both
 * directions and hands each nested value to that record's own toJson() or fromJson(). Writing
 * leaves out optional fields that are empty, and reading takes their absence as empty. Anything
 * else missing or malformed raises DecodingError, which makes the whole state fail to decode, so a
 * key changed on one side must change on the other.
 */
#include "shell/bridge/PortalRecords.h"

#include "foundation/records/Json.h"

#include <QJsonArray>

namespace sonavra {

using json::ObjectReader;

QJsonObject PendingResult::toJson() const
{
    return {{"id", json::uuidString(id)}, {"text", text}};
}

PendingResult PendingResult::fromJson(const QJsonValue &value)
{
    const ObjectReader reader = ObjectReader::of(value, QStringLiteral("pendingResult"));
    // Both fields are required: a result without a valid id is refused, not given a new one.
    return {reader.requiredUuid("id"), reader.requiredString("text")};
}

QJsonObject PortalMode::toJson() const
{
    return {{"key", key}, {"name", name}, {"iconName", iconName}};
}

PortalMode PortalMode::fromJson(const QJsonValue &value)
{
    const ObjectReader reader = ObjectReader::of(value, QStringLiteral("modes"));
    return {reader.requiredString("key"), reader.requiredString("name"), reader.requiredString("iconName")};
}

InvocationSource InvocationSource::keyboard(std::optional<QString> hostBundleId)
{
    return {Kind::keyboard, std::move(hostBundleId)};
}

InvocationSource InvocationSource::app()
{
    return {Kind::app, std::nullopt};
}

InvocationSource InvocationSource::shortcut()
{
    return {Kind::shortcut, std::nullopt};
}

// The kind is the single key and its details are the value: a keyboard with host "x" becomes
// {"keyboard":{"hostBundleId":"x"}}, one without a host {"keyboard":{}}, and the app {"app":{}}.
QJsonObject InvocationSource::toJson() const
{
    switch (m_kind) {
    case Kind::keyboard: {
        QJsonObject payload;
        if (m_hostBundleId)
            payload.insert("hostBundleId", *m_hostBundleId);
        return {{"keyboard", payload}};
    }
    case Kind::app:
        return {{"app", QJsonObject()}};
    case Kind::shortcut:
        return {{"shortcut", QJsonObject()}};
    }
    // Reached only by a value outside the enum; the empty object would be refused on reading.
    return {};
}

InvocationSource InvocationSource::fromJson(const QJsonValue &value, const QString &path)
{
    const ObjectReader reader = ObjectReader::of(value, path);
    const QJsonObject &object = reader.object();
    // Exactly one known key may be present. {"app":{},"shortcut":{}} counts 2 and {} counts 0, and
    // both are refused; an unknown key beside a known one is not counted.
    const int present = int(object.contains("app")) + int(object.contains("keyboard"))
                        + int(object.contains("shortcut"));
    if (present != 1)
        throw DecodingError(DecodingErrorKind::wrongType, path, QString::fromLatin1(invalidKeyCountMessage));
    if (object.contains("keyboard")) {
        const ObjectReader payload = ObjectReader::of(object.value("keyboard"), reader.pathOf("keyboard"));
        // The host is optional, matching toJson(), which leaves the key out when there is none.
        return keyboard(payload.optionalString("hostBundleId"));
    }
    // The count was 1 and the keyboard case has returned, so a source without "app" must be a
    // shortcut.
    const QString key = object.contains("app") ? QStringLiteral("app") : QStringLiteral("shortcut");
    ObjectReader::of(object.value(key), reader.pathOf(key)); // the payload must be an object
    return key == QLatin1String("app") ? app() : shortcut();
}

QJsonObject PortalState::toJson() const
{
    QJsonArray modeArray;
    // The array keeps the list's order, and fromJson() appends in the same order, so a round trip
    // does not reorder the modes.
    for (const PortalMode &mode : modes)
        modeArray.append(mode.toJson());
    QJsonObject object{
        {"recordingState", rawValue(recordingState)},
        {"hasCaptureSession", hasCaptureSession},
        {"source", source.toJson()},
        {"activeModeKey", activeModeKey},
        {"modes", modeArray},
    };
    // The key itself is left out when there is no result, because fromJson() decodes whatever it
    // finds there as a complete record.
    if (pendingResult)
        object.insert("pendingResult", pendingResult->toJson());
    if (failureReason)
        object.insert("failureReason", *failureReason);
    return object;
}

PortalState PortalState::fromJson(const QJsonValue &value)
{
    const ObjectReader reader = ObjectReader::of(value);
    // Filled step by step but returned only at the end, so a throw on the way gives the caller no
    // partial state.
    PortalState state;
    const QString raw = reader.requiredString("recordingState");
    // An unknown text is an error and not a default, so a state name that only one side knows
    // makes the file undecodable for the other.
    const auto recording = recordingStateFromRaw(raw);
    if (!recording)
        throw DecodingError(DecodingErrorKind::invalidValue, QStringLiteral("recordingState"),
                            QStringLiteral("\"%1\" is not a recording state").arg(raw));
    state.recordingState = *recording;
    state.hasCaptureSession = reader.requiredBool("hasCaptureSession");
    if (!reader.has("source"))
        throw DecodingError(DecodingErrorKind::missingKey, QStringLiteral("source"), QStringLiteral("is missing"));
    state.source = InvocationSource::fromJson(reader.value("source"));
    if (reader.has("pendingResult"))
        state.pendingResult = PendingResult::fromJson(reader.value("pendingResult"));
    state.activeModeKey = reader.requiredString("activeModeKey");
    if (!reader.has("modes"))
        throw DecodingError(DecodingErrorKind::missingKey, QStringLiteral("modes"), QStringLiteral("is missing"));
    // An empty array is a valid list, but a missing key is not. One bad mode fails the whole
    // state; it is not skipped.
    const QJsonArray modeArray = json::toArray(reader.value("modes"), QStringLiteral("modes"));
    for (const QJsonValue &mode : modeArray)
        state.modes.append(PortalMode::fromJson(mode));
    state.failureReason = reader.optionalString("failureReason");
    return state;
}

} // namespace sonavra
