/*
 * Runs a realtime session against a scripted engine and checks the text, segments and updates it
 * builds from partial and final pieces. A test starts the session, may feed audio, and then calls
 * finishAudio, which closes the audio and waits for the engine's stream to end. That wait races a
 * time-out on the session's clock, so the clock's sleep mode decides which side wins. A failed or
 * timed-out stream gives no transcript.
 */
#include "support/transcription/Fakes.h"
#include "foundation/async/Detach.h"

#include "transcription/RealtimeTranscriptionSession.h"
#include "transcription/TranscriptionError.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Emits its scripted segments once the samples have ended (or at once), then ends the stream
// normally, with `failure`, or never.
class ScriptedRealtime : public RealtimeTranscribing
{
public:
    // Returns the channel at once while drive goes on filling it. Both hold the same stream, so
    // what drive yields reaches the caller.
    Channel<RealtimeSegment> transcribe(const Model &, Channel<Samples> samples, TranscriptionConfig config) override
    {
        configs.append(config);
        Channel<RealtimeSegment> out;
        detach(drive(samples, out), QStringLiteral("scripted live session"));
        return out;
    }

    QList<RealtimeSegment> segments;
    std::exception_ptr failure;
    // When false the output is left open, even if a failure is set.
    bool endsStream = true;
    QList<TranscriptionConfig> configs;
    qsizetype received = 0;

private:
    QCoro::Task<void> drive(Channel<Samples> samples, Channel<RealtimeSegment> out)
    {
        // Yielded before the first wait for audio, so the segments are in the stream even when
        // nothing is ever fed.
        for (const RealtimeSegment &segment : segments)
            out.yield(segment);
        // Ends when the session closes the audio channel. Until then the stream stays open, which
        // ties its end to finishAudio or cancel.
        while (std::optional<Samples> buffer = co_await samples.next())
            received += qsizetype(buffer->size());
        if (!endsStream)
            co_return;
        if (failure)
            out.fail(failure);
        else
            out.finish();
    }
};

// Start and end can be left out separately, which lets a test make a final piece with only half
// its timing.
RealtimeSegment piece(const QString &text, bool isFinal, std::optional<float> start = std::nullopt,
                      std::optional<float> end = std::nullopt)
{
    RealtimeSegment s;
    s.text = text;
    s.isFinal = isFinal;
    s.start = start;
    s.end = end;
    return s;
}

// Satisfies both conditions for a live session, the mode's and the model's, so a test can switch
// off one at a time.
TranscriptionRequest realtimeRequest()
{
    TranscriptionRequest r;
    r.mode.realtimeOutput = true;
    r.mode.language = QStringLiteral("en");
    r.voiceModel = Model::deepgramNova3();
    r.voiceModel.supportsRealtime = true;
    return r;
}

// Returns only when the stream has ended, so a session that left its updates open would hang the
// test here.
QList<RealtimeTranscriptionUpdate> drain(Channel<RealtimeTranscriptionUpdate> updates)
{
    QList<RealtimeTranscriptionUpdate> all;
    while (std::optional<RealtimeTranscriptionUpdate> update = await(updates.next()))
        all.append(*update);
    return all;
}

} // namespace

// Each half turns off one condition and leaves the other on, so neither alone may be enough to
// start.
TEST(RealtimeTranscriptionSession, StartsOnlyForRealtimeModesAndModels)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    TranscriptionRequest r = realtimeRequest();
    r.voiceModel.supportsRealtime = false;
    EXPECT_EQ(RealtimeTranscriptionSession::start(r, engine), nullptr);
    r = realtimeRequest();
    r.mode.realtimeOutput = false;
    EXPECT_EQ(RealtimeTranscriptionSession::start(r, engine), nullptr);
}

TEST(RealtimeTranscriptionSession, PartialsThenAFinalGiveThreeUpdatesAndTheFinalText)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    engine->segments = {piece(QStringLiteral("hel"), false), piece(QStringLiteral("hello"), false),
                        piece(QStringLiteral("hello there"), true, 0.0f, 1.2f)};
    ManualClock timing;
    // The time-out sleep is held, so only the end of the engine's stream can finish the session.
    timing.sleeps = ManualClock::Sleeps::held;
    auto session = RealtimeTranscriptionSession::start(realtimeRequest(), engine, &timing);
    ASSERT_NE(session, nullptr);
    session->feed(Samples(40'000));
    session->feed(Samples(40'000));
    const std::optional<Transcript> transcript = await(session->finishAudio());
    ASSERT_TRUE(transcript);
    EXPECT_EQ(transcript->text, QStringLiteral("hello there"));
    // At 16 samples per millisecond, 80,000 / 16 = 5000 ms. The duration comes from the audio fed
    // and not from the last segment, which ends at 1.2 s.
    EXPECT_EQ(transcript->duration, 5000); // 80,000 fed samples
    ASSERT_EQ(transcript->segments.size(), 1);
    EXPECT_FLOAT_EQ(transcript->segments[0].end, 1.2f);
    EXPECT_EQ(engine->received, 80'000);
    // The updates are read after the session has finished, so they must have been kept. The first
    // field is the confirmed text and the second the open partial, which the final piece clears.
    EXPECT_EQ(drain(session->updates()),
              (QList<RealtimeTranscriptionUpdate>{{QString(), QStringLiteral("hel")},
                                                  {QString(), QStringLiteral("hello")},
                                                  {QStringLiteral("hello there"), std::nullopt}}));
    EXPECT_FALSE(engine->configs[0].diarize);
}

TEST(RealtimeTranscriptionSession, TrailingPartialIsKeptAndUntimedFinalsAddNoSegment)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    // "one" is final but has a start and no end, so it gives text and no segment. "two" never
    // becomes final, yet it is joined to the confirmed text when the audio finishes.
    engine->segments = {piece(QStringLiteral("one"), true, 0.5f), piece(QStringLiteral("two"), false)};
    ManualClock timing;
    timing.sleeps = ManualClock::Sleeps::held;
    auto session = RealtimeTranscriptionSession::start(realtimeRequest(), engine, &timing);
    const std::optional<Transcript> transcript = await(session->finishAudio());
    ASSERT_TRUE(transcript);
    EXPECT_EQ(transcript->text, QStringLiteral("one two"));
    EXPECT_TRUE(transcript->segments.isEmpty());
}

TEST(RealtimeTranscriptionSession, CumulativeFinalsReplaceTheConfirmedText)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    RealtimeSegment first = piece(QStringLiteral("a"), true);
    RealtimeSegment second = piece(QStringLiteral("a b"), true);
    // A cumulative final holds all the text so far, so "a b" replaces "a". The last piece is an
    // ordinary final and is appended; treating all three alike would give "a a b c" or just "c".
    first.isCumulative = second.isCumulative = true;
    engine->segments = {first, second, piece(QStringLiteral("c"), true)};
    ManualClock timing;
    timing.sleeps = ManualClock::Sleeps::held;
    auto session = RealtimeTranscriptionSession::start(realtimeRequest(), engine, &timing);
    EXPECT_EQ(await(session->finishAudio())->text, QStringLiteral("a b c"));
}

// The text "lost" was already confirmed when the stream failed, but it must not be passed off as a
// complete transcript.
TEST(RealtimeTranscriptionSession, AFailedStreamGivesNoTranscript)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    engine->segments = {piece(QStringLiteral("lost"), true)};
    engine->failure = std::make_exception_ptr(TranscriptionError::http(502));
    ManualClock timing;
    timing.sleeps = ManualClock::Sleeps::held;
    LogCapture log;
    auto session = RealtimeTranscriptionSession::start(realtimeRequest(), engine, &timing);
    EXPECT_FALSE(await(session->finishAudio()));
    EXPECT_EQ(log.count(QStringLiteral("Realtime transcription failed")), 1);
}

TEST(RealtimeTranscriptionSession, AStreamThatNeverEndsTimesOut)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    engine->segments = {piece(QStringLiteral("stuck"), false)};
    // The engine reads all the audio and then leaves its output open, so waiting for it alone
    // would never end.
    engine->endsStream = false;
    ManualClock timing; // sleeps complete at once: the time-out wins
    LogCapture log;
    auto session = RealtimeTranscriptionSession::start(realtimeRequest(), engine, &timing);
    EXPECT_FALSE(await(session->finishAudio()));
    // Exactly one sleep of the full time-out is expected, so no other wait may use this clock.
    EXPECT_EQ(timing.slept, QList<std::chrono::milliseconds>{RealtimeTranscriptionSession::finishTimeout});
    EXPECT_EQ(log.count(QStringLiteral("Realtime transcription timed out")), 1);
}

// finishAudio is not called here: cancel alone must close the audio, which lets the engine's loop
// end, and the updates, which lets drain return.
TEST(RealtimeTranscriptionSession, CancelEndsBothStreams)
{
    auto engine = std::make_shared<ScriptedRealtime>();
    engine->endsStream = false;
    auto session = RealtimeTranscriptionSession::start(realtimeRequest(), engine);
    session->feed(Samples(10));
    session->cancel();
    drain(session->updates()); // returns: the update stream has ended
    session.reset();
    // Lets work still queued on the event loop run after the session is gone. The engine is still
    // alive then, which its drive coroutine needs.
    QCoreApplication::processEvents();
    SUCCEED();
}
