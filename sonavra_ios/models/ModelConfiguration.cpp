/*
 * Converts a saved language-model configuration to JSON and back, and builds from it the Model
 * that the program lists. Reading throws on an unknown enum name or a port out of range and names
 * the path of the bad value, while optional fields that are absent stay unset. Writing leaves
 * unset fields out again. Defaults such as the completion path are filled in only when the Model
 * is built, so they do not leak into the saved form.
 */
#include "models/ModelConfiguration.h"

#include "foundation/records/Json.h"

#include <QUuid>

namespace sonavra {

namespace {

// The switch has no default label, so a compiler can warn when a new format is not handled. The
// return after it covers a value outside the named ones, such as one cast from an integer.
IntelligenceProvider formatRecord(ModelFormat format)
{
    switch (format) {
    case ModelFormat::openai:
        return providers::builtIn(QStringLiteral("openai"));
    case ModelFormat::anthropic:
        return providers::builtIn(QStringLiteral("anthropic"));
    case ModelFormat::gemini:
        return providers::gemini();
    case ModelFormat::grok:
        return providers::grok();
    }
    return providers::builtIn(QStringLiteral("openai"));
}

// fromRaw decides which names are known; its empty result becomes an error that carries both the
// key's path and the rejected text.
template <typename E>
E enumValue(const json::ObjectReader &reader, const QString &key, std::optional<E> (*fromRaw)(const QString &))
{
    const QString raw = reader.requiredString(key);
    const auto value = fromRaw(raw);
    if (!value)
        throw DecodingError(DecodingErrorKind::invalidValue, reader.pathOf(key),
                            QStringLiteral("unknown value \"") + raw + QStringLiteral("\""));
    return *value;
}

// An absent key gives nullopt, but an object without entries gives an empty map. Each value is
// converted with its own joined path, so an error points at the entry and not just at the object.
std::optional<QMap<QString, QString>> stringMap(const json::ObjectReader &reader, const QString &key)
{
    const auto object = reader.optionalObject(key);
    if (!object)
        return std::nullopt;
    QMap<QString, QString> map;
    const QString path = reader.pathOf(key);
    for (auto it = object->constBegin(); it != object->constEnd(); ++it)
        map.insert(it.key(), json::toString(it.value(), json::joinPath(path, it.key())));
    return map;
}

} // namespace

QJsonObject ModelConfiguration::toJson() const
{
    QJsonObject o{
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("providerID"), providerID},
        {QStringLiteral("modelID"), modelID},
        {QStringLiteral("APIKey"), APIKey},
        {QStringLiteral("APIKeyEncrypted"), APIKeyEncrypted},
        {QStringLiteral("type"), rawValue(type)},
    };
    if (providerName)
        o.insert(QStringLiteral("providerName"), *providerName);
    if (hostScheme)
        o.insert(QStringLiteral("hostScheme"), *hostScheme);
    if (hostURL)
        o.insert(QStringLiteral("hostURL"), *hostURL);
    if (hostPort)
        o.insert(QStringLiteral("hostPort"), *hostPort);
    if (completionPath)
        o.insert(QStringLiteral("completionPath"), *completionPath);
    // A map that is set but empty is still written, as {}, because the defaulted operator== tells
    // it apart from an unset one.
    if (queryParams) {
        QJsonObject params;
        for (auto it = queryParams->cbegin(); it != queryParams->cend(); ++it)
            params.insert(it.key(), it.value());
        o.insert(QStringLiteral("queryParams"), params);
    }
    if (format)
        o.insert(QStringLiteral("format"), rawValue(*format));
    return o;
}

ModelConfiguration ModelConfiguration::fromJson(const QJsonValue &json)
{
    const auto reader = json::ObjectReader::of(json);
    ModelConfiguration c;
    // Decoding the same record without an id twice gives two different ids, so the result must be
    // saved for the identity to last.
    c.id = reader.has(QStringLiteral("id")) ? reader.requiredString(QStringLiteral("id"))
                                            : json::uuidString(QUuid::createUuid());
    c.name = reader.requiredString(QStringLiteral("name"));
    c.providerName = reader.optionalString(QStringLiteral("providerName"));
    c.providerID = reader.requiredString(QStringLiteral("providerID"));
    c.modelID = reader.requiredString(QStringLiteral("modelID"));
    c.APIKey = reader.requiredString(QStringLiteral("APIKey"));
    c.APIKeyEncrypted = reader.boolean(QStringLiteral("APIKeyEncrypted"), false);
    c.type = enumValue<ModelType>(reader, QStringLiteral("type"), &modelTypeFromRaw);
    c.hostScheme = reader.optionalString(QStringLiteral("hostScheme"));
    c.hostURL = reader.optionalString(QStringLiteral("hostURL"));
    // The range is tested on the 64-bit value before it is narrowed: 4294967376 is rejected here,
    // where a plain conversion to int would typically turn it into 80. Both 0 and 65535 pass.
    if (const auto port = reader.optionalInt64(QStringLiteral("hostPort"))) {
        if (*port < 0 || *port > 65535)
            throw DecodingError(DecodingErrorKind::invalidValue, reader.pathOf(QStringLiteral("hostPort")),
                                QStringLiteral("not a port number"));
        c.hostPort = int(*port);
    }
    c.completionPath = reader.optionalString(QStringLiteral("completionPath"));
    c.queryParams = stringMap(reader, QStringLiteral("queryParams"));
    if (reader.has(QStringLiteral("format")))
        c.format = enumValue<ModelFormat>(reader, QStringLiteral("format"), &modelFormatFromRaw);
    return c;
}

// An unknown providerID falls back to the custom provider. The format is chosen apart from it: an
// explicit format wins, then a path ending in "/messages", then the provider itself. With an
// unknown providerID, no format and the path "/v1/messages", the model gets the custom provider
// with the anthropic format.
std::optional<Model> ModelConfiguration::makeModel(bool organization) const
{
    if (type != ModelType::language)
        return std::nullopt;
    const IntelligenceProvider provider = IntelligenceProvider::lookup(providerID).value_or(providers::custom());
    IntelligenceProvider formatProvider = provider;
    if (format)
        formatProvider = formatRecord(*format);
    else if (completionPath && completionPath->endsWith(QLatin1String("/messages")))
        formatProvider = formatRecord(ModelFormat::anthropic);
    const bool anthropic = provider == formatRecord(ModelFormat::anthropic);

    Model m;
    m.id = id;
    m.name = name;
    m.description = providerName;
    m.type = ModelType::language;
    m.engine = EngineType::cloud;
    m.language = QStringLiteral("all");
    m.translation = false;
    m.maxTokens = 4096;
    m.speed = 10;
    m.accuracy = 10;
    m.size = QString();
    m.hostScheme = hostScheme;
    m.hostURL = hostURL;
    m.hostPort = hostPort;
    m.modelID = modelID;
    m.APIKey = APIKey;
    m.queryParams = queryParams;
    m.provider = provider;
    m.format = formatProvider;
    // A configured path is used as it stands; the default depends on the provider that providerID
    // resolved to.
    m.completionPath = completionPath.value_or(anthropic ? QStringLiteral("/v1/messages")
                                                         : QStringLiteral("/v1/chat/completions"));
    m.belongsToOrganization = organization;
    return m;
}

} // namespace sonavra
