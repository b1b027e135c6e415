#pragma once

#include <QList>

#include <QCoroTask>

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <span>

namespace sonavra {

// A batch transcriber takes at most ten minutes of 16 kHz audio in one call.
inline constexpr std::size_t maxChunkSamples = 9'600'000;

// What a chunk transcript must offer: its segment times moved later by a number of samples.
template <typename T>
concept ShiftableTranscript = requires(const T &transcript, long long offset, int sampleRate)
{
    {
        transcript.shifted(offset, sampleRate)
        } -> std::convertible_to<T>;
};

// Transcribes `samples` chunk after chunk with `transcribeBuffer` (called with a span of one
// chunk, returning a task of the chunk's transcript timed from the chunk's start) and returns
// the chunk transcripts in audio order, each shifted by its chunk's start. A buffer of at most
// one chunk, an empty one included, is transcribed once and returned unshifted. The chunk
// size is fixed in samples whatever `sampleRate` says; `sampleRate` only converts the shift
// into seconds. The first failing chunk ends the whole operation with its error.
template <ShiftableTranscript Transcript, typename TranscribeBuffer>
requires requires(TranscribeBuffer f, std::span<const float> chunk)
{
    {
        f(chunk)
        } -> std::same_as<QCoro::Task<Transcript>>;
}
QCoro::Task<QList<Transcript>> transcribeInChunks(std::span<const float> samples, int sampleRate,
                                                  TranscribeBuffer transcribeBuffer)
{
    QList<Transcript> transcripts;
    const std::size_t n = samples.size();
    if (n <= maxChunkSamples) {
        transcripts.append(co_await transcribeBuffer(samples));
        co_return transcripts;
    }
    for (std::size_t start = 0; start < n; start += maxChunkSamples) {
        const std::size_t length = std::min(maxChunkSamples, n - start);
        Transcript chunk = co_await transcribeBuffer(samples.subspan(start, length));
        transcripts.append(chunk.shifted(static_cast<long long>(start), sampleRate));
    }
    co_return transcripts;
}

} // namespace sonavra
