/*
 * Reads and writes an organization and its policy as JSON, and keeps the policy in the Vault as a
 * single document. Storing encodes the whole record and replaces the previous entry; loading
 * fetches that entry and passes it to the same fromJson used for any other source. Optional parts
 * are omitted when absent, while switches and retention are always written.
 */
#include "foundation/records/Organization.h"

#include "foundation/Vault.h"
#include "foundation/records/Json.h"

namespace sonavra {

QJsonObject Organization::toJson() const
{
    QJsonObject o{{QStringLiteral("id"), id}, {QStringLiteral("name"), name}, {QStringLiteral("slug"), slug}};
    // Leaving the key out, instead of writing an empty string, lets the decoder tell "no logo"
    // from an empty one.
    if (logo)
        o.insert(QStringLiteral("logo"), *logo);
    return o;
}

Organization Organization::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    // The values fill the struct by position, so they must follow the order in which its members
    // are declared. Braces also fix the reading order: id, name, slug, then logo.
    return {o.requiredString(QStringLiteral("id")), o.requiredString(QStringLiteral("name")),
            o.requiredString(QStringLiteral("slug")), o.optionalString(QStringLiteral("logo"))};
}

std::optional<double> OrganizationVaultData::retentionLimit() const
{
    // Zero and negative durations both mean no limit: 86400 returns 86400 seconds, 0 and -1 return
    // nothing. Callers that use this need not know the convention.
    if (recordingRetentionDuration > 0)
        return recordingRetentionDuration;
    return std::nullopt;
}

QJsonObject OrganizationVaultData::toJson() const
{
    QJsonObject o{{QStringLiteral("enableCloudModels"), cloudModelsEnabled},
                  {QStringLiteral("enableSyncStats"), syncStatsEnabled},
                  {QStringLiteral("enableSpeakerSeparation"), speakerSeparationEnabled},
                  {QStringLiteral("recordingRetentionDuration"),
                   json::doubleValue(recordingRetentionDuration, QStringLiteral("recordingRetentionDuration"))}};
    if (organization)
        o.insert(QStringLiteral("organization"), organization->toJson());
    if (models)
        o.insert(QStringLiteral("models"), *models);
    return o;
}

OrganizationVaultData OrganizationVaultData::fromJson(const QJsonValue &value, const ModelCheck &decodeModel)
{
    const auto o = json::ObjectReader::of(value);
    OrganizationVaultData d;
    if (o.has(QStringLiteral("organization")))
        d.organization = json::nested(QStringLiteral("organization"),
                                      [&] { return Organization::fromJson(o.value(QStringLiteral("organization"))); });
    // These fallbacks repeat the member initialisers in the struct, so an empty JSON object
    // decodes to the same policy as a default-constructed one. Change both places together.
    d.cloudModelsEnabled = o.boolean(QStringLiteral("enableCloudModels"), true);
    d.syncStatsEnabled = o.boolean(QStringLiteral("enableSyncStats"), false);
    d.speakerSeparationEnabled = o.boolean(QStringLiteral("enableSpeakerSeparation"), true);
    d.recordingRetentionDuration = o.number(QStringLiteral("recordingRetentionDuration"), 0);
    if (const auto array = o.optionalArray(QStringLiteral("models"))) {
        // Run only for its checks; the decoded list is discarded. Any element that is not an
        // object, or that decodeModel rejects by throwing, stops the decode before models is
        // assigned.
        json::decodeArray<QJsonObject>(*array, QStringLiteral("models"), [&](const QJsonValue &element) {
            const QJsonObject model = json::toObject(element, {});
            // Calling an empty std::function throws std::bad_function_call, so the check is
            // skipped when the caller supplied none.
            if (decodeModel)
                decodeModel(model);
            return model;
        });
        // The array is kept as received, so model keys this code knows nothing about survive a
        // later store().
        d.models = *array;
    }
    return d;
}

std::optional<OrganizationVaultData> OrganizationVaultData::stored(const ModelCheck &decodeModel)
{
    // An absent entry returns none, which differs from an entry that exists but fails to decode:
    // that one throws out of fromJson.
    const auto value = Vault::get(VaultKey::organization);
    if (!value)
        return std::nullopt;
    return fromJson(*value, decodeModel);
}

void OrganizationVaultData::store() const
{
    Vault::set(VaultKey::organization, toJson());
}

void OrganizationVaultData::removeStored()
{
    Vault::remove(VaultKey::organization);
}

} // namespace sonavra
