/*
 * Turns the JSON body of a model list into Model values in two stages. Decoding reads the entries
 * strictly and throws on a bad value, but leaves an absent optional field empty. The conversion to
 * Model then fills those gaps with defaults and resolves the provider ids, so a RemoteModel still
 * tells a stated value from an omitted one.
 */
#include "models/RemoteModel.h"

#include "foundation/records/Json.h"
#include "foundation/records/JsonFile.h"

#include <limits>

namespace sonavra {

namespace {

// Absent and unknown are kept apart: no text gives nullopt, while text outside the name table
// throws with the field's path. Matching is case-sensitive, so "engine": "GGML" is an error and
// does not become the default engine.
template <typename E>
std::optional<E> optionalEnum(const json::ObjectReader &reader, const QString &key,
                              std::optional<E> (*fromRaw)(const QString &))
{
    const auto raw = reader.optionalString(key);
    if (!raw)
        return std::nullopt;
    const auto value = fromRaw(*raw);
    if (!value)
        throw DecodingError(DecodingErrorKind::invalidValue, reader.pathOf(key),
                            QStringLiteral("unknown value \"") + *raw + QStringLiteral("\""));
    return value;
}

std::optional<bool> optionalBool(const json::ObjectReader &reader, const QString &key)
{
    if (!reader.has(key))
        return std::nullopt;
    return json::toBool(reader.value(key), reader.pathOf(key));
}

std::optional<int> optionalInt(const json::ObjectReader &reader, const QString &key)
{
    const auto value = reader.optionalInt64(key);
    if (!value)
        return std::nullopt;
    // The range is checked while the value is still 64 bits wide: 3000000000 is above the int
    // maximum of 2147483647, so it throws here and never reaches the narrowing cast.
    if (*value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        throw DecodingError(DecodingErrorKind::invalidValue, reader.pathOf(key), QStringLiteral("out of range"));
    return int(*value);
}

} // namespace

RemoteModel RemoteModel::fromJson(const QJsonValue &json)
{
    const auto reader = json::ObjectReader::of(json);
    RemoteModel r;
    r.id = reader.requiredString(QStringLiteral("id"));
    r.name = reader.requiredString(QStringLiteral("name"));
    r.description = reader.optionalString(QStringLiteral("description"));
    r.type = optionalEnum<ModelType>(reader, QStringLiteral("type"), &modelTypeFromRaw);
    r.engine = optionalEnum<EngineType>(reader, QStringLiteral("engine"), &engineTypeFromRaw);
    r.language = reader.optionalString(QStringLiteral("language"));
    r.translation = optionalBool(reader, QStringLiteral("translation"));
    r.provider = reader.optionalString(QStringLiteral("provider"));
    // Kept as plain text, unlike type and engine, so an unfamiliar format does not reject the
    // entry; makeModel handles it.
    r.format = reader.optionalString(QStringLiteral("format"));
    r.completionPath = reader.optionalString(QStringLiteral("completionPath"));
    if (const auto params = reader.optionalObject(QStringLiteral("queryParams"))) {
        QMap<QString, QString> map;
        const QString path = reader.pathOf(QStringLiteral("queryParams"));
        // Each value is converted with its own joined path, so a decoding error can point at the
        // single parameter. An empty object still sets queryParams, to an empty map.
        for (auto it = params->constBegin(); it != params->constEnd(); ++it)
            map.insert(it.key(), json::toString(it.value(), json::joinPath(path, it.key())));
        r.queryParams = map;
    }
    r.maxTokens = optionalInt(reader, QStringLiteral("maxTokens"));
    r.speed = optionalInt(reader, QStringLiteral("speed"));
    r.accuracy = optionalInt(reader, QStringLiteral("accuracy"));
    r.isNew = optionalBool(reader, QStringLiteral("isNew"));
    r.experimental = optionalBool(reader, QStringLiteral("experimental"));
    r.homiesOnly = optionalBool(reader, QStringLiteral("homiesOnly"));
    r.legacy = optionalBool(reader, QStringLiteral("legacy"));
    r.deprecated = optionalBool(reader, QStringLiteral("deprecated"));
    return r;
}

Model RemoteModel::makeModel() const
{
    // Two fallbacks apply: an absent provider is looked up as "sonavra", and an id that the lookup
    // does not know ends at providers::maker().
    const IntelligenceProvider serving =
        IntelligenceProvider::lookup(provider.value_or(QStringLiteral("sonavra"))).value_or(providers::maker());
    // Who serves the model and whose request format it uses are separate. With no provider and the
    // format "anthropic", serving comes from the "sonavra" lookup while vendor is the built-in
    // "anthropic" entry. An absent format, or text other than the four below, leaves vendor equal
    // to serving.
    IntelligenceProvider vendor = serving;
    const QString f = format.value_or(QString());
    if (f == QLatin1String("gemini"))
        vendor = providers::gemini();
    else if (f == QLatin1String("grok"))
        vendor = providers::grok();
    else if (f == QLatin1String("anthropic"))
        vendor = providers::builtIn(QStringLiteral("anthropic"));
    else if (f == QLatin1String("openai"))
        vendor = providers::builtIn(QStringLiteral("openai"));

    Model m;
    m.id = id;
    m.name = name;
    m.description = description;
    m.completionPath = completionPath;
    m.queryParams = queryParams;
    // An entry with only an id and a name becomes a cloud language model for "all" languages, with
    // 4096 tokens and 8 for speed and accuracy. Only absent fields are replaced: a stated 0 or
    // false is kept.
    m.type = type.value_or(ModelType::language);
    m.engine = engine.value_or(EngineType::cloud);
    m.language = language.value_or(QStringLiteral("all"));
    m.translation = translation.value_or(false);
    m.maxTokens = maxTokens.value_or(4096);
    m.speed = speed.value_or(8);
    m.accuracy = accuracy.value_or(8);
    m.experimental = experimental.value_or(false);
    m.homiesOnly = homiesOnly.value_or(false);
    m.legacy = legacy.value_or(false);
    m.deprecated = deprecated.value_or(false);
    m.isNew = isNew.value_or(false);
    m.provider = serving;
    m.format = vendor;
    m.size = QString();
    return m;
}

RemoteModelsResponse RemoteModelsResponse::fromJson(const QJsonValue &json)
{
    const auto reader = json::ObjectReader::of(json);
    const QString key = QStringLiteral("models");
    const auto array = reader.optionalArray(key);
    // A body without the key is an error, while an empty array is a valid empty list, so callers
    // can tell the two apart.
    if (!array)
        throw DecodingError(DecodingErrorKind::missingKey, reader.pathOf(key), QStringLiteral("missing"));
    RemoteModelsResponse response;
    response.models = json::decodeArray<RemoteModel>(*array, reader.pathOf(key),
                                                     [](const QJsonValue &v) { return RemoteModel::fromJson(v); });
    return response;
}

RemoteModelsResponse RemoteModelsResponse::decode(const QByteArray &body)
{
    return fromJson(json::parse(body));
}

// Keeps the order of the response and drops nothing: duplicates and deprecated or legacy entries
// come through too.
QList<Model> RemoteModelsResponse::makeModels() const
{
    QList<Model> list;
    list.reserve(models.size());
    for (const RemoteModel &r : models)
        list.append(r.makeModel());
    return list;
}

} // namespace sonavra
