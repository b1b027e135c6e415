/*
 * Packs acoustic model output into half precision and finds where a phoneme sequence fits best in
 * a stretch of heard ids. The search runs an edit distance for each window length and start, and
 * turns it into a score relative to length.
 */
#include "Sonavocab/Streams.h"

#include <algorithm>

namespace sonavocab {

FramePosteriors FramePosteriors::fromFloats(const std::vector<float>& values, int64_t vocabSize, double secondsPerFrame)
{
    FramePosteriors posteriors;
    posteriors.vocabSize = vocabSize;
    posteriors.secondsPerFrame = secondsPerFrame;
    posteriors.logProbs.resize(values.size());
    qFloatToFloat16(posteriors.logProbs.data(), values.data(), qsizetype(values.size()));
    return posteriors;
}

WindowFit windowAlignment(const std::vector<int64_t>& needle, const std::vector<int64_t>& window,
                          const std::vector<uint8_t>* costs, int64_t side, const QSet<int64_t>& separators,
                          std::vector<int64_t>& scratch)
{
    const int64_t n = int64_t(needle.size()), m = int64_t(window.size());
    if (n == 0 || m == 0)
        return {};
    // Grows the row when it is too short and otherwise reuses it, so repeated calls don't
    // allocate; old contents don't matter, as each window resets the row.
    if (int64_t(scratch.size()) <= n)
        scratch.assign(size_t(n + 1), 0);
    const bool useCosts = costs && side > 0 && int64_t(costs->size()) >= side * side;
    int64_t* row = scratch.data();
    WindowFit best;
    for (int64_t L = n - 1; L <= n + 3; ++L) {
        if (L < 1)
            continue;
        for (int64_t k = 0; k <= std::max<int64_t>(m - L, 0); ++k) {
            // A window shorter than L is still tried once, whole, from index 0.
            const int64_t w = std::min(m - k, L);
            for (int64_t j = 0; j <= n; ++j)
                row[j] = 100 * j;
            int64_t skippedSeparators = 0;
            for (int64_t i = 0; i < w; ++i) {
                const int64_t t = window[size_t(k + i)];
                const bool separator = !separators.isEmpty() && separators.contains(t);
                skippedSeparators += separator ? 1 : 0;
                // Skipping a separator costs nothing, and it is left out of the length below.
                // Needle 5 7 against 5 9 7 costs 100 over 300, a score of 0.67; with 9 as a
                // separator it costs 0 and scores 1.
                const int64_t skip = separator ? 0 : 100;
                int64_t diagonal = row[0];
                row[0] += skip;
                for (int64_t j = 1; j <= n; ++j) {
                    const int64_t p = needle[size_t(j - 1)];
                    int64_t sub = 100;
                    if (p == t)
                        sub = 0;
                    else if (useCosts && p >= 0 && t >= 0 && p < side && t < side)
                        sub = (*costs)[size_t(p * side + t)];
                    const int64_t up = row[j];
                    row[j] = std::min({row[j - 1] + 100, up + skip, diagonal + sub});
                    diagonal = up;
                }
            }
            const int64_t D = row[n];
            const float score = 1.0f - float(D) / float(std::max(w - skippedSeparators, n) * 100);
            // Strictly greater, so on a tie the shorter length, then the earlier start, is kept.
            // If no window scores above 0, the empty fit remains.
            if (score > best.score)
                best = WindowFit{k, k + w, score};
        }
    }
    return best;
}

} // namespace sonavocab
