// In-process figures for the two hot paths: resampling 48 kHz stereo to the working format
// and Ogg Opus encoding of 16 kHz speech.
#include "recording/audio/AudioProcessor.h"
#include "recording/audio/OpusOggEncoder.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

using namespace sonavra;

namespace {

// Each benchmark prepares one minute of synthetic sound with voiceLike before its timing loop, so
// generating the signal is not part of the figure. Every iteration then builds a new converter or
// encoder, so set-up cost counts and no internal state carries over from the previous pass. The
// rate counters multiply the input size by the number of iterations and divide by the time, giving
// throughput beside the time per minute of sound.
Samples voiceLike(double rate, std::size_t frames, int channels)
{
    Samples out(frames * std::size_t(channels));
    for (std::size_t f = 0; f < frames; ++f) {
        const double t = double(f) / rate;
        // The 3 Hz envelope swings between 0.2 and 1.0, so the peak is at most 0.3 * 1.0 + 0.1 =
        // 0.4 and stays inside the -1 to 1 range.
        const float v = float(0.3 * std::sin(2 * std::numbers::pi * 180 * t)
                                  * (0.6 + 0.4 * std::sin(2 * std::numbers::pi * 3 * t))
                              + 0.1 * std::sin(2 * std::numbers::pi * 1100 * t));
        for (int c = 0; c < channels; ++c)
            out[f * std::size_t(channels) + std::size_t(c)] = v;
    }
    return out;
}

void BM_Resample48kStereoTo16kMono(benchmark::State &state)
{
    const std::size_t frames = 48000 * 60; // one minute per iteration
    const Samples input = voiceLike(48000, frames, 2);
    for (auto _ : state) {
        SampleRateConverter converter(48000, 2);
        std::size_t produced = 0;
        for (std::size_t f = 0; f < frames; f += 4096) {
            // The samples are interleaved, so the pointer moves two per frame while the length is
            // in frames. 2,880,000 frames make 703 full blocks and a last one of 512.
            const auto out = converter.convert(input.data() + f * 2, std::min<std::size_t>(4096, frames - f));
            produced += out->size();
        }
        benchmark::DoNotOptimize(produced);
    }
    state.counters["input_frames_per_s"] = benchmark::Counter(double(frames),
                                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Resample48kStereoTo16kMono)->Unit(benchmark::kMillisecond);

void BM_OpusOggEncode16kSpeech(benchmark::State &state)
{
    const Samples input = voiceLike(16000, 16000 * 60, 1);
    for (auto _ : state) {
        OpusOggEncoder encoder(16000);
        benchmark::DoNotOptimize(encoder.encode(input));
    }
    state.counters["samples_per_s"] = benchmark::Counter(double(input.size()),
                                                         benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_OpusOggEncode16kSpeech)->Unit(benchmark::kMillisecond);

} // namespace
