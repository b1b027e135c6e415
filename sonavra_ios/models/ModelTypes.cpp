/*
 * Converts the model enums to and from their text, and hashes two of them by that text. Writing
 * indexes a name table by the enum's number, and reading searches the same table, so both
 * directions share one spelling.
 */
#include "models/ModelTypes.h"

#include <QHashFunctions>

#include <array>

namespace sonavra {

namespace {

template <typename E, size_t N>
std::optional<E> fromRaw(const std::array<const char *, N> &names, const QString &raw)
{
    for (size_t i = 0; i < N; ++i)
        if (raw == QLatin1String(names[i]))
            return E(i);
    return std::nullopt;
}

// The order must match the enum declarations: EngineType::sdk has the number 2, so engineNames[2]
// must be "sdk". A case inserted in only one of the two places shifts the names after it.
constexpr std::array<const char *, 5> modelTypeNames{"voice", "language", "vad", "segmentation", "embedding"};
constexpr std::array<const char *, 4> engineNames{"cloud", "ggml", "sdk", "cohere"};
constexpr std::array<const char *, 4> formatNames{"openai", "anthropic", "gemini", "grok"};

} // namespace

QString rawValue(ModelType type)
{
    return QLatin1String(modelTypeNames[size_t(type)]);
}
QString rawValue(EngineType engine)
{
    return QLatin1String(engineNames[size_t(engine)]);
}
QString rawValue(ModelFormat format)
{
    return QLatin1String(formatNames[size_t(format)]);
}

std::optional<ModelType> modelTypeFromRaw(const QString &raw)
{
    return fromRaw<ModelType>(modelTypeNames, raw);
}
std::optional<EngineType> engineTypeFromRaw(const QString &raw)
{
    return fromRaw<EngineType>(engineNames, raw);
}
std::optional<ModelFormat> modelFormatFromRaw(const QString &raw)
{
    return fromRaw<ModelFormat>(formatNames, raw);
}

size_t qHash(ModelType type, size_t seed) noexcept
{
    return ::qHash(rawValue(type), seed);
}
size_t qHash(EngineType engine, size_t seed) noexcept
{
    return ::qHash(rawValue(engine), seed);
}

} // namespace sonavra
