#pragma once

#include "platform/ml/MLModel.h"
#include "transcription/encoder-decoder/ModelManifest.h"
#include "transcription/encoder-decoder/TokenDecoder.h"
#include "transcription/encoder-decoder/Tokenizer.h"

#include <QString>

#include <memory>

namespace sonavra::cohere {

// Which processors each stage may use.
struct CohereComputePlan
{
    ml::ComputeUnits featureExtractor = ml::ComputeUnits::cpuAndNeuralEngine;
    ml::ComputeUnits speechEncoder = ml::ComputeUnits::cpuAndNeuralEngine;
    ml::ComputeUnits crossAttentionProjector = ml::ComputeUnits::cpuAndNeuralEngine;
    ml::ComputeUnits tokenDecoder = ml::ComputeUnits::cpuAndNeuralEngine;

    bool operator==(const CohereComputePlan &) const = default;

    static CohereComputePlan standard() { return {}; }
    static CohereComputePlan cpuOnly()
    {
        using enum ml::ComputeUnits;
        return {ml::ComputeUnits::cpuOnly, ml::ComputeUnits::cpuOnly, ml::ComputeUnits::cpuOnly,
                ml::ComputeUnits::cpuOnly};
    }
};

// The four loaded stages of a model folder with their manifest.
struct Model
{
    ModelManifest manifest;
    ml::MLModel featureExtractor;
    ml::MLModel speechEncoder;
    ml::MLModel crossAttentionProjector;
    std::shared_ptr<TokenDecoder> tokenDecoder;
    Tokenizer tokenizer;

    static constexpr const char *manifestFileName = "coreml_manifest.json";
    static constexpr const char *checksumsFileName = "checksums.json";
    static constexpr const char *compiledSuffix = ".onnx";

    // Reads the manifest and checksums of `modelFolder`, compiles each stage package into
    // `compiledFolder` unless its compiled form is there already (removing compiled forms of
    // other versions), and loads the four stages. Throws CohereTranscriberError, DecodingError
    // or RecordFileError for the description files, ml::MLError for a stage.
    static Model load(const QString &modelFolder, const QString &compiledFolder, const CohereComputePlan &plan);

    // "<stem>_<checksum>.onnx"; throws modelInvalid for a package name that leaves the model
    // folder or a checksum that is not a plain name.
    static QString compiledName(const QString &packageName, const QString &checksum);
};

} // namespace sonavra::cohere
