// The capture engine's own rules, over an in-memory input backend.
#include "recording/audio/AudioCaptureEngine.h"

#include "support/audio/AudioTestTools.h"
#include "support/audio/CaptureHarness.h"
#include "support/audio/FileAudioInputBackend.h"
#include "support/TempDir.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

// Drives the capture engine through starts, stops and route changes against a shared FakeInputs
// record instead of real devices. A test sets ports, error codes or opening failures in that
// record, and reads its session list and call counters back after the engine has acted. Results of
// engine calls come back through awaitTask, while samples, levels and interruptions arrive in a
// CaptureCollector, which has to be attached before the start that should feed it. Route changes
// during capture go through onBackend, so they happen on the backend's own thread.
class CaptureEngineTest : public testing::Test
{
protected:
    CaptureEngineTest()
    {
        // Two interleaved channels, one second at 48 kHz. A 300 Hz tone fits exactly 300 times,
        // 160 frames a period, so the end of the buffer meets its beginning without a jump. The
        // peak of 0.5 is what the waveform check relies on.
        inputs->frames.resize(48000 * 2);
        for (std::size_t f = 0; f < 48000; ++f)
            inputs->frames[2 * f] = inputs->frames[2 * f + 1] =
                0.5f * float(std::sin(2 * std::numbers::pi * 300 * double(f) / 48000));
    }

    std::unique_ptr<AudioCaptureEngine> makeEngine(QVariant preferBuiltIn = {})
    {
        CaptureTiming timing;
        timing.hardwareDebounce = 80ms;
        timing.rebuildBackoff = 40ms;
        timing.stallTimeout = 10s;
        // The factory holds its own reference to the record, but it also captures the fixture to
        // set backendPtr, so an engine must not outlive the test that made it.
        auto shared = inputs;
        auto engine = std::make_unique<AudioCaptureEngine>(
            [shared, this]() {
                auto backend = std::make_unique<FileAudioInputBackend>(shared);
                // Taken before the move below, after which get() would return null. The pointer
                // owns nothing and names only the latest backend made.
                backendPtr = backend.get();
                return std::unique_ptr<AudioInputBackend>(std::move(backend));
            },
            [preferBuiltIn](const QString &key) {
                // Every other key reads as an invalid QVariant, the same answer a preference that
                // was never stored gives here.
                return key == "preferBuiltInMicrophone" ? preferBuiltIn : QVariant();
            },
            timing);
        return engine;
    }

    // Runs on the engine's thread, where the backend lives.
    void onBackend(const std::function<void()> &work)
    {
        // Blocks until the work has run, so lambdas may capture locals by reference. Calling it
        // from the backend's own thread would deadlock, and a backend must already exist, so start
        // the engine first.
        QMetaObject::invokeMethod(backendPtr, work, Qt::BlockingQueuedConnection);
    }

    IsolatedDirs dirs;
    std::shared_ptr<FakeInputs> inputs = std::make_shared<FakeInputs>();
    FileAudioInputBackend *backendPtr = nullptr;
};

} // namespace

TEST_F(CaptureEngineTest, SessionOptionsPerBehaviour)
{
    EXPECT_EQ(AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::auto_), 0x2Cu);
    EXPECT_EQ(AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::pause), 0x2Cu);
    // Mixing and lowering each add one low bit to the common 0x2C: 0x2C | 0x01 is 0x2D and 0x2C |
    // 0x02 is 0x2E.
    EXPECT_EQ(AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::mix), 0x2Du);
    EXPECT_EQ(AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::lower), 0x2Eu);
}

TEST_F(CaptureEngineTest, EachBehavioursSessionTreatsOtherProgramsAudioAsItsNameSays)
{
    using media::OtherAudioTreatment;
    const std::pair<std::uint32_t, OtherAudioTreatment> cases[] = {
        {AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::auto_), OtherAudioTreatment::pause},
        {AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::pause), OtherAudioTreatment::pause},
        {AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::mix), OtherAudioTreatment::keepPlaying},
        {AudioCaptureEngine::sessionOptions(MediaPlaybackBehavior::lower), OtherAudioTreatment::lower},
        {AudioCaptureEngine::recordOnlyOptions, OtherAudioTreatment::keepPlaying},
    };
    for (const auto &[options, treatment] : cases)
        EXPECT_EQ(otherAudioTreatment(options), treatment) << options;
}

TEST_F(CaptureEngineTest, DeliversWorkingFormatAndWaveformAndStartsOnlyOnce)
{
    auto engine = makeEngine();
    CaptureCollector c;
    c.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::lower, false));
    ASSERT_TRUE(c.spinUntil([&] { return c.captured.size() > 16000; }, 30000));
    // Fatal, because front() on an empty list below would be undefined.
    ASSERT_FALSE(c.levels.empty());
    EXPECT_EQ(c.levels.front().size(), 100u);
    // The level is the square root of the peak: 0.5 gives about 0.707. A linear level would read
    // 0.5 and fall outside the tolerance.
    EXPECT_NEAR(c.levels.front()[50], std::sqrt(0.5f), 0.02f);
    EXPECT_EQ(awaitTask(engine->currentInputDeviceName()), "Mic One");
    ASSERT_EQ(inputs->sessions.size(), 1u);
    EXPECT_EQ(inputs->sessions[0].second, 0x2Eu);

    // Already running: only the settings change.
    awaitTask(engine->start(MediaPlaybackBehavior::mix, true));
    EXPECT_EQ(inputs->configureCalls, 1);
    EXPECT_EQ(inputs->openCalls, 1);
    EXPECT_EQ(awaitTask(engine->playbackBehavior()), MediaPlaybackBehavior::mix);

    awaitTask(engine->stop());
    // Streams finish asynchronously after stop, hence the wait. Its result is dropped because the
    // next line reports the same condition.
    c.spinUntil([&] { return c.audio.isFinished(); }, 30000);
    EXPECT_TRUE(c.audio.isFinished());
    EXPECT_TRUE(c.waveform.isFinished());
    EXPECT_TRUE(c.interruptions.isFinished());
    EXPECT_EQ(inputs->deactivateCalls, 1);
}

TEST_F(CaptureEngineTest, StopWithoutStartDeactivatesAndFinishesNothing)
{
    auto engine = makeEngine();
    // Stopping an engine that never started is accepted and still deactivates the session once.
    awaitTask(engine->stop());
    EXPECT_EQ(inputs->deactivateCalls, 1);
    EXPECT_FALSE(awaitTask(engine->isRunning()));
}

TEST_F(CaptureEngineTest, RecordOnlyFallbackRules)
{
    const qint64 cannotInterrupt = AudioCaptureEngine::cannotInterruptOthersOSStatus;
    const struct
    {
        // An empty optional lets that session attempt succeed.
        std::optional<qint64> first;
        std::optional<qint64> fallback;
        bool allowed;
        bool starts;
        qint64 thrown;
        // Session attempts recorded, refused ones included: a refusal followed by the fallback
        // makes 2.
        std::size_t sessions;
    } cases[] = {
        {cannotInterrupt, std::nullopt, true, true, 0, 2},                 // falls back to record-only
        {cannotInterrupt, std::nullopt, false, false, cannotInterrupt, 1}, // not allowed: thrown
        {-50, std::nullopt, true, false, -50, 1},                          // other codes are thrown
        {cannotInterrupt, 42, true, false, 42, 2},                         // the fallback's own error
    };
    for (const auto &c : cases) {
        inputs->sessionError = c.first;
        inputs->recordOnlyError = c.fallback;
        // The rows share one record. Without clearing it, the second row would count the first
        // row's 2 sessions plus its own, 3 instead of 1.
        inputs->sessions.clear();
        auto engine = makeEngine();
        if (c.starts) {
            awaitTask(engine->start(MediaPlaybackBehavior::pause, c.allowed));
            EXPECT_TRUE(awaitTask(engine->isRunning()));
            EXPECT_EQ(inputs->sessions.back(), std::make_pair(AudioSessionCategory::record, std::uint32_t(0x05)));
        } else {
            try {
                awaitTask(engine->start(MediaPlaybackBehavior::pause, c.allowed));
                // Not FAIL(), which would return from the test and skip the remaining rows.
                ADD_FAILURE() << "started";
            } catch (const Error &e) {
                EXPECT_EQ(e.code(), c.thrown);
            }
            EXPECT_FALSE(awaitTask(engine->isRunning()));
        }
        EXPECT_EQ(inputs->sessions.size(), c.sessions);
        awaitTask(engine->stop());
    }
}

TEST_F(CaptureEngineTest, InputNotReadyIsHardwareNotReady)
{
    // A single failure is enough to make start throw: unlike a rebuild after a route change, start
    // does not try the opening again.
    inputs->openFailures = 1;
    auto engine = makeEngine();
    try {
        awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
        FAIL();
    } catch (const AudioCaptureError &e) {
        EXPECT_EQ(e.portName(), "Mic One");
        EXPECT_EQ(e.localizedDescription(), "Audio hardware 'Mic One' not ready. Please try again.");
    }
    EXPECT_FALSE(awaitTask(engine->isRunning()));
}

TEST_F(CaptureEngineTest, PrefersTheBuiltInMicrophoneUnlessToldOtherwise)
{
    // The built-in microphone is listed second, so choosing it cannot be a result of list order.
    inputs->ports = {{"usb", "USB Mic", false}, {"internal", "Built-in Mic", true}};
    const struct
    {
        // The text "false" matters because QVariant::toBool() would turn it into false; the engine
        // has to check the stored type before using the value.
        QVariant stored;
        QString expected;
    } cases[] = {
        {QVariant(), "Built-in Mic"},                 // absent counts as true
        {QVariant(QString("false")), "Built-in Mic"}, // not a Boolean: the default
        {QVariant(false), "USB Mic"},
    };
    for (const auto &c : cases) {
        auto engine = makeEngine(c.stored);
        awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
        EXPECT_EQ(awaitTask(engine->currentInputDeviceName()), c.expected);
        awaitTask(engine->stop());
    }
}

namespace {

// A route change while capturing, and what the engine makes of it.
struct RouteChangeCase
{
    const char *name;
    int newIndex;      // the input current after the change
    int openFailures;  // openings of the new input that fail
    int announcements; // route changes announced at once
    AudioCaptureEngine::HardwareChange handled;
    // Failed openings count too: 1 for the start, 2 failures and 1 success make 4, and so do 1 for
    // the start and 3 failures.
    int openCalls;      // the start's opening included
    const char *device; // the input capturing afterwards; none when capture stopped
};

class RouteChangeTest : public CaptureEngineTest, public testing::WithParamInterface<RouteChangeCase>
{};

} // namespace

TEST_P(RouteChangeTest, IsHandledOnce)
{
    const RouteChangeCase &change = GetParam();
    inputs->ports = {{"a", "First", false}, {"b", "Second", false}};
    auto engine = makeEngine();
    QSignalSpy handled(engine.get(), &AudioCaptureEngine::hardwareChangeHandled);
    CaptureCollector c;
    c.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    // The new input, its failures and the whole burst are set in one call on the backend's thread,
    // after start has already opened the first input. Setting the failures earlier would make
    // start itself throw.
    onBackend([&] {
        inputs->currentIndex = change.newIndex;
        inputs->openFailures = change.openFailures;
        for (int i = 0; i < change.announcements; ++i)
            backendPtr->announceRouteChange();
    });
    // When capture stops, the handled signal and the interruption arrive separately, so that case
    // waits for both.
    ASSERT_TRUE(c.spinUntil([&] { return handled.count() > 0 && (change.device || !c.events.empty()); }, 30000));
    c.spinFor(200); // no second handling of the burst: watched for a while
    // The 200 ms watch is more than twice the 80 ms debounce, long enough for a second handling to
    // show up.
    EXPECT_EQ(handled.count(), 1);
    EXPECT_EQ(handled.first().first().value<AudioCaptureEngine::HardwareChange>(), change.handled);
    EXPECT_EQ(inputs->openCalls, change.openCalls);
    if (change.device) {
        EXPECT_EQ(awaitTask(engine->currentInputDeviceName()), change.device);
        // Counting from here shows that samples keep coming after the change, not just that some
        // were collected before it.
        const std::size_t before = c.captured.size();
        ASSERT_TRUE(c.spinUntil([&] { return c.captured.size() > before + 8000; }, 30000));
        EXPECT_TRUE(c.events.empty());
    } else {
        ASSERT_FALSE(c.events.empty());
        EXPECT_EQ(c.events.front().reason, CaptureInterruption::Reason::rebuildFailed);
        EXPECT_TRUE(c.events.front().detail.contains("Second"));
        EXPECT_FALSE(awaitTask(engine->isRunning()));
        // A later start builds capture afresh.
        awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
        // The retries used up the three failures, so this opening succeeds.
        EXPECT_TRUE(awaitTask(engine->isRunning()));
    }
    awaitTask(engine->stop());
}

using Change = AudioCaptureEngine::HardwareChange;
INSTANTIATE_TEST_SUITE_P(CaptureEngine, RouteChangeTest,
                         testing::Values(
                             // A burst on an unchanged input: handled once, nothing rebuilt.
                             RouteChangeCase{"BurstOnTheSameInput", 0, 0, 3, Change::unchanged, 1, "First"},
                             // A new input is rebuilt, retrying twice with backoff.
                             RouteChangeCase{"NewInputAfterTwoRetries", 1, 2, 1, Change::rebuilt, 4, "Second"},
                             // Three failed openings: a failure, and capture stops.
                             RouteChangeCase{"NewInputThatNeverOpens", 1, 3, 1, Change::failed, 4, nullptr}),
                         [](const testing::TestParamInfo<RouteChangeCase> &info) {
                             return std::string(info.param.name);
                         });

TEST_F(CaptureEngineTest, ContinuationsHandedOverLaterWaitForTheNextBuild)
{
    auto engine = makeEngine();
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false)); // no continuations yet
    CaptureCollector c;
    c.attach(*engine);
    c.spinFor(100); // nothing reaches continuations handed over after the build: watched for a while
    EXPECT_TRUE(c.captured.empty());
    // Needed before the second start: on a running engine, start only changes settings and would
    // not build with the new continuations.
    awaitTask(engine->stop());
    CaptureCollector again;
    again.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    EXPECT_TRUE(again.spinUntil([&] { return !again.captured.empty(); }, 30000));
    awaitTask(engine->stop());
}
