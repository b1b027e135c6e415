#pragma once
// What the phoneme acoustic model hears and what the keyword spotter reports.

#include <QList>
#include <QSet>
#include <QString>
#include <qfloat16.h>

#include <cstdint>
#include <optional>
#include <tuple>
#include <vector>

namespace sonavocab {

// Log-probabilities of every token id at every frame, frame-major, stored at half precision.
struct FramePosteriors
{
    std::vector<qfloat16> logProbs;
    int64_t vocabSize = 0;
    double secondsPerFrame = 0;

    int64_t frameCount() const { return vocabSize > 0 ? int64_t(logProbs.size()) / vocabSize : 0; }
    float at(int64_t frame, int64_t id) const { return float(logProbs[size_t(frame * vocabSize + id)]); }
    // Stores 32-bit values (frame-major, `vocabSize` per frame) at half precision.
    static FramePosteriors fromFloats(const std::vector<float>& values, int64_t vocabSize, double secondsPerFrame);
};

// The collapsed greedy decode: one id per run of frames with the same best id, padding left out.
struct TokenStream
{
    std::vector<int64_t> ids;
    std::vector<double> times; // start of each id's run, seconds from the start of the audio
    std::optional<FramePosteriors> frames;
};

struct KeywordHit
{
    QString keyword;
    double startSeconds = 0;
    double endSeconds = 0;
    float score = 0;

    bool operator==(const KeywordHit&) const = default;
};

struct WindowFit
{
    int64_t start = 0; // indices into the window, end exclusive
    int64_t end = 0;
    float score = 0;

    bool operator==(const WindowFit&) const = default;
};

// The stretch of `window` that `needle` fits best, tried at lengths n-1 … n+3; costs are in
// hundredths of an edit, `costs` (side × side, row = expected id) cheapens similar phonemes and
// separator ids in the window are skipped for free. `scratch` is the caller's reusable row.
WindowFit windowAlignment(const std::vector<int64_t>& needle, const std::vector<int64_t>& window,
                          const std::vector<uint8_t>* costs, int64_t side, const QSet<int64_t>& separators,
                          std::vector<int64_t>& scratch);

} // namespace sonavocab

inline size_t qHash(const sonavocab::KeywordHit& hit, size_t seed = 0)
{
    // 0.0 and -0.0 hash alike.
    return qHashMulti(seed, hit.keyword, hit.startSeconds + 0.0, hit.endSeconds + 0.0, hit.score + 0.0f);
}
