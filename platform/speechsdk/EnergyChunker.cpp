/*
 * Splits audio into back-to-back chunks that cover every sample once, measuring loudness frame by
 * frame near the end of each full window.
 */
#include "platform/speechsdk/EnergyChunker.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace sonavra::speechsdk {

float rms(const float *samples, size_t count)
{
    if (count == 0)
        return 0.0f;
    double sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += double(samples[i]) * samples[i];
    return float(std::sqrt(sum / double(count)));
}

std::vector<AudioChunk> chunkAtQuietPoints(const std::vector<float> &samples, size_t maxSamples, size_t searchSamples,
                                           size_t frameSamples)
{
    std::vector<AudioChunk> chunks;
    size_t start = 0;
    const size_t total = samples.size();
    // Half a window at most, so the search never reaches back before start and each cut moves
    // forward.
    searchSamples = std::min(searchSamples, maxSamples / 2);
    while (start < total) {
        if (total - start <= maxSamples) {
            chunks.push_back({start, total - start});
            break;
        }
        const size_t windowEnd = start + maxSamples;
        // Stays the cut when no whole frame fits the search range.
        size_t cut = windowEnd;
        float quietest = std::numeric_limits<float>::max();
        for (size_t frame = windowEnd - searchSamples; frame + frameSamples <= windowEnd; frame += frameSamples) {
            const float energy = rms(samples.data() + frame, frameSamples);
            // On a tie the earlier frame wins. With the default sizes and start 0, frames run from
            // 400000 to 480000; if the one at 432000 is quietest, the cut falls at its middle,
            // 432800.
            if (energy < quietest) {
                quietest = energy;
                cut = frame + frameSamples / 2;
            }
        }
        chunks.push_back({start, cut - start});
        start = cut;
    }
    return chunks;
}

} // namespace sonavra::speechsdk
