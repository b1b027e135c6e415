#pragma once

#include "models/Model.h"

#include <QJsonObject>
#include <QJsonValue>

#include <optional>

namespace sonavra {

// The saved form of a language model of the user's own provider account, and of each model an
// organization configures.
struct ModelConfiguration
{
    QString id; // also the base name of the configuration's file
    QString name;
    std::optional<QString> providerName; // as the user typed it
    QString providerID;                  // a built-in provider id, or any other text
    QString modelID;                     // the provider's identifier of the model
    QString APIKey;                      // a credential: the storing service keeps it in the Vault
    bool APIKeyEncrypted = false;        // carried and written back unchanged
    ModelType type = ModelType::language;
    std::optional<QString> hostScheme;
    std::optional<QString> hostURL;
    std::optional<int> hostPort;
    std::optional<QString> completionPath;
    std::optional<QMap<QString, QString>> queryParams;
    std::optional<ModelFormat> format;

    bool operator==(const ModelConfiguration &) const = default;

    // Required keys always, optional ones only when present.
    QJsonObject toJson() const;
    // Throws DecodingError; a missing "id" becomes a fresh upper-case UUID.
    static ModelConfiguration fromJson(const QJsonValue &json);

    // The model this configuration stands for; none unless its type is language.
    std::optional<Model> makeModel(bool organization) const;
};

} // namespace sonavra
