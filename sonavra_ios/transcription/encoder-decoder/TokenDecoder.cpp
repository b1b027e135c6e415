/*
 * Runs a cached decoder model one token at a time, either to extend a prompt greedily or to score
 * candidate tokens after a prefix. Both entry points check that the prompt fits the cache, open a
 * session on the shared buffers and feed the prompt in order, since a step takes one token and one
 * position. The key and value caches are double-buffered: a step reads one set, has the model
 * write the other, and the roles then swap. Starting a session clears the caches and rewrites the
 * mask, so an earlier session must not be stepped after a new one has begun.
 */
#include "transcription/encoder-decoder/TokenDecoder.h"

#include "transcription/encoder-decoder/CohereTranscriberError.h"

#include <cmath>
#include <limits>

namespace sonavra::cohere {

// One pass over one chunk's keys and values. It refers to the model and buffers of the
// TokenDecoder that made it and must not outlive it.
class TokenDecoder::Session
{
public:
    Session(const ml::MLModel &model, const TokenDecoderMetadata &metadata, DecoderBuffers &buffers,
            const ml::MultiArray &keys, const ml::MultiArray &values)
        : m_model(model), m_buffers(buffers)
    {
        const auto &n = metadata.inputs;
        // Names are matched to arrays by their place in the manifest's list. Entries 3 and 4 must
        // remain the caches, because step() replaces exactly those two.
        m_inputs = {{n.at(0).toStdString(), keys},
                    {n.at(1).toStdString(), values},
                    {n.at(2).toStdString(), buffers.token},
                    {n.at(3).toStdString(), buffers.keyCacheA},
                    {n.at(4).toStdString(), buffers.valueCacheA},
                    {n.at(5).toStdString(), buffers.position},
                    {n.at(6).toStdString(), buffers.crossAttentionMask}};
    }

    const ml::MultiArray &step(int32_t token, int32_t position)
    {
        m_buffers.token.typed<int32_t>()[0] = token;
        m_buffers.position.typed<int32_t>()[0] = position;
        // The cache being read and the output options change together: reading A goes with the
        // options that write B, so the model does not overwrite the state it is reading. Steps
        // one, two and three read A, B and A.
        m_inputs[3].second = m_readsCacheA ? m_buffers.keyCacheA : m_buffers.keyCacheB;
        m_inputs[4].second = m_readsCacheA ? m_buffers.valueCacheA : m_buffers.valueCacheB;
        m_model.predict(m_inputs, m_readsCacheA ? m_buffers.predictionOptionsA : m_buffers.predictionOptionsB);
        m_readsCacheA = !m_readsCacheA;
        // Every step returns the same array, so a caller must take what it needs before the next
        // step overwrites it.
        return m_buffers.logits;
    }

private:
    const ml::MLModel &m_model;
    DecoderBuffers &m_buffers;
    ml::NamedArrays m_inputs;
    bool m_readsCacheA = true;
};

TokenDecoder::TokenDecoder(ml::MLModel model, ModelManifest manifest)
    : m_model(std::move(model)), m_manifest(std::move(manifest))
{}

TokenDecoder::Session TokenDecoder::startSession(const ml::MultiArray &keys, const ml::MultiArray &values,
                                                 int64_t frameCount)
{
    const auto &t = m_manifest.tokenDecoder;
    // Shapes and types depend only on the manifest, so the arrays are made by the first session
    // and kept.
    if (!m_buffers) {
        const ml::DataType d = m_manifest.decoderDataType();
        const std::vector<int64_t> cache{t.layerCount, t.attentionHeadCount, m_manifest.decoderCacheLength,
                                         t.attentionHeadSize};
        auto b = std::make_unique<DecoderBuffers>();
        b->keyCacheA = ml::MultiArray(cache, d);
        b->valueCacheA = ml::MultiArray(cache, d);
        b->keyCacheB = ml::MultiArray(cache, d);
        b->valueCacheB = ml::MultiArray(cache, d);
        b->logits = ml::MultiArray({1, int64_t(m_manifest.tokensByID.size())}, d);
        b->crossAttentionMask = ml::MultiArray({1, 1, 1, m_manifest.maximumEncoderFrameCount}, d);
        b->token = ml::MultiArray({1, 1}, ml::DataType::int32);
        b->position = ml::MultiArray({1}, ml::DataType::int32);
        const std::string logits = t.logitsOutput.toStdString();
        const std::string keyOut = t.keyCacheOutput.toStdString();
        const std::string valueOut = t.valueCacheOutput.toStdString();
        b->predictionOptionsA = {{logits, b->logits}, {keyOut, b->keyCacheB}, {valueOut, b->valueCacheB}};
        b->predictionOptionsB = {{logits, b->logits}, {keyOut, b->keyCacheA}, {valueOut, b->valueCacheA}};
        b->encoderFrameCapacity = m_manifest.maximumEncoderFrameCount;
        m_buffers = std::move(b);
    }
    DecoderBuffers &b = *m_buffers;
    // Only set A needs clearing: a new session reads A first, and that step fills B before the
    // second one reads it.
    b.keyCacheA.zero();
    b.valueCacheA.zero();
    const double negativeInfinity = -std::numeric_limits<double>::infinity();
    // The mask is additive: 0 leaves a frame visible and minus infinity removes it. With 100
    // frames and room for 400, entries 0 to 99 are 0 and 100 to 399 are minus infinity. All
    // entries are rewritten because the previous chunk may have been longer or shorter.
    for (int64_t i = 0; i < b.encoderFrameCapacity; ++i)
        b.crossAttentionMask.setValue(size_t(i), i < frameCount ? 0.0 : negativeInfinity);
    return Session(m_model, t, b, keys, values);
}

namespace {

template <typename Read>
std::pair<int32_t, float> bestOf(size_t count, Read read)
{
    // Needs at least one value, since read(0) happens before any check. The strict comparison
    // below keeps the first of equal maxima.
    size_t best = 0;
    float max = read(0);
    for (size_t i = 1; i < count; ++i) {
        const float x = read(i);
        if (x > max) {
            max = x;
            best = i;
        }
    }
    // The log-probability of the maximum under softmax is -log(sum(exp(x - max))). Subtracting the
    // maximum keeps the exponents of finite logits at or below 0, so exp cannot overflow. Two
    // logits of 2 and 2 give a sum of 2 and a result of about -0.693.
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += std::exp(double(read(i)) - double(max));
    return {int32_t(best), float(-std::log(sum))};
}

} // namespace

void TokenDecoder::requirePromptFits(size_t positions) const
{
    // Steps beyond the cache would address cache rows the model does not have.
    if (int64_t(positions) > m_manifest.decoderCacheLength)
        throw CohereTranscriberError(CohereTranscriberError::modelInvalid,
                                     QStringLiteral("the decoder's cache is shorter than the prompt"));
}

std::pair<int32_t, float> TokenDecoder::bestToken(const ml::MultiArray &logits)
{
    // The count must be non-zero for bestOf() and must fit int32_t, the type in which the index is
    // returned.
    const size_t count = logits.count();
    if (count == 0 || count > size_t(std::numeric_limits<int32_t>::max()))
        throw CohereTranscriberError(CohereTranscriberError::modelInvalid,
                                     QStringLiteral("the decoder's logits have an unusable size"));
    if (logits.dataType() == ml::DataType::float16) {
        const uint16_t *x = logits.typed<uint16_t>();
        return bestOf(count, [x](size_t i) { return ml::halfToFloat(x[i]); });
    }
    const float *x = logits.typed<float>();
    return bestOf(count, [x](size_t i) { return x[i]; });
}

int TokenDecoder::trailingRunLength(const std::vector<int32_t> &tokens, size_t generatedStart)
{
    int run = 0;
    std::optional<int32_t> first, second;
    // The comparison uses i before it is decremented, so the body sees the last index down to
    // generatedStart and never the prompt. For generated ids 5 7 9 9 7 9 the walk accepts five
    // tokens and stops at the 5, the third distinct id.
    for (size_t i = tokens.size(); i-- > generatedStart;) {
        const int32_t id = tokens[i];
        // An empty optional compares unequal to any id, which is how the first two distinct ids
        // get in.
        if (id != first && id != second) {
            if (!first)
                first = id;
            else if (!second)
                second = id;
            else
                break;
        }
        ++run;
    }
    return run;
}

DecodeResult TokenDecoder::decode(const std::vector<int32_t> &promptTokens, const ml::MultiArray &keys,
                                  const ml::MultiArray &values, int64_t frameCount, int maxNewTokens)
{
    if (promptTokens.empty())
        return {};
    // The last prompt token is left out because the loop below feeds it. With a cache of 10, a
    // prompt of 11 tokens passes, but position 10 then ends the loop before anything is generated.
    requirePromptFits(promptTokens.size() - 1);
    Session session = startSession(keys, values, frameCount);
    for (size_t i = 0; i + 1 < promptTokens.size(); ++i)
        session.step(promptTokens[i], int32_t(i));

    DecodeResult result;
    result.tokens = promptTokens;
    if (maxNewTokens < 1)
        return result;
    const size_t generatedStart = promptTokens.size();
    int32_t current = promptTokens.back();
    int n = 0;
    double sum = 0;
    while (true) {
        // The last prompt token keeps its own place: after a nine-token prompt the first pass uses
        // position 8 and the next one 9.
        const int64_t position = int64_t(promptTokens.size()) - 1 + n;
        if (position >= m_manifest.decoderCacheLength)
            break;
        const auto [token, logProbability] = bestToken(session.step(current, int32_t(position)));
        result.tokens.push_back(token);
        sum += logProbability;
        current = token;
        // The end token stays in the result and is counted as generated.
        if (token == m_manifest.endTokenID) {
            ++n;
            break;
        }
        const int run = trailingRunLength(result.tokens, generatedStart);
        if (run >= runGuardLength) {
            result.tokens.resize(result.tokens.size() - size_t(run));
            // n does not yet include the token just added, so n + 1 tokens were generated and the
            // whole run is taken off. With n at 19 and a run of 16, four remain.
            n = n + 1 - run;
            break;
        }
        if (++n == maxNewTokens)
            break;
    }
    result.generatedCount = n;
    result.meanLogProbability = n >= 1 ? float(sum / n) : 0.0f;
    return result;
}

std::optional<LanguageGuess> TokenDecoder::detectLanguage(const std::vector<int32_t> &prefixTokens,
                                                          const std::vector<int32_t> &candidateTokens,
                                                          const ml::MultiArray &keys, const ml::MultiArray &values,
                                                          int64_t frameCount)
{
    if (prefixTokens.empty() || candidateTokens.empty())
        return std::nullopt;
    requirePromptFits(prefixTokens.size());
    Session session = startSession(keys, values, frameCount);
    const ml::MultiArray *logits = nullptr;
    // The whole prefix is stepped here, unlike in decode(), because the logits after its last
    // token are the ones that score the candidates.
    for (size_t i = 0; i < prefixTokens.size(); ++i)
        logits = &session.step(prefixTokens[i], int32_t(i));
    std::vector<float> scores;
    for (int32_t id : candidateTokens) {
        if (id < 0 || size_t(id) >= logits->count())
            return std::nullopt;
        scores.push_back(float(logits->value(size_t(id))));
    }
    // Softmax runs over the candidates alone, so the probability is relative to them and not to
    // the vocabulary: scores 3 and 1 give about 0.88 for the first. The index is a place in
    // candidateTokens, not a token id.
    const auto [best, logProbability] = bestOf(scores.size(), [&](size_t i) { return scores[i]; });
    return LanguageGuess{best, std::exp(logProbability)};
}

} // namespace sonavra::cohere
