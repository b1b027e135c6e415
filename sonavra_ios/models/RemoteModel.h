#pragma once

#include "models/Model.h"

#include <QByteArray>
#include <QJsonValue>

namespace sonavra {

// One entry of the maker's list of cloud language models.
struct RemoteModel
{
    QString id;
    QString name;
    std::optional<QString> description;
    std::optional<ModelType> type;
    std::optional<EngineType> engine;
    std::optional<QString> language;
    std::optional<bool> translation;
    std::optional<QString> provider; // a built-in provider id
    std::optional<QString> format;   // "openai", "anthropic", "gemini", "grok" or another provider id
    std::optional<QString> completionPath;
    std::optional<QMap<QString, QString>> queryParams;
    std::optional<int> maxTokens;
    std::optional<int> speed;
    std::optional<int> accuracy;
    std::optional<bool> isNew;
    std::optional<bool> experimental;
    std::optional<bool> homiesOnly;
    std::optional<bool> legacy;
    std::optional<bool> deprecated;

    bool operator==(const RemoteModel &) const = default;

    static RemoteModel fromJson(const QJsonValue &json); // throws DecodingError
    Model makeModel() const;
};

// The list's response body {"models": [...]}.
struct RemoteModelsResponse
{
    QList<RemoteModel> models;

    // Throws DecodingError: one bad entry makes the whole response unreadable.
    static RemoteModelsResponse fromJson(const QJsonValue &json);
    static RemoteModelsResponse decode(const QByteArray &body);
    QList<Model> makeModels() const;
};

} // namespace sonavra
