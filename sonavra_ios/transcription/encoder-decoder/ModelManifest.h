#pragma once

#include "platform/ml/MLModel.h"

#include <QJsonValue>
#include <QString>
#include <QStringList>

namespace sonavra::cohere {

struct FeatureExtractorMetadata
{
    QString packageName;
    QStringList inputs;  // audio, audio length
    QStringList outputs; // features, feature length
};
using SpeechEncoderMetadata = FeatureExtractorMetadata; // features, length -> hidden states, frames

struct CrossAttentionProjectorMetadata
{
    QString packageName;
    QStringList inputs; // hidden states
    QString keysOutput;
    QString valuesOutput;
};

struct TokenDecoderMetadata
{
    QString packageName;
    // keys, values, token, key cache, value cache, position, cross-attention mask
    QStringList inputs;
    QString logitsOutput;
    QString keyCacheOutput;
    QString valueCacheOutput;
    qint64 layerCount = 0;
    qint64 attentionHeadCount = 0;
    qint64 attentionHeadSize = 0;
};

// The description file of a downloaded model folder. Every key is required.
struct ModelManifest
{
    qint64 sampleRate = 0; // Hz
    QString precision;     // "float16" selects half-precision decoder buffers
    float preemphasisCoefficient = 0;
    qint64 audioWindowSampleCount = 0;         // samples
    qint64 audioBoundarySearchSampleCount = 0; // samples
    qint64 maximumEncoderFrameCount = 0;
    qint64 decoderCacheLength = 0; // positions
    qint64 defaultTokenLimit = 0;
    qint64 endTokenID = 0;
    qint64 paddingTokenID = 0;
    QStringList tokensByID;
    FeatureExtractorMetadata featureExtractor;
    SpeechEncoderMetadata speechEncoder;
    CrossAttentionProjectorMetadata crossAttentionProjector;
    TokenDecoderMetadata tokenDecoder;

    // Throws DecodingError naming the key.
    static ModelManifest decode(const QJsonValue &value);

    ml::DataType decoderDataType() const
    {
        return precision == QLatin1String("float16") ? ml::DataType::float16 : ml::DataType::float32;
    }
    // Throws CohereTranscriberError(modelInvalid) for values no model can have: name lists
    // shorter than the positions the stages read, sizes that are zero or negative.
    void validate() const;
};

} // namespace sonavra::cohere
