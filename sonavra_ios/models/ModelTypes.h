#pragma once

#include <QString>

#include <optional>

namespace sonavra {

// Kind of model. Text form (JSON, hashing) is the case name.
enum class ModelType { voice, language, vad, segmentation, embedding };

// What runs a voice model.
enum class EngineType {
    cloud,  // a cloud service, no files on the device
    ggml,   // whisper.cpp, one GGML file
    sdk,    // the speech SDK layer, a folder inside its repository folder
    cohere, // the app's own encoder-decoder model, an unpacked folder plus compiled models
};

// Request format of a custom language model.
enum class ModelFormat { openai, anthropic, gemini, grok };

QString rawValue(ModelType type);
QString rawValue(EngineType engine);
QString rawValue(ModelFormat format);
// Exact, case-sensitive; none for any other text.
std::optional<ModelType> modelTypeFromRaw(const QString &raw);
std::optional<EngineType> engineTypeFromRaw(const QString &raw);
std::optional<ModelFormat> modelFormatFromRaw(const QString &raw);

size_t qHash(ModelType type, size_t seed = 0) noexcept;
size_t qHash(EngineType engine, size_t seed = 0) noexcept;

// One entry of a model list fetched from a provider for the custom model screen.
struct ModelID
{
    QString id;
    QString name;
    ModelType type = ModelType::language;

    bool operator==(const ModelID &) const = default;
};

} // namespace sonavra
