/*
 * Checks that a long take is cut into windows at quiet moments, transcribed one window after
 * another and joined again on a single time line. An in-memory file supplies the samples and a
 * recorder plays the engine, keeping each window it was given so that the tests can put the take
 * together again. Read errors, engine failures and cancellation must end the work at the window
 * they concern. The last test sends a real WAV file through the pipeline with windows of the
 * default size.
 */
#include "transcription/WindowedTranscription.h"

#include "support/audio/AudioTestTools.h"
#include "support/transcription/Fakes.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionPipeline.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>

using namespace sonavra;
using sonavra::test::awaitTask;

namespace {

// Small windows so that the cases stay readable: 1000 samples, a cut searched in the last 200,
// loudness compared over 20 samples.
const TranscriptionWindows small{1000, 200, 20};

// An even loud tone (every stretch as loud as any other) with silent stretches [from, to).
Samples loudWithGaps(std::size_t n, std::vector<std::pair<std::size_t, std::size_t>> gaps = {})
{
    Samples samples(n);
    for (std::size_t i = 0; i < n; ++i)
        samples[i] = i % 2 ? 0.5f : -0.5f;
    // The end of a gap is clamped to the take's length but its start is not, so a gap has to begin
    // within the take.
    for (auto [from, to] : gaps)
        std::fill(samples.begin() + std::ptrdiff_t(from), samples.begin() + std::ptrdiff_t(std::min(to, n)), 0.0f);
    return samples;
}

// A mono 16 kHz file in memory, read in the blocks it is asked for; optionally failing at a frame.
class MemoryAudioFile : public AudioFile
{
public:
    // A negative failAt means that reading does not fail.
    explicit MemoryAudioFile(Samples samples, qint64 failAt = -1) : m_samples(std::move(samples)), m_failAt(failAt) {}
    int sampleRate() const override { return 16000; }
    int channels() const override { return 1; }
    qint64 frames() const override { return qint64(m_samples.size()); }
    QString formatName() const override { return QStringLiteral("memory"); }
    bool rewind() override
    {
        m_position = 0;
        return true;
    }
    qint64 read(float *out, qint64 frames) override
    {
        // Tests the frames asked for, not those left, and leaves the position alone, so a repeated
        // read fails again. With failAt at 1500, a read of 1000 from the start succeeds and a
        // second one of 1000 fails.
        if (m_failAt >= 0 && m_position + frames > m_failAt)
            return -1;
        // Gives a short block near the end and 0 once everything has been read.
        const qint64 n = std::min(frames, qint64(m_samples.size()) - m_position);
        std::copy_n(m_samples.begin() + m_position, n, out);
        m_position += n;
        return n;
    }

private:
    Samples m_samples;
    qint64 m_position = 0;
    qint64 m_failAt;
};

// Answers each window with one segment over it, named by its number; remembers the windows.
struct WindowRecorder
{
    std::vector<Samples> windows;
    // Counted from 1; the default of -1 matches no window.
    int failOnWindow = -1;

    // The callable holds a pointer to this recorder, so the recorder must outlive it. The callable
    // must itself outlive the tasks it returns, because a lambda's captures live in the lambda
    // object and not in the coroutine's frame.
    WindowTranscriber callable()
    {
        return [this](Samples window) -> QCoro::Task<Transcript> {
            // Recorded before the failure check, so a window that fails is counted too.
            windows.push_back(window);
            const int number = int(windows.size());
            if (number == failOnWindow)
                throw std::runtime_error("engine failed");
            Transcript transcript;
            // The spaces at both ends make the joining trim each part.
            transcript.text = QStringLiteral(" w%1 ").arg(number);
            RecordingSegment segment;
            // Times count from the window's own start; moving them onto the take's time line is
            // left to the code under test.
            segment.start = 0;
            segment.end = float(window.size()) / 16000.0f;
            segment.text = transcript.text;
            transcript.segments = {segment};
            transcript.language = QStringLiteral("en");
            co_return transcript;
        };
    }
};

} // namespace

// With a window of 1000 and a search over the last 200, the stretches compared lie between 800 and
// 1000, and the cut is the middle of the quietest one. Among equals the latest wins: a pause from
// 900 to 940 gives the stretch 920 to 940 and a cut at 930. Without a pause in that range all are
// equally loud, so 980 to 1000 gives 990.
TEST(WindowedTranscription, CutsAtTheQuietestMomentNearTheWindowsEnd)
{
    const struct
    {
        const char *what;
        std::vector<std::pair<std::size_t, std::size_t>> gaps;
        std::size_t expected;
    } cases[] = {
        {"a pause just before the end", {{900, 940}}, 930},
        {"a pause at the very end", {{980, 1000}}, 990},
        {"a pause before the searched stretch is ignored: the window's end", {{100, 300}}, 990},
        {"of two pauses, the later", {{820, 860}, {900, 960}}, 950},
    };
    for (const auto &c : cases) {
        const Samples samples = loudWithGaps(1500, c.gaps);
        EXPECT_EQ(quietestCut(samples, small), c.expected) << c.what;
    }
}

TEST(WindowedTranscription, JoinsTheWindowsOnTheTakesTimeLineWithoutLosingASample)
{
    // 3500 samples with a pause in the search region of each window's end.
    const Samples take = loudWithGaps(3500, {{880, 920}, {1800, 1840}, {2700, 2760}});
    WindowRecorder engine;
    const Transcript joined = awaitTask(
        transcribeInWindows(std::make_shared<MemoryAudioFile>(take), engine.callable(), {}, small));

    // 3500 samples need at least four windows of up to 1000. The first cut falls at 910, in the
    // middle of 900 to 920, the last silent stretch of its search.
    ASSERT_EQ(engine.windows.size(), 4u);
    Samples again;
    // Start times worked out from the window sizes alone, independent of the joined transcript
    // they are compared with. Adding 0.5 further down rounds a time back to its sample index.
    std::vector<float> starts;
    for (const Samples &window : engine.windows) {
        EXPECT_LE(window.size(), small.window);
        starts.push_back(float(again.size()) / 16000.0f);
        again.insert(again.end(), window.begin(), window.end());
    }
    EXPECT_EQ(again, take); // every sample once, in order
    // Each cut falls inside a pause.
    for (std::size_t i = 1; i < starts.size(); ++i)
        EXPECT_FLOAT_EQ(take[std::size_t(starts[i] * 16000.0f + 0.5f)], 0.0f) << i;

    EXPECT_EQ(joined.text, QStringLiteral("w1 w2 w3 w4"));
    ASSERT_EQ(joined.segments.size(), 4);
    for (qsizetype i = 0; i < joined.segments.size(); ++i)
        EXPECT_FLOAT_EQ(joined.segments[i].start, starts[std::size_t(i)]) << i;
    // The last window is shorter than the rest, and its end must still land on the take's end.
    EXPECT_FLOAT_EQ(joined.segments.last().end, 3500.0f / 16000.0f);
    EXPECT_EQ(joined.language, QStringLiteral("en"));
}

// The engine takes the window by value, so the capacity is measured after the hand-over. A copied
// vector need not keep its spare room, while a moved one brings its buffer along.
TEST(WindowedTranscription, EveryWindowHasRoomForTheEnginesTrailingSilence)
{
    // An engine that pads a window in place holds no second copy of it.
    const Samples take = loudWithGaps(3500, {{880, 920}, {1800, 1840}});
    for (const std::size_t headroom : {std::size_t(0), std::size_t(64), std::size_t(4800)}) {
        TranscriptionWindows windows = small;
        windows.headroom = headroom;
        std::vector<std::pair<std::size_t, std::size_t>> seen; // size, capacity
        const WindowTranscriber engine = [&seen](Samples window) -> QCoro::Task<Transcript> {
            seen.emplace_back(window.size(), window.capacity());
            co_return Transcript{};
        };
        awaitTask(transcribeInWindows(std::make_shared<MemoryAudioFile>(take), engine, {}, windows));
        // Makes sure there are windows to check; with none, the loop below would pass without
        // testing anything.
        ASSERT_GE(seen.size(), 3u) << headroom;
        for (const auto &[size, capacity] : seen)
            EXPECT_GE(capacity, size + headroom) << headroom;
    }
}

TEST(WindowedTranscription, AReadErrorOrAFailingWindowEndsIt)
{
    {
        WindowRecorder engine;
        // The first 1000 samples lie before the failing frame at 1500, while the next window needs
        // samples beyond it.
        auto file = std::make_shared<MemoryAudioFile>(loudWithGaps(3000), 1500);
        EXPECT_THROW(awaitTask(transcribeInWindows(file, engine.callable(), {}, small)), AudioFileException);
        EXPECT_EQ(engine.windows.size(), 1u); // the first window was read whole and transcribed
    }
    {
        WindowRecorder engine;
        // 3000 samples need at least three windows, so a count of two shows that nothing was
        // transcribed after the failure.
        engine.failOnWindow = 2;
        auto file = std::make_shared<MemoryAudioFile>(loudWithGaps(3000));
        EXPECT_THROW(awaitTask(transcribeInWindows(file, engine.callable(), {}, small)), std::runtime_error);
        EXPECT_EQ(engine.windows.size(), 2u);
    }
    {
        WindowRecorder engine;
        CancelToken cancelled;
        // Cancelled before the start, so not even the first window may reach the engine.
        cancelled.cancel();
        auto file = std::make_shared<MemoryAudioFile>(loudWithGaps(3000));
        EXPECT_THROW(awaitTask(transcribeInWindows(file, engine.callable(), cancelled, small)), CancelledError);
        EXPECT_TRUE(engine.windows.empty());
    }
}

TEST(WindowedTranscription, ALongTakeReachesTheEngineAWindowAtATimeThroughThePipeline)
{
    // 21 minutes of a tone with a pause every minute, as a real 16 kHz mono WAV take.
    QTemporaryDir dir;
    const QString take = dir.filePath(QStringLiteral("output.wav"));
    // Needs the sox program; if it cannot be started, execute() returns a negative number and the
    // test stops here. A tone of 59.5 s and 0.5 s of silence make one minute, and 20 repeats bring
    // it to 21.
    ASSERT_EQ(QProcess::execute(QStringLiteral("sox"), {"-n", "-r", "16000", "-c", "1", "-b", "16", take, "synth",
                                                        "59.5", "sine", "300", "pad", "0", "0.5", "repeat", "20"}),
              0);
    const qint64 total = 21 * 60 * 16000;

    const struct
    {
        const char *what;
        // Counted from 0, as the script's call number is, so 1 means the second window and -1
        // none.
        int failingCall;
    } cases[] = {{"every window transcribed", -1}, {"the second window fails", 1}};
    for (const auto &c : cases) {
        auto engine = std::make_shared<test::ScriptedBatchTranscriber>(
            [&](const Samples &window, const TranscriptionConfig &, int call) {
                if (call == c.failingCall)
                    throw TranscriptionError(TranscriptionError::unknown);
                Transcript t;
                t.text = QStringLiteral("part %1").arg(call + 1);
                RecordingSegment segment;
                segment.end = float(window.size()) / 16000.0f;
                t.segments = {segment};
                return t;
            });
        TranscriptionPipeline pipeline(
            {std::make_shared<AudioFileReader>(), engine, nullptr, std::make_shared<test::FakeLLMStreamer>()});
        TranscriptionRequest request;
        request.audioURL = take;
        request.voiceModel = Model::whisperTiny();
        request.target = TranscriptionRequest::NewRecording{};
        // Gives the transcript alone, without building a recording. An engine failure arrives in
        // its error field and is not thrown.
        const Transcript transcript = awaitTask(pipeline.batchTranscript(request, {}));

        // 16 samples are a millisecond, so 20,160,000 samples give 1,260,000 ms. The duration
        // covers the whole take even when the second window failed.
        EXPECT_EQ(transcript.duration, total / 16) << c.what;
        if (c.failingCall >= 0) {
            EXPECT_TRUE(transcript.error) << c.what;
            EXPECT_EQ(engine->chunkSizes.size(), 2) << c.what;
            continue;
        }
        // Five-minute windows.
        ASSERT_EQ(engine->chunkSizes.size(), 5) << c.what;
        qint64 start = 0;
        for (qsizetype i = 0; i < 5; ++i) {
            EXPECT_LE(engine->chunkSizes[i], qsizetype(TranscriptionWindows().window));
            EXPECT_FLOAT_EQ(transcript.segments[i].start, float(start) / 16000.0f);
            start += engine->chunkSizes[i];
        }
        // The window sizes add up to the take: nothing is lost or sent twice at a cut.
        EXPECT_EQ(start, total);
        // The first cut is in the pause at the end of the fifth minute.
        EXPECT_GE(engine->chunkSizes[0], qsizetype(299.5 * 16000));
        EXPECT_EQ(transcript.text, QStringLiteral("part 1 part 2 part 3 part 4 part 5"));
    }
}
