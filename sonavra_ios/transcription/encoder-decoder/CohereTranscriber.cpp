/*
 * Turns samples into text one chunk at a time. Chunk boundaries are chosen first, then each chunk
 * passes through feature extractor, speech encoder, cross-attention projector and decoder, and the
 * texts are joined at the end. The state carried between chunks is the language: with "auto", the
 * first chunk that yields a confident and plausible result settles it for the chunks after it.
 * Silent or implausible chunks give back the language they were given, so they leave detection
 * open. The warm-up takes the same path with a made-up tone.
 */
#include "transcription/encoder-decoder/CohereTranscriber.h"

#include "transcription/encoder-decoder/CohereTranscriberError.h"

#include <cmath>

namespace sonavra::cohere {

namespace {

// For samples with a full scale of 1.0 this is 60 dB below full scale.
constexpr float silenceLevel = 0.001f;             // RMS below which a chunk is not run
constexpr int implausibleTokenCount = 12;          // at most this many tokens ...
constexpr float implausibleLogProbability = -1.0f; // ... with a mean below this are dropped
constexpr float detectionThreshold = 0.8f;
const QString unknownLanguage = QStringLiteral("unklang");

[[noreturn]] void missing(const char *stage)
{
    throw CohereTranscriberError(CohereTranscriberError::stageOutputMissing, QString::fromLatin1(stage));
}

// The reference points into the map, so the caller must keep the prediction result in a named
// variable for as long as it uses the array.
const ml::MultiArray &output(const std::map<std::string, ml::MultiArray> &outputs, const QString &name,
                             const char *stage)
{
    const auto found = outputs.find(name.toStdString());
    if (found == outputs.end())
        missing(stage);
    return found->second;
}

} // namespace

CohereTranscriber::CohereTranscriber(const QString &modelFolder, const QString &compiledFolder,
                                     const CohereComputePlan &plan)
    : m_model(Model::load(modelFolder, compiledFolder, plan))
{}

void CohereTranscriber::warmUp(const QString &language, bool punctuation)
{
    std::vector<float> tone(size_t(std::max<int64_t>(m_model.manifest.sampleRate / 2, 0)));
    // An amplitude of 0.1 gives an RMS near 0.07, well above silenceLevel. A quieter tone would be
    // skipped as silence and the stages would not run.
    for (size_t j = 0; j < tone.size(); ++j)
        tone[j] = 0.1f * float(std::sin(0.1 * double(j)));
    transcribe(tone, language, punctuation, 1);
}

std::vector<std::pair<int64_t, int64_t>> CohereTranscriber::chunkBoundaries(const std::vector<float> &samples,
                                                                            int64_t window, int64_t searchLength,
                                                                            int64_t sampleRate)
{
    const int64_t n = int64_t(samples.size());
    if (n == 0 || window <= 0)
        return {};
    if (window >= n)
        return {{0, n}};
    const int64_t s = std::max<int64_t>(searchLength, 1);
    // Loudness is measured over a tenth of a second, 1600 samples at 16000 per second; below a
    // rate of 10 it is a single sample.
    const int64_t u = sampleRate >= 10 ? sampleRate / 10 : 1;
    std::vector<std::pair<int64_t, int64_t>> chunks;
    int64_t start = 0;
    while (true) {
        const int64_t end = start + window;
        if (end >= n) {
            chunks.emplace_back(start, n);
            break;
        }
        // The cut is sought in the last s samples of the window, but not before the chunk's own
        // start.
        const int64_t regionStart = std::max(end - s, start);
        int64_t cut;
        // The region holds no more than one measuring step, so there is nothing to compare and the
        // middle is taken.
        if (u >= end - regionStart) {
            cut = (regionStart + end) / 2;
        } else if (regionStart >= end - u) {
            cut = regionStart;
        } else {
            cut = regionStart;
            float best = std::numeric_limits<float>::infinity();
            // With window 160000, search length 32000 and u 1600, the first chunk tries steps
            // starting at 128000, 129600 and so on to 156800. The chunk ends where the quietest
            // step begins, and the next chunk starts there.
            for (int64_t w = regionStart; w < end - u; w += u) {
                float sum = 0;
                for (int64_t i = w; i < w + u; ++i)
                    sum += samples[size_t(i)] * samples[size_t(i)];
                const float meanSquare = sum / float(u);
                // The strict comparison keeps the earliest of equally quiet steps. A NaN mean is
                // never smaller, so it cannot win.
                if (meanSquare < best) {
                    best = meanSquare;
                    cut = w;
                }
            }
        }
        // When the search length reaches the window, the quietest step may begin at start itself.
        // Moving on by at least one sample keeps the chunk non-empty and the loop finite.
        cut = std::max(cut, start + 1);
        chunks.emplace_back(start, cut);
        start = cut;
    }
    return chunks;
}

QString CohereTranscriber::joinTexts(const QStringList &texts, const QString &language)
{
    QStringList kept;
    for (const QString &text : texts) {
        // Blank texts from skipped chunks are dropped, as they would otherwise leave doubled
        // spaces.
        const QString trimmed = text.trimmed();
        if (!trimmed.isEmpty())
            kept << trimmed;
    }
    const QString lower = language.toLower();
    const bool noSpaces = lower == QLatin1String("ja") || lower == QLatin1String("zh");
    return kept.join(noSpaces ? QString() : QStringLiteral(" "));
}

CohereTranscription CohereTranscriber::transcribe(const std::vector<float> &samples, const QString &language,
                                                  bool punctuation, std::optional<int> maxNewTokens)
{
    const ModelManifest &m = m_model.manifest;
    const int limit = maxNewTokens ? *maxNewTokens : int(std::min<int64_t>(m.defaultTokenLimit, INT32_MAX));
    const auto chunks = chunkBoundaries(samples, m.audioWindowSampleCount, m.audioBoundarySearchSampleCount,
                                        m.sampleRate);
    CohereTranscription result;
    result.language = language;
    QString current = language;
    QStringList texts;
    for (const auto &[start, end] : chunks) {
        ChunkTranscription chunk = transcribeChunk(samples.data() + start, end - start, current, punctuation, limit);
        // An undetected language is not carried on: current stays "auto" and the next chunk tries
        // detection again.
        if (chunk.language != unknownLanguage)
            current = chunk.language;
        texts << chunk.text;
        // A segment is added for skipped chunks too, with empty text, so segments and chunks match
        // one to one. Sample 128000 at a rate of 16000 becomes 8.0 s.
        result.segments.append({chunk.text, double(start) / double(m.sampleRate), double(end) / double(m.sampleRate)});
        result.generatedTokenCount += chunk.generatedTokenCount;
        result.language = chunk.language;
    }
    result.text = joinTexts(texts, result.language);
    return result;
}

CohereTranscriber::ChunkTranscription CohereTranscriber::transcribeChunk(const float *samples, int64_t count,
                                                                         const QString &language, bool punctuation,
                                                                         int maxNewTokens)
{
    const ModelManifest &m = m_model.manifest;
    if (count == 0)
        return {QString(), language, 0};
    float sumOfSquares = 0;
    for (int64_t i = 0; i < count; ++i)
        sumOfSquares += samples[i] * samples[i];
    if (std::sqrt(sumOfSquares / float(count)) < silenceLevel)
        return {QString(), language, 0};

    // Pre-emphasis over the chunk, in place from the end so each step sees the raw previous
    // sample; the padding stays zero.
    ml::MultiArray audio({1, m.audioWindowSampleCount}, ml::DataType::float32);
    float *x = audio.typed<float>();
    // Fits because chunkBoundaries gives no chunk longer than the window the array is sized for.
    std::copy(samples, samples + count, x);
    // The first sample has no predecessor and stays as it is. With coefficient 0.97, samples 0.5,
    // 0.5 become 0.5, 0.015.
    for (int64_t i = count - 1; i >= 1; --i)
        x[i] = x[i] - m.preemphasisCoefficient * x[i - 1];
    ml::MultiArray length({1}, ml::DataType::int32);
    length.typed<int32_t>()[0] = int32_t(count);

    const auto &fe = m.featureExtractor;
    const auto features = m_model.featureExtractor.predict(
        {{fe.inputs.at(0).toStdString(), audio}, {fe.inputs.at(1).toStdString(), length}});
    const ml::MultiArray &featureArray = output(features, fe.outputs.at(0), "feature extractor");
    const ml::MultiArray &featureLength = output(features, fe.outputs.at(1), "feature extractor length");

    const auto &se = m.speechEncoder;
    const auto encoded = m_model.speechEncoder.predict(
        {{se.inputs.at(0).toStdString(), featureArray}, {se.inputs.at(1).toStdString(), featureLength}});
    const ml::MultiArray &hidden = output(encoded, se.outputs.at(0), "speech encoder");
    const ml::MultiArray &frames = output(encoded, se.outputs.at(1), "speech encoder frame count");
    if (frames.count() < 1)
        missing("speech encoder frame count");
    const double frameValue = frames.value(0);
    // Converting a double outside the int64 range is undefined, so the value is clamped first; NaN
    // and infinity count as 1. A value of 125.6 becomes 126.
    int64_t frameCount = std::isfinite(frameValue) ? int64_t(std::round(std::clamp(frameValue, -1e15, 1e15))) : 1;
    frameCount = std::clamp<int64_t>(frameCount, 1, m.maximumEncoderFrameCount);

    // Arrays from the runtime are always dense row-major, so the hidden states go on as they are.
    const auto &cp = m.crossAttentionProjector;
    const auto projected = m_model.crossAttentionProjector.predict({{cp.inputs.at(0).toStdString(), hidden}});
    const ml::MultiArray &keys = output(projected, cp.keysOutput, "cross-attention keys");
    const ml::MultiArray &values = output(projected, cp.valuesOutput, "cross-attention values");

    TokenDecoder &decoder = *m_model.tokenDecoder;
    const Tokenizer &tokenizer = m_model.tokenizer;
    QString resolved = language;
    if (language == automaticLanguage) {
        const auto guess = decoder.detectLanguage(tokenizer.promptPrefixIDs(), tokenizer.languageCandidateIDs(), keys,
                                                  values, frameCount);
        // The guess is an index into the candidate IDs and is used on supportedLanguages, so both
        // lists must keep the same order. A probability of exactly 0.8 is accepted.
        resolved = guess && guess->probability >= detectionThreshold ? supportedLanguages().at(guess->index)
                                                                     : unknownLanguage;
    }
    const auto prompt = tokenizer.promptTokens(resolved, punctuation);
    const DecodeResult decoded = decoder.decode(prompt, keys, values, frameCount, maxNewTokens);
    // Both conditions must hold: 5 tokens with mean -1.5 are dropped, 20 tokens with the same mean
    // are kept. The language returned is the one passed in, so a detection made on this chunk is
    // discarded with its text.
    if (decoded.generatedCount <= implausibleTokenCount && decoded.meanLogProbability < implausibleLogProbability)
        return {QString(), language, 0};
    return {tokenizer.text(decoded.tokens), resolved, decoded.generatedCount};
}

} // namespace sonavra::cohere
