#pragma once

#include "platform/ml/MLModel.h"
#include "transcription/encoder-decoder/ModelManifest.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace sonavra::cohere {

// The arrays every decoder step reads and writes, made once and reused by every session. The
// two cache sets alternate: a step reads one and the model writes the next state into the other.
struct DecoderBuffers
{
    ml::MultiArray keyCacheA, valueCacheA, keyCacheB, valueCacheB; // [layers, heads, cache length, head size]
    ml::MultiArray logits;                                         // [1, vocabulary size]
    ml::MultiArray crossAttentionMask;                             // [1, 1, 1, maximum encoder frames]
    ml::MultiArray token;                                          // [1, 1] int32
    ml::MultiArray position;                                       // [1] int32
    ml::NamedArrays predictionOptionsA;                            // logits, caches -> B
    ml::NamedArrays predictionOptionsB;                            // logits, caches -> A
    int64_t encoderFrameCapacity = 0;
};

struct DecodeResult
{
    std::vector<int32_t> tokens; // the prompt followed by the generated tokens
    int generatedCount = 0;
    float meanLogProbability = 0;
};

struct LanguageGuess
{
    int index = 0; // into the candidates
    float probability = 0;
};

// Steps the cached decoder one token at a time against one chunk's cross-attention keys and
// values. Not synchronised: its buffers are shared by all sessions.
class TokenDecoder
{
public:
    TokenDecoder(ml::MLModel model, ModelManifest manifest);

    DecodeResult decode(const std::vector<int32_t> &promptTokens, const ml::MultiArray &keys,
                        const ml::MultiArray &values, int64_t frameCount, int maxNewTokens);
    std::optional<LanguageGuess> detectLanguage(const std::vector<int32_t> &prefixTokens,
                                                const std::vector<int32_t> &candidateTokens, const ml::MultiArray &keys,
                                                const ml::MultiArray &values, int64_t frameCount);

    // Index of the first largest logit and its log-probability.
    static std::pair<int32_t, float> bestToken(const ml::MultiArray &logits);
    // How many of the newest generated tokens together hold at most two distinct ids.
    static int trailingRunLength(const std::vector<int32_t> &tokens, size_t generatedStart);

    static constexpr int runGuardLength = 16;

private:
    class Session;
    void requirePromptFits(size_t positions) const;
    Session startSession(const ml::MultiArray &keys, const ml::MultiArray &values, int64_t frameCount);

    ml::MLModel m_model;
    ModelManifest m_manifest;
    std::unique_ptr<DecoderBuffers> m_buffers;
};

} // namespace sonavra::cohere
