#include "platform/speechsdk/EnergyChunker.h"
#include "platform/speechsdk/StreamingSession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <deque>

namespace sonavra::speechsdk {
namespace {

// Answers each decode with the next scripted text and records the window lengths it saw.
struct ScriptedDecoder
{
    std::deque<std::string> script;
    std::vector<size_t> windows;
    StreamingSession::Decoder decoder()
    {
        return [this](const std::vector<float> &window) {
            windows.push_back(window.size());
            std::string next = script.empty() ? std::string() : script.front();
            if (!script.empty())
                script.pop_front();
            return next;
        };
    }
};

std::vector<float> tone(size_t count, float level = 0.5f)
{
    std::vector<float> s(count);
    for (size_t i = 0; i < count; ++i)
        s[i] = level * float(std::sin(double(i) * 0.05));
    return s;
}

constexpr size_t kStep = 4800; // 0.3 s

TEST(StreamingSession, ConfirmsWhatTwoDecodesAgreeOn)
{
    ScriptedDecoder d{{"hello", "hello world", "hello world this", "hello word this is", "hello word this is it"}, {}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> voice = tone(kStep);

    auto r = session.append(voice.data(), voice.size());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->confirmedText, ""); // nothing to agree with yet
    EXPECT_EQ(r->hypothesis, "hello");

    r = session.append(voice.data(), voice.size());
    EXPECT_EQ(r->confirmedText, "hello");
    EXPECT_EQ(r->hypothesis, "world");

    r = session.append(voice.data(), voice.size());
    EXPECT_EQ(r->confirmedText, "hello world");
    EXPECT_EQ(r->hypothesis, "this");

    // A decode that contradicts the confirmed words changes nothing confirmed.
    r = session.append(voice.data(), voice.size());
    EXPECT_EQ(r->confirmedText, "hello world");
    EXPECT_EQ(r->hypothesis, std::nullopt);

    const StreamResult last = session.finish();
    EXPECT_EQ(last.confirmedText, "hello world"); // "hello word this is it" contradicts it again
    EXPECT_EQ(last.hypothesis, std::nullopt);
    // Each decode saw the whole growing window.
    EXPECT_EQ(d.windows, (std::vector<size_t>{kStep, 2 * kStep, 3 * kStep, 4 * kStep, 4 * kStep}));
}

TEST(StreamingSession, DecodesOnlyEveryIntervalOfNewAudio)
{
    ScriptedDecoder d{{"a", "a b"}, {}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> small = tone(1600); // 0.1 s
    EXPECT_FALSE(session.append(small.data(), small.size()));
    EXPECT_FALSE(session.append(small.data(), small.size()));
    EXPECT_TRUE(session.append(small.data(), small.size()));
    EXPECT_EQ(d.windows.size(), 1u);
    EXPECT_FALSE(session.append(nullptr, 0));
}

TEST(StreamingSession, SilenceTriggersNoDecodeThenConfirmsAndStartsAfresh)
{
    ScriptedDecoder d{{"one", "one two", "one two", "three", "three"}, {}};
    StreamingSession session(d.decoder(), StreamingOptions{});
    const std::vector<float> voice = tone(kStep);
    const std::vector<float> quiet(kStep, 0.0f);
    // Silence before any speech decodes nothing.
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    EXPECT_TRUE(d.windows.empty());

    session.append(voice.data(), voice.size());                    // "one"
    auto r = session.append(voice.data(), voice.size());           // "one two": "one" agreed
    EXPECT_EQ(r->confirmedText, "one");
    // A pause: no decodes until a second of silence settles the hypothesis.
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    EXPECT_FALSE(session.append(quiet.data(), quiet.size()));
    r = session.append(quiet.data(), quiet.size()); // 1.2 s of silence
    ASSERT_TRUE(r);
    EXPECT_EQ(r->confirmedText, "one two");
    EXPECT_EQ(d.windows.size(), 3u);
    for (int i = 0; i < 3; ++i)
        session.append(quiet.data(), quiet.size()); // past 2 s: the window restarts
    const std::vector<float> more = tone(kStep);
    session.append(more.data(), more.size());
    EXPECT_EQ(d.windows.back(), kStep); // a fresh window
    const StreamResult last = session.finish();
    EXPECT_EQ(last.confirmedText, "one two three");
}

TEST(EnergyChunker, CutsAtTheQuietestPointBeforeEachWindow)
{
    std::vector<float> audio = tone(16000 * 70);
    // A pause around 26 s and another around 52 s.
    for (size_t i = 16000 * 26; i < 16000 * 26 + 3200; ++i)
        audio[i] = 0.0f;
    for (size_t i = 16000 * 52; i < 16000 * 52 + 3200; ++i)
        audio[i] = 0.0f;
    const std::vector<AudioChunk> chunks = chunkAtQuietPoints(audio);
    ASSERT_EQ(chunks.size(), 3u);
    EXPECT_EQ(chunks[0].start, 0u);
    EXPECT_GE(chunks[0].count, 16000u * 26);
    EXPECT_LE(chunks[0].count, 16000u * 26 + 3200);
    EXPECT_EQ(chunks[1].start, chunks[0].count);
    EXPECT_EQ(chunks[2].start + chunks[2].count, audio.size());
    for (const AudioChunk &chunk : chunks)
        EXPECT_LE(chunk.count, 480000u);

    EXPECT_EQ(chunkAtQuietPoints(tone(1000)).size(), 1u);
    EXPECT_TRUE(chunkAtQuietPoints({}).empty());
}

} // namespace
} // namespace sonavra::speechsdk
