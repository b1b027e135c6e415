/*
 * Reads the model's JSON description into a ModelManifest and checks that its values can be used.
 * The two steps are separate: decode stops with a DecodingError at the first absent key but
 * accepts short lists and zero sizes, while validate refuses those with modelInvalid. Model::load
 * therefore calls validate straight after decoding, before list entries are taken by index.
 */
#include "transcription/encoder-decoder/ModelManifest.h"

#include "foundation/records/Json.h"
#include "transcription/encoder-decoder/CohereTranscriberError.h"

namespace sonavra::cohere {

namespace {

// An empty array is accepted here; minimum lengths are left to validate. The path of an element
// includes its index, so an error can point at the entry that is not a string.
QStringList strings(const json::ObjectReader &reader, const QString &key)
{
    if (!reader.has(key))
        throw DecodingError(DecodingErrorKind::missingKey, reader.pathOf(key), QString());
    const QJsonArray array = json::toArray(reader.value(key), reader.pathOf(key));
    QStringList out;
    for (qsizetype i = 0; i < array.size(); ++i)
        out.append(json::toString(array.at(i), json::elementPath(reader.pathOf(key), i)));
    return out;
}

// The nested reader is given its full path, so errors about keys inside it name the place from the
// top of the document.
json::ObjectReader object(const json::ObjectReader &parent, const QString &key)
{
    if (!parent.has(key))
        throw DecodingError(DecodingErrorKind::missingKey, parent.pathOf(key), QString());
    return json::ObjectReader::of(parent.value(key), parent.pathOf(key));
}

// The feature extractor and the speech encoder are described alike, so both are read through this
// one function.
FeatureExtractorMetadata stage(const json::ObjectReader &parent, const QString &key)
{
    const auto reader = object(parent, key);
    return {reader.requiredString(QStringLiteral("package")), strings(reader, QStringLiteral("inputs")),
            strings(reader, QStringLiteral("outputs"))};
}

} // namespace

ModelManifest ModelManifest::decode(const QJsonValue &value)
{
    const auto r = json::ObjectReader::of(value);
    ModelManifest m;
    m.sampleRate = r.requiredInt64(QStringLiteral("sample_rate"));
    m.precision = r.requiredString(QStringLiteral("precision"));
    m.preemphasisCoefficient = r.requiredFloat(QStringLiteral("preemph"));
    m.audioWindowSampleCount = r.requiredInt64(QStringLiteral("max_audio_samples"));
    m.audioBoundarySearchSampleCount = r.requiredInt64(QStringLiteral("overlap_samples"));
    m.maximumEncoderFrameCount = r.requiredInt64(QStringLiteral("max_encoder_frames"));
    m.decoderCacheLength = r.requiredInt64(QStringLiteral("decoder_max_len"));
    m.defaultTokenLimit = r.requiredInt64(QStringLiteral("default_max_new_tokens"));
    m.endTokenID = r.requiredInt64(QStringLiteral("eos_token_id"));
    m.paddingTokenID = r.requiredInt64(QStringLiteral("pad_token_id"));
    // The length of this list is later compared with the width of the decoder's logits output.
    m.tokensByID = strings(r, QStringLiteral("id_to_token"));
    m.featureExtractor = stage(r, QStringLiteral("frontend"));
    m.speechEncoder = stage(r, QStringLiteral("encoder"));

    // The two outputs have keys of their own and are not a list, so telling keys from values does
    // not depend on an order.
    const auto p = object(r, QStringLiteral("cross_kv_projector"));
    m.crossAttentionProjector = {p.requiredString(QStringLiteral("package")), strings(p, QStringLiteral("inputs")),
                                 p.requiredString(QStringLiteral("cross_k_output")),
                                 p.requiredString(QStringLiteral("cross_v_output"))};

    const auto d = object(r, QStringLiteral("decoder_cached"));
    auto &t = m.tokenDecoder;
    t.packageName = d.requiredString(QStringLiteral("package"));
    // Order matters: checkDecoder takes position 2 as a single int32, 3 and 4 as the caches, and 6
    // as the input sized by the encoder frame limit.
    t.inputs = strings(d, QStringLiteral("inputs"));
    t.logitsOutput = d.requiredString(QStringLiteral("logits_output"));
    t.keyCacheOutput = d.requiredString(QStringLiteral("cache_k_output"));
    t.valueCacheOutput = d.requiredString(QStringLiteral("cache_v_output"));
    t.layerCount = d.requiredInt64(QStringLiteral("num_layers"));
    t.attentionHeadCount = d.requiredInt64(QStringLiteral("num_heads"));
    t.attentionHeadSize = d.requiredInt64(QStringLiteral("head_dim"));
    return m;
}

void ModelManifest::validate() const
{
    auto fail = [](const QString &why) { throw CohereTranscriberError(CohereTranscriberError::modelInvalid, why); };
    // transcribeChunk reads positions 0 and 1 of the inputs and outputs of this stage and the
    // next.
    if (featureExtractor.inputs.size() < 2 || featureExtractor.outputs.size() < 2)
        fail(QStringLiteral("the manifest lists fewer than two feature extractor inputs or outputs"));
    if (speechEncoder.inputs.size() < 2 || speechEncoder.outputs.size() < 2)
        fail(QStringLiteral("the manifest lists fewer than two speech encoder inputs or outputs"));
    if (crossAttentionProjector.inputs.isEmpty())
        fail(QStringLiteral("the manifest lists no cross-attention projector input"));
    // checkDecoder reads positions 0 to 6; further entries are not looked at there.
    if (tokenDecoder.inputs.size() < 7)
        fail(QStringLiteral("the manifest lists fewer than seven decoder inputs"));
    // Segment times are divided by the sample rate, a window of zero would give no chunks, and the
    // encoder frame count is clamped between 1 and its maximum, which needs a maximum of at least
    // 1. The boundary search length is not listed because chunkBoundaries raises it to 1.
    if (sampleRate <= 0 || audioWindowSampleCount <= 0 || maximumEncoderFrameCount <= 0 || decoderCacheLength <= 0
        || tokenDecoder.layerCount <= 0 || tokenDecoder.attentionHeadCount <= 0 || tokenDecoder.attentionHeadSize <= 0)
        fail(QStringLiteral("the manifest gives a size of zero or less"));
    if (tokensByID.isEmpty())
        fail(QStringLiteral("the manifest's vocabulary is empty"));
}

} // namespace sonavra::cohere
