#pragma once

#include <cstddef>
#include <vector>

namespace sonavra::speechsdk {

struct AudioChunk
{
    size_t start = 0; // first sample
    size_t count = 0; // samples
};

// Cuts long audio into windows of at most maxSamples, each cut at the quietest stretch of the
// window's last searchSamples, so no word is split where a pause is near.
std::vector<AudioChunk> chunkAtQuietPoints(const std::vector<float> &samples, size_t maxSamples = 480000,
                                           size_t searchSamples = 80000, size_t frameSamples = 1600);

// Root mean square of samples [start, start + count).
float rms(const float *samples, size_t count);

} // namespace sonavra::speechsdk
