#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

#include <functional>
#include <optional>

namespace sonavra {

struct Organization
{
    QString id;
    QString name;
    QString slug;
    std::optional<QString> logo; // absent when the organization has none

    bool operator==(const Organization &) const = default;

    QJsonObject toJson() const; // "logo" only when present
    static Organization fromJson(const QJsonValue &json);
};

// The policy an organization's administrator sets for the app, kept as JSON in the Vault.
struct OrganizationVaultData
{
    std::optional<Organization> organization;
    bool cloudModelsEnabled = true;        // "enableCloudModels"
    bool syncStatsEnabled = false;         // "enableSyncStats"
    bool speakerSeparationEnabled = true;  // "enableSpeakerSeparation"
    double recordingRetentionDuration = 0; // s; 0 or less sets no limit
    // The organization's model configurations, as stored; the model catalogue decodes them
    // into its ModelConfiguration records.
    std::optional<QJsonArray> models;

    bool operator==(const OrganizationVaultData &) const = default;

    // Positive retention, or none when the organization sets no limit.
    std::optional<double> retentionLimit() const; // s

    // "organization" and "models" only when present; the three switches and the retention
    // always.
    QJsonObject toJson() const;
    // Every key optional; a present key of the wrong type fails the whole record. Each
    // element of "models" must be an object; `decodeModel`, when given, is run on each so that
    // a configuration the catalogue cannot read fails the record too.
    using ModelCheck = std::function<void(const QJsonObject &)>;
    static OrganizationVaultData fromJson(const QJsonValue &json, const ModelCheck &decodeModel = {});

    // The policy last stored in the Vault (under "organization"); none when nothing is stored.
    // Throws VaultError when the keychain cannot be read and DecodingError when the stored
    // document is not a policy; readers then carry on as if there were none.
    static std::optional<OrganizationVaultData> stored(const ModelCheck &decodeModel = {});
    // Replaces the stored policy; throws VaultError.
    void store() const;
    // Forgets the stored policy; nothing stored is not an error. Throws VaultError.
    static void removeStored();
};

} // namespace sonavra
