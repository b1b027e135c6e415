/*
 * Feeds hand-built decoder output through the rules that turn Whisper tokens into timed recording
 * segments, and checks the engine's static helpers for padding, context size and presets. No model
 * is loaded: small builders fill the decoded structures, a collect step keeps or drops segments
 * and cuts them into whole segments or words, and a last step removes what starts past the end of
 * the audio. Token and segment times go in as hundredths of a second and come out as seconds, so
 * 150 becomes 1.5.
 */
#include "transcription/whisper/WhisperCollect.h"
#include "transcription/whisper/WhisperEngine.h"

#include <gtest/gtest.h>

namespace sonavra::whisper {
namespace {

constexpr int32_t kEot = 50257;

// A null `bytes` leaves the token's bytes at their default, which differs from passing an empty
// string. The default `tDtw` of -1 means the token has no DTW time.
DecodedToken token(int32_t id, const char *bytes, float plog, int64_t t0, int64_t t1, int64_t tDtw = -1)
{
    DecodedToken t;
    t.id = id;
    if (bytes)
        t.bytes = QByteArray(bytes);
    t.plog = plog;
    t.t0 = t0;
    t.t1 = t1;
    t.tDtw = tDtw;
    return t;
}

DecodedSegment segment(const char *text, float noSpeech, std::vector<DecodedToken> tokens, int64_t t0 = 0,
                       int64_t t1 = 100)
{
    DecodedSegment s;
    if (text)
        s.text = QByteArray(text);
    s.noSpeechProbability = noSpeech;
    s.t0 = t0;
    s.t1 = t1;
    s.tokens = std::move(tokens);
    return s;
}

struct NoSpeechCase
{
    float noSpeech;
    float meanPlog;
    bool kept;
};

class NoSpeechFilter : public testing::TestWithParam<NoSpeechCase>
{};

TEST_P(NoSpeechFilter, KeepsOnlyConfidentSilence)
{
    const NoSpeechCase c = GetParam();
    // Two tokens around the mean, one of them special: every token counts.
    const DecodedSegment s = segment(
        " hello", c.noSpeech,
        {token(10, " hello", c.meanPlog - 0.1f, 0, 50), token(kEot, "", c.meanPlog + 0.1f, 50, 100)});
    EXPECT_EQ(keepSegment(s), c.kept);
}

// A segment is dropped when its no-speech value is above 0.6 and its mean log probability is below
// -1. The rows at 0.6 and at -1.0 sit on the limits and are kept, so both comparisons are strict.
INSTANTIATE_TEST_SUITE_P(Cases, NoSpeechFilter,
                         testing::Values(NoSpeechCase{0.61f, -1.2f, false}, NoSpeechCase{0.61f, -0.9f, true},
                                         NoSpeechCase{0.6f, -5.0f, true}, NoSpeechCase{0.9f, -1.0f, true},
                                         NoSpeechCase{0.1f, -9.0f, true}));

TEST(WhisperCollect, SegmentWithoutTextOrTokensFollowsTheRules)
{
    // Missing text alone drops a segment, even with a no-speech value of zero.
    EXPECT_FALSE(keepSegment(segment(nullptr, 0.0f, {})));
    EXPECT_TRUE(keepSegment(segment(" x", 0.99f, {}))); // no tokens: no mean to judge by
}

TEST(WhisperCollect, SegmentsKeepRawTextAndTrimOnlyBlanks)
{
    Decoded d;
    d.eot = kEot;
    d.segments = {segment(" Hello there. ", 0.0f, {}, 0, 150), segment("\tNext\n", 0.0f, {}, 150, 321),
                  segment(" dropped", 0.9f, {token(1, " dropped", -3.0f, 321, 400)}, 321, 400)};
    const Collected c = collectSegments(d);
    EXPECT_EQ(c.text, " Hello there. \tNext\n");
    ASSERT_EQ(c.segments.size(), 2);
    // Blanks are trimmed from the segment here, while the collected text above keeps them. The tab
    // and newline of the next segment survive in both.
    EXPECT_EQ(c.segments[0], (RecordingSegment{"Hello there.", 0.0f, 1.5f, {}, {}}));
    EXPECT_EQ(c.segments[1], (RecordingSegment{"\tNext\n", 1.5f, 3.21f, {}, {}}));
}

TEST(WhisperCollect, WordsJoinTokensWithoutLeadingBlank)
{
    Decoded d;
    d.eot = kEot;
    d.segments = {
        segment("Hel lo wor", 0.0f,
                {token(kEot + 1, "[_BEG_]", -0.1f, 0, 0), token(3, "Hel", -0.1f, 0, 20), token(4, " lo", -0.1f, 20, 40),
                 token(5, "", -0.1f, 40, 45), token(6, " wor", -0.1f, 45, 60, 70), token(7, "ld", -0.1f, 60, 80, 90),
                 token(8, nullptr, -0.1f, 80, 85), token(kEot, "", -0.1f, 90, 90)},
                0, 90)};
    const Collected c = collectWords(d);
    // The text comes from the segment, not from the joined tokens: the tokens spell "world", yet
    // the text still ends in "wor".
    EXPECT_EQ(c.text, "Hel lo wor");
    ASSERT_EQ(c.segments.size(), 3);
    // The first token starts a word without a blank; an empty token extends the word before it.
    EXPECT_EQ(c.segments[0], (RecordingSegment{"Hel", 0.0f, 0.2f, {}, {}}));
    // "lo" would end at 40, but the empty token after it moves the end to 45.
    EXPECT_EQ(c.segments[1], (RecordingSegment{"lo", 0.2f, 0.45f, {}, {}}));
    // DTW times win over t1 where present; the start is the smaller of end and t0.
    EXPECT_EQ(c.segments[2], (RecordingSegment{"world", 0.45f, 0.9f, {}, {}}));
}

TEST(WhisperCollect, WordsFallBackToT1WithoutDtw)
{
    Decoded d;
    d.eot = kEot;
    // The segment starts at 100 and its token at 120, so the expected start of 1.2 shows that the
    // token's own time is used.
    d.segments = {segment(" a", 0.0f, {token(3, " a", -0.1f, 120, 130, -1)}, 100, 130)};
    const Collected c = collectWords(d);
    ASSERT_EQ(c.segments.size(), 1);
    EXPECT_FLOAT_EQ(c.segments[0].end, 1.3f);
    EXPECT_FLOAT_EQ(c.segments[0].start, 1.2f);
}

TEST(WhisperCollect, InvalidUtf8BecomesReplacementCharacter)
{
    Decoded d;
    d.eot = kEot;
    // The two bytes begin a three-byte UTF-8 sequence that never ends. How many replacement
    // characters result is left open; the check below only asks that nothing else is in the word.
    d.segments = {segment(" x", 0.0f, {token(3, " \xe2\x82", -0.1f, 0, 10)})};
    const Collected c = collectWords(d);
    ASSERT_EQ(c.segments.size(), 1);
    const QString text = c.segments[0].text;
    ASSERT_FALSE(text.isEmpty());
    EXPECT_EQ(text.count(QChar(0xFFFD)), text.size());
}

TEST(WhisperCollect, DropPastAudioRebuildsTextOnlyWhenSomethingWasDropped)
{
    Collected c{" one  two ", {{"one", 0.0f, 1.0f, {}, {}}, {"two", 1.0f, 2.0f, {}, {}}}};
    EXPECT_EQ(dropPastAudio(c, 2.0).text, " one  two ");

    // The start decides, with a small tolerance: 2.02 is too far past 2.0, while 2.005 still
    // passes. The kept one follows the dropped one, so filtering must not stop at the first
    // segment that fails.
    c.segments.append({"three", 2.02f, 2.5f, {}, {}});
    c.segments.append({"almost", 2.005f, 2.5f, {}, {}});
    const Collected kept = dropPastAudio(c, 2.0);
    ASSERT_EQ(kept.segments.size(), 3);
    EXPECT_EQ(kept.text, "one two almost");
}

TEST(WhisperEngineRules, PaddingAndAudioContext)
{
    // Padding adds 4800 samples and fills up to at least 16500. An input of 11700 is where both
    // rules meet, and 20000 gives 24800.
    EXPECT_EQ(WhisperEngine::padded({}).size(), 16500u);
    EXPECT_EQ(WhisperEngine::padded(Samples(11700, 1.0f)).size(), 16500u);
    const Samples longer = WhisperEngine::padded(Samples(20000, 1.0f));
    ASSERT_EQ(longer.size(), 24800u);
    EXPECT_EQ(longer[19999], 1.0f);
    EXPECT_EQ(longer[20000], 0.0f);
    // A long take grows by exactly its padding, not to twice its size; one with room pads in place.
    const Samples take = WhisperEngine::padded(Samples(9'600'000, 1.0f));
    EXPECT_EQ(take.capacity(), 9'604'800u);
    EXPECT_EQ(take[9'599'999], 1.0f);
    EXPECT_EQ(take[9'600'000], 0.0f);
    // The reserve is exactly 100000 + 4800, so padding fits without a new allocation and the moved
    // buffer keeps its address.
    Samples roomy(100000, 1.0f);
    roomy.reserve(104800);
    const float *buffer = roomy.data();
    EXPECT_EQ(WhisperEngine::padded(std::move(roomy)).data(), buffer);

    // At 16000 samples a second, 240000 is exactly 15 seconds and still gets the reduced context.
    // One sample more gives 0, which leaves whisper.cpp at its full context.
    EXPECT_EQ(WhisperEngine::audioContext(0), 1024);
    EXPECT_EQ(WhisperEngine::audioContext(240000), 1024);
    EXPECT_EQ(WhisperEngine::audioContext(240001), 0);
}

TEST(WhisperEngineRules, DtwPresets)
{
    // The numbers are values of whisper.cpp's alignment heads enum, so they must match its order.
    // Names are matched exactly, including case, and a name without a preset gives no value.
    EXPECT_EQ(WhisperEngine::dtwPreset("tiny"), 4);
    EXPECT_EQ(WhisperEngine::dtwPreset("tiny.en"), 3);
    EXPECT_EQ(WhisperEngine::dtwPreset("base"), 6);
    EXPECT_EQ(WhisperEngine::dtwPreset("medium.en"), 9);
    EXPECT_EQ(WhisperEngine::dtwPreset("large-v3-turbo"), 14);
    EXPECT_EQ(WhisperEngine::dtwPreset("large-v3"), std::nullopt);
    EXPECT_EQ(WhisperEngine::dtwPreset("Tiny"), std::nullopt);
    const int threads = WhisperEngine::threadCount();
    EXPECT_GE(threads, 1);
    EXPECT_LE(threads, 8);
}

} // namespace
} // namespace sonavra::whisper
