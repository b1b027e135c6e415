/*
 * Runs transcribeInChunks with a fake engine that notes which part of the buffer it was given. The
 * input is cut into pieces of at most 9,600,000 samples, passed on in order, and each result is
 * moved by its piece's offset. Silent buffers are enough, since only sizes, addresses and times
 * are checked.
 */
#include "recording/audio/ChunkedTranscription.h"

#include <QCoroTask>

#include "support/audio/AudioTestTools.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonavra;
using sonavra::test::awaitTask;

namespace {

// Stands in for the transcription records: one segment spanning the chunk.
struct FakeTranscript
{
    std::size_t samples = 0;
    float start = 0; // s
    float end = 0;   // s
    // Turns an offset in samples into seconds: 9,600,000 at 16000 Hz moves both times by 600 s.
    // The original stays unchanged.
    FakeTranscript shifted(long long offset, int sampleRate) const
    {
        FakeTranscript copy = *this;
        if (offset > 0) {
            copy.start += float(offset) / float(sampleRate);
            copy.end += float(offset) / float(sampleRate);
        }
        return copy;
    }
};

struct FakeTranscriber
{
    std::vector<std::pair<const float *, std::size_t>> calls;
    // Counted from 1; -1 never matches, so by default no call fails.
    int failOnCall = -1;

    auto callable()
    {
        // Captures the fake by pointer, so it must outlive the task. A call is noted before it may
        // throw, so the failing one counts too.
        return [this](std::span<const float> chunk) -> QCoro::Task<FakeTranscript> {
            calls.emplace_back(chunk.data(), chunk.size());
            if (int(calls.size()) == failOnCall)
                throw std::runtime_error("engine failed");
            co_return FakeTranscript{chunk.size(), 0.0f, float(chunk.size()) / 16000.0f};
        };
    }
};

} // namespace

TEST(ChunkedTranscription, CutsIntoTenMinuteChunksAndShiftsThem)
{
    const struct
    {
        // Empty input still makes one call with an empty chunk. One sample over the limit makes a
        // second chunk of size 1.
        std::size_t n;
        std::vector<std::size_t> sizes;
        std::vector<float> starts;
    } cases[] = {
        {0, {0}, {0}},
        {9'600'000, {9'600'000}, {0}},
        {9'600'001, {9'600'000, 1}, {0, 600}},
        {25'000'000, {9'600'000, 9'600'000, 5'800'000}, {0, 600, 1200}},
    };
    for (const auto &c : cases) {
        std::vector<float> samples(c.n, 0.0f);
        FakeTranscriber fake;
        const QList<FakeTranscript> out = awaitTask(
            transcribeInChunks<FakeTranscript>(samples, 16000, fake.callable()));
        ASSERT_EQ(std::size_t(out.size()), c.sizes.size()) << c.n;
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(out[qsizetype(i)].samples, c.sizes[i]);
            EXPECT_FLOAT_EQ(out[qsizetype(i)].start, c.starts[i]);
            // Chunks are views into the caller's buffer, in order.
            EXPECT_EQ(fake.calls[i].first, samples.data() + i * maxChunkSamples);
        }
    }
}

TEST(ChunkedTranscription, ShiftUsesTheConfiguredRateButNotTheChunkSize)
{
    std::vector<float> samples(9'600'001, 0.0f);
    FakeTranscriber fake;
    const auto out = awaitTask(transcribeInChunks<FakeTranscript>(samples, 48000, fake.callable()));
    ASSERT_EQ(out.size(), 2);
    // The limit is a number of samples, not a duration: at 48 kHz the second chunk starts at
    // 9,600,000 / 48000 = 200 s.
    EXPECT_FLOAT_EQ(out[1].start, 200.0f);
}

TEST(ChunkedTranscription, AFailingChunkFailsTheWhole)
{
    std::vector<float> samples(25'000'000, 0.0f);
    FakeTranscriber fake;
    fake.failOnCall = 2;
    EXPECT_THROW(awaitTask(transcribeInChunks<FakeTranscript>(samples, 16000, fake.callable())), std::runtime_error);
    // The buffer would make three chunks; the third is never handed over.
    EXPECT_EQ(fake.calls.size(), 2u); // nothing after the failure
}
