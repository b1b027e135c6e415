/*
 * Converts prompt examples to and from JSON, reads a local model's prompt template, and hashes
 * both. An example travels as an object with three required keys, whereas a template is a bare
 * JSON string.
 */
#include "foundation/records/Prompt.h"

#include "foundation/records/Json.h"

#include <QHashFunctions>

namespace sonavra {

QJsonObject PromptExample::toJson() const
{
    return {{QStringLiteral("id"), json::uuidString(id)},
            {QStringLiteral("input"), input},
            {QStringLiteral("output"), output}};
}

PromptExample PromptExample::fromJson(const QJsonValue &value)
{
    const auto object = json::ObjectReader::of(value);
    // Filled by position, so the order must match the struct's members; input and output are both
    // strings, and swapping them would still compile.
    return {object.requiredUuid(QStringLiteral("id")), object.requiredString(QStringLiteral("input")),
            object.requiredString(QStringLiteral("output"))};
}

LocalModelPromptTemplate LocalModelPromptTemplate::fromJson(const QJsonValue &value)
{
    return {json::toString(value, {})};
}

size_t qHash(const PromptExample &example, size_t seed) noexcept
{
    // The seed runs through all three fields in order, so swapping input and output generally
    // changes the hash.
    return qHashMulti(seed, example.id, example.input, example.output);
}

size_t qHash(const LocalModelPromptTemplate &value, size_t seed) noexcept
{
    return qHashMulti(seed, value.rawValue);
}

} // namespace sonavra
