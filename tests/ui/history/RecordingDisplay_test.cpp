// The detail screen's derived state: speaker turns and labels, the mode after a re-run, the
// files it may reach, and the waveform's peaks and bar heights.
#include "ui/history/RecordingDisplay.h"
#include "ui/history/WaveformPeaks.h"

#include "recording/audio/AudioProcessor.h"
#include "support/TempDir.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <random>

using namespace sonavra;

namespace {

// Checks the logic behind the detail page without loading any QML, mostly through tables of cases.
// Segments made by this helper become speaker turns, and a recording's metadata becomes the
// display state that decides which modes are offered. Further tests cover the mode chosen after a
// re-run, speaker names and colours, the shared text and the folder check on a recording's audio
// path. The waveform tests compare peaks gathered chunk by chunk with those computed from the
// whole array. The tests share no state, so they can run in any order.
RecordingSegment segment(const QString &text, float start, float end, std::optional<qint64> speaker)
{
    RecordingSegment s;
    s.text = text;
    s.start = start;
    s.end = end;
    s.speaker = speaker;
    return s;
}

} // namespace

TEST(RecordingDisplay, ConsecutiveSegmentsOfOneSpeakerMergeAndEmptyOnesAreSkipped)
{
    // The blank segment is dropped without ending the run, so the turn joins the trimmed texts
    // with one space and spans 0.0 to 31.5. The gap between 2 and 30 seconds does not split it,
    // since only a change of speaker does. A segment without a speaker becomes a turn numbered -1.
    const QList<SpeakerTurn> turns = RecordingDisplay::buildSpeakerTurns({
        segment(QStringLiteral(" Hello "), 0.0f, 1.0f, 1),
        segment(QStringLiteral("   "), 1.0f, 2.0f, 1),
        segment(QStringLiteral("there\n"), 30.0f, 31.5f, 1),
        segment(QStringLiteral("Hi"), 32.0f, 33.0f, 2),
        segment(QStringLiteral("who?"), 34.0f, 35.0f, std::nullopt),
    });
    EXPECT_EQ(turns, (QList<SpeakerTurn>{{1, QStringLiteral("Hello there"), 0.0f, 31.5f},
                                         {2, QStringLiteral("Hi"), 32.0f, 33.0f},
                                         {-1, QStringLiteral("who?"), 34.0f, 35.0f}}));
}

TEST(RecordingDisplay, TheDisplayStateFollowsTheMetadata)
{
    struct Case
    {
        const char *what;
        // An absent text and a blank one are different inputs: only the absent one means that the
        // model gave no result.
        std::optional<QString> llm;
        std::optional<QString> llmName;
        bool speakers;
        bool hasLLM;
        bool failed;
        QStringList modes;
    };
    // A model name without a text counts as a failed run. Having speakers does not change that, so
    // the last case is both failed and segmented.
    const QList<Case> cases = {
        {"voice only", std::nullopt, std::nullopt, false, false, false, {"original"}},
        {"model text", QStringLiteral("Done."), QStringLiteral("GPT"), false, true, false, {"original", "processed"}},
        {"spaces count", QStringLiteral("  "), QStringLiteral("GPT"), false, true, false, {"original", "processed"}},
        {"model failed", std::nullopt, QStringLiteral("GPT"), false, false, true, {"original"}},
        {"speakers", std::nullopt, QStringLiteral("GPT"), true, false, true, {"original", "segmented"}},
    };
    for (const Case &c : cases) {
        RecordingMetadata m;
        m.llmResult = c.llm;
        m.languageModelName = c.llmName;
        // One segment with text is present in each case, so hasSegments can only depend on whether
        // it carries a speaker number.
        m.segments = QList<RecordingSegment>{
            segment(QStringLiteral("a"), 0, 1, c.speakers ? std::optional<qint64>(1) : std::nullopt)};
        const RecordingDisplayState state = RecordingDisplayState::of(m);
        SCOPED_TRACE(c.what);
        EXPECT_EQ(state.hasLLMResult, c.hasLLM);
        EXPECT_EQ(state.hasFailedLLM, c.failed);
        EXPECT_EQ(state.hasSegments, c.speakers);
        EXPECT_EQ(state.availableDisplayModes, c.modes);
        EXPECT_EQ(state.speakerTurns.size(), 1) << "turns are built even without speakers";
    }
}

TEST(RecordingDisplay, TheModeAfterAReRunIsChosenFromTheRefreshedRecording)
{
    struct Case
    {
        bool segments;
        bool llmText;
        bool modeUsesLLM;
        const char *expected;
    };
    // Speaker segments win whatever the other two flags say. Without them the model text is shown
    // only if it exists and the mode uses a model, so a text together with a mode that uses none
    // still gives the original.
    for (const Case c : {Case{true, false, false, "segmented"}, Case{true, true, true, "segmented"},
                         Case{false, true, true, "processed"},
                         // The mode asked for a rewrite that did not come: the transcript, not an empty page.
                         Case{false, false, true, "original"}, Case{false, true, false, "original"}}) {
        // The flags are set by hand and speakerTurns stays empty, which shows that the choice
        // rests on the flags.
        RecordingDisplayState state;
        state.hasSegments = c.segments;
        state.hasLLMResult = c.llmText;
        EXPECT_EQ(RecordingDisplay::displayModeAfterReprocess(state, c.modeUsesLLM), QString::fromLatin1(c.expected));
    }
}

TEST(RecordingDisplay, SpeakersAreNamedColouredAndSharedInOrder)
{
    RecordingMetadata m;
    // The second speaker is listed without a name and has to fall back to its number, like one
    // that is not listed at all.
    m.speakers = QList<RecordingSpeaker>{{QStringLiteral("Alice"), 1}, {QString(), 2}};
    struct Case
    {
        qint64 number;
        const char *label;
        int palette;
    };
    // Colours start at speaker 1 with index 0 and are reused, so speaker 7 gets the same one as
    // speaker 1. Numbers below 1 have no colour and give -1.
    for (const Case c : {Case{-1, "Unknown", -1}, Case{0, "Speaker 0", -1}, Case{1, "Alice", 0},
                         Case{2, "Speaker 2", 1}, Case{7, "Speaker 7", 0}}) {
        EXPECT_EQ(RecordingDisplay::speakerDisplayName(m, c.number), QString::fromLatin1(c.label));
        EXPECT_EQ(RecordingDisplay::speakerPaletteIndex(c.number), c.palette);
    }
    const QList<SpeakerTurn> turns{
        {1, QStringLiteral("one"), 0, 1}, {2, QStringLiteral("two"), 1, 2}, {-1, QStringLiteral("three"), 2, 3}};
    // Turns are separated by a blank line, and each starts with the same display name the page
    // would show, fallbacks included.
    EXPECT_EQ(RecordingDisplay::segmentedShareText(m, turns),
              QStringLiteral("Alice: one\n\nSpeaker 2: two\n\nUnknown: three"));
    EXPECT_EQ(RecordingDisplay::segmentedShareText(m, {}), QString());
}

TEST(RecordingDisplay, FilesAreReachedOnlyInsideTheRecordingsFolder)
{
    test::IsolatedDirs dirs;
    const QString recordings = dirs.path() + "/recordings";
    const QString outside = dirs.path() + "/private";
    ASSERT_TRUE(QDir().mkpath(recordings + "/take-1"));
    // The outside folder really exists, so the cases that lead there are refused for where they
    // point and not for being absent.
    ASSERT_TRUE(QDir().mkpath(outside));
    // The link's own name lies inside the recordings folder; only resolving it reveals that the
    // target is outside.
    ASSERT_TRUE(QFile::link(outside, recordings + "/escape"));
    struct Case
    {
        const char *folderName;
        bool reachable;
    };
    // An empty name would stand for the recordings folder itself, which is not a recording, and a
    // missing folder is refused as well.
    for (const Case c : {Case{"take-1", true}, Case{"..", false}, Case{"../private", false}, Case{"/etc", false},
                         Case{"", false}, Case{"missing", false}, Case{"escape", false}}) {
        RecordingMetadata m;
        m.folderName = QString::fromLatin1(c.folderName);
        SCOPED_TRACE(c.folderName);
        // No output.wav is created in take-1, so the path depends on the folder alone and the
        // caller cannot take it as proof that the file exists.
        const QString audio = RecordingDisplay::audioFilePath(recordings, m);
        EXPECT_EQ(!audio.isEmpty(), c.reachable);
        if (c.reachable) {
            // Compared in canonical form, because the temporary folder may itself be reached
            // through a link.
            EXPECT_EQ(audio, QFileInfo(recordings).canonicalFilePath() + "/take-1/output.wav");
        }
    }
}

TEST(WaveformPeaks, BarHeightsFollowTheSquareRootOfThePeak)
{
    // Silence keeps a bar of 2, and a peak of two thirds already fills the height of 20. A peak of
    // 0.1 is 0.15 of that level; its square root is about 0.387, which gives 7.75 and rounds to 8.
    EXPECT_EQ(WaveformPeaks::barHeights({0.0f, 0.1f, 2.0f / 3.0f, 1.0f}, 20), (QList<int>{2, 8, 20, 20}));
    struct Case
    {
        double time;
        double duration;
        bool known;
        int played;
    };
    // Halfway through 10 seconds, 30 of the 60 bars are played. An unknown or zero duration gives
    // 0, so there is no division by zero.
    for (const Case c : {Case{5, 10, true, 30}, Case{0, 10, true, 0}, Case{5, 10, false, 0}, Case{5, 0, true, 0},
                         Case{10, 10, true, 60}})
        EXPECT_EQ(WaveformPeaks::playedBarCount(c.time, c.duration, c.known, 60), c.played);
}

TEST(WaveformPeaks, TheStreamingPeaksMatchTheWholeArrayOnesWithinOneBlock)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    struct Case
    {
        std::size_t length;
        bool exact;
    };
    // Short streams keep every sample; long ones merge blocks, so a run's edge may move by one.
    for (const Case c : {Case{0, true}, Case{59, true}, Case{60, true}, Case{8000, true}, Case{500001, false}}) {
        // The noise stays within 0.5, below the spikes of 0.8 and 0.9. With 500001 samples a run
        // is 8333 long and its spike sits at offset 4166, far from both edges.
        std::vector<float> samples(c.length);
        for (float &s : samples)
            s = noise(random);
        // A loud spike in every run, so each peak is known whatever the edges.
        for (std::size_t i = 0; c.length >= 60 && i < 60; ++i)
            samples[i * (c.length / 60) + c.length / 120] = i % 2 ? 0.9f : -0.8f;
        PeakAccumulator streamed;
        // Feeds the samples in pieces as a file reader would. The last piece is shorter: 500001
        // samples make 122 full pieces and one of 289.
        for (std::size_t at = 0; at < samples.size(); at += 4096)
            streamed.add(std::span<const float>(samples).subspan(at, std::min<std::size_t>(4096, samples.size() - at)));
        const Samples whole = AudioProcessor::peakEnvelope(samples, 60);
        const std::vector<float> peaks = streamed.peaks(60);
        SCOPED_TRACE(c.length);
        // There are 60 peaks even for an empty stream or one with fewer samples than bars.
        ASSERT_EQ(peaks.size(), 60u);
        for (std::size_t i = 0; i < 60; ++i) {
            if (c.exact)
                EXPECT_EQ(peaks[i], whole[i]) << i;
            else
                EXPECT_NEAR(peaks[i], whole[i], 1e-6) << i;
        }
    }
}
