// Capture through the real engine from a private PulseAudio server: what is played into the
// null sink comes back through its remapped monitor, the default input.
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioProcessor.h"

#include "platform/media/OtherAudio.h"
#include "support/OtherProgramPlayback.h"
#include "support/audio/AudioTestTools.h"
#include "support/audio/CaptureHarness.h"
#include "support/PulseInput.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

const QString sink = sonavra::test::pulseSink();
const QString mic = sonavra::test::pulseMicrophone();
const QString secondSink = "sonavra_second_sink";
const QString secondMic = "sonavra_second_mic";

QString pactl(const QStringList &args)
{
    const ToolResult r = runTool("pactl", args);
    EXPECT_EQ(r.exitCode, 0) << "pactl " << args.join(' ').toStdString() << ": " << r.err.toStdString();
    return r.out.trimmed();
}

// Module indexes of modules whose arguments mention `name`.
QStringList modulesNaming(const QString &name)
{
    QStringList ids;
    for (const QString &line : runTool("pactl", {"list", "short", "modules"}).out.split('\n'))
        if (line.contains(name))
            ids << line.section('\t', 0, 0);
    return ids;
}

void play(const QString &device, const QString &file)
{
    const ToolResult r = runTool("paplay", {"--device=" + device, file});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
}

// The envelope of `captured` best aligned with `reference` (10 ms windows): correlation, and
// the number of active windows in the aligned stretch.
struct Match
{
    double correlation = 0;
    std::size_t activeCaptured = 0;
    std::size_t activeReference = 0;
};

Match matchSpeech(const Samples &reference, const Samples &captured)
{
    // Only the spoken stretch of the reference counts: how much leading silence reaches the
    // capture depends on when the sink wakes.
    Samples ref = energyEnvelope(reference, 160);
    const float refPeak = *std::max_element(ref.begin(), ref.end());
    const auto loud = [&](float v) { return v > refPeak * 0.1f; };
    const auto first = std::find_if(ref.begin(), ref.end(), loud);
    const auto last = std::find_if(ref.rbegin(), ref.rend(), loud).base();
    ref = Samples(first, last);
    const Samples cap = energyEnvelope(captured, 160);
    Match best;
    for (std::size_t lag = 0; lag + ref.size() <= cap.size(); ++lag) {
        const Samples window(cap.begin() + std::ptrdiff_t(lag), cap.begin() + std::ptrdiff_t(lag + ref.size()));
        const double c = correlation(ref, window);
        if (c > best.correlation) {
            best.correlation = c;
            const float capPeak = *std::max_element(window.begin(), window.end());
            best.activeReference = std::size_t(std::count_if(ref.begin(), ref.end(), loud));
            best.activeCaptured = std::size_t(
                std::count_if(window.begin(), window.end(), [&](float v) { return v > capPeak * 0.1f; }));
        }
    }
    return best;
}

class PulseCapture : public testing::Test
{
protected:
    void SetUp() override
    {
        // Each test starts from the fixture's layout: one sink, its monitor as the default input.
        removeSecondInput();
        restorePulseMicrophone();
        speech = padded(dirs.path() + "/speech.wav",
                        [&](const QString &path) { makeSpeech(path, "Sonavra records this short sentence."); });
    }

    // The null sink wakes from idle when playback starts and its monitor loses the first tens
    // of milliseconds; leading silence keeps the speech itself intact.
    QString padded(const QString &path, const std::function<void(const QString &)> &make)
    {
        const QString raw = path + ".raw.wav";
        make(raw);
        const ToolResult r = runTool("sox", {raw, path, "pad", "0.4", "0"});
        EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
        return path;
    }

    std::unique_ptr<AudioCaptureEngine> makeEngine()
    {
        CaptureTiming timing;
        timing.hardwareDebounce = 100ms;
        timing.rebuildBackoff = 50ms;
        // The program's own stall bound: on a loaded machine the sound server can leave the
        // stream without a buffer, or report a removed input, later than a shorter bound, which
        // would then read an input change as an interruption.
        timing.stallTimeout = CaptureTiming{}.stallTimeout;
        return std::make_unique<AudioCaptureEngine>(makeQtAudioInputBackend, AudioCaptureEngine::PreferenceReader{},
                                                    timing);
    }

    static bool sameActiveLength(const Match &m)
    {
        return std::abs(double(m.activeCaptured) - double(m.activeReference)) <= double(m.activeReference) * 0.1 + 3;
    }

    void expectSpeech(const QString &file, const Samples &captured)
    {
        const Samples reference = soxDecode16k(file);
        const Match m = matchSpeech(reference, captured);
        EXPECT_GT(m.correlation, 0.9);
        EXPECT_NEAR(double(m.activeCaptured), double(m.activeReference), double(m.activeReference) * 0.1 + 3);
        EXPECT_GE(captured.size(), reference.size() * 3 / 4);
    }

    // Waits until what the collector captured after `from` holds the whole of the file's speech
    // (paplay returns once the sink has taken the audio, before the capture has delivered it).
    // False when it never does within the bound.
    static bool awaitSpeech(CaptureCollector &collector, const QString &file, std::size_t from = 0)
    {
        const Samples reference = soxDecode16k(file);
        return collector.spinUntil(
            [&] {
                const Samples heard(collector.captured.begin() + std::ptrdiff_t(from), collector.captured.end());
                const Match m = matchSpeech(reference, heard);
                return m.correlation > 0.9 && sameActiveLength(m) && heard.size() >= reference.size() * 3 / 4;
            },
            30000);
    }

    void addSecondInput()
    {
        pactl({"load-module", "module-null-sink", "sink_name=" + secondSink});
        pactl({"load-module", "module-remap-source", "master=" + secondSink + ".monitor", "source_name=" + secondMic,
               "source_properties=device.description=Second"});
    }

    void removeSecondInput()
    {
        // Unloading the sink takes the source on its monitor with it.
        for (const QString &id : modulesNaming("sink_name=" + secondSink))
            runTool("pactl", {"unload-module", id});
        for (const QString &id : modulesNaming("source_name=" + secondMic))
            runTool("pactl", {"unload-module", id});
    }

    IsolatedDirs dirs;
    QString speech;
};

} // namespace

TEST_F(PulseCapture, CapturesSpeechPlayedIntoTheSink)
{
    auto engine = makeEngine();
    CaptureCollector collector;
    collector.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    EXPECT_TRUE(awaitTask(engine->isRunning()));
    EXPECT_NE(awaitTask(engine->currentInputDeviceName()), "Unknown");

    play(sink, speech);
    EXPECT_TRUE(awaitSpeech(collector, speech));
    awaitTask(engine->stop());
    collector.spinUntil([&] { return collector.audio.isFinished() && collector.waveform.isFinished(); }, 30000);
    EXPECT_TRUE(collector.audio.isFinished());
    EXPECT_TRUE(collector.interruptions.isFinished());
    EXPECT_FALSE(awaitTask(engine->isRunning()));

    expectSpeech(speech, collector.captured);
    ASSERT_FALSE(collector.levels.empty());
    float loudest = 0;
    for (const Samples &levels : collector.levels) {
        ASSERT_EQ(levels.size(), 100u);
        loudest = std::max(loudest, *std::max_element(levels.begin(), levels.end()));
    }
    EXPECT_GT(loudest, 0.2f);
    EXPECT_TRUE(collector.events.empty());
}

TEST_F(PulseCapture, CapturesTheJfkSample)
{
    auto engine = makeEngine();
    CaptureCollector collector;
    collector.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::mix, false));
    const QString jfk = padded(dirs.path() + "/jfk.wav", [](const QString &path) { QFile::copy(jfkWav(), path); });
    play(sink, jfk);
    EXPECT_TRUE(awaitSpeech(collector, jfk));
    awaitTask(engine->stop());
    expectSpeech(jfk, collector.captured);
}

TEST_F(PulseCapture, AnInputAppearingLeavesCaptureAlone)
{
    auto engine = makeEngine();
    QSignalSpy handled(engine.get(), &AudioCaptureEngine::hardwareChangeHandled);
    CaptureCollector collector;
    collector.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    const QString name = awaitTask(engine->currentInputDeviceName());

    addSecondInput();
    ASSERT_TRUE(collector.spinUntil([&] { return handled.count() > 0; }, 30000));
    EXPECT_EQ(handled.first().first().value<AudioCaptureEngine::HardwareChange>(),
              AudioCaptureEngine::HardwareChange::unchanged);
    EXPECT_EQ(awaitTask(engine->currentInputDeviceName()), name);
    play(sink, speech);
    EXPECT_TRUE(awaitSpeech(collector, speech));
    expectSpeech(speech, collector.captured);
    EXPECT_TRUE(collector.events.empty());
    awaitTask(engine->stop());
}

TEST_F(PulseCapture, MovesToAnotherInputWhenTheCurrentOneDisappears)
{
    // Capture starts on the second input, the only one there is; the first one comes back
    // while capturing.
    for (const QString &id : modulesNaming("source_name=" + mic))
        runTool("pactl", {"unload-module", id});
    addSecondInput();
    auto engine = makeEngine();
    QSignalSpy handled(engine.get(), &AudioCaptureEngine::hardwareChangeHandled);
    CaptureCollector collector;
    collector.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    ASSERT_EQ(awaitTask(engine->currentInputDeviceName()), "Second");
    play(secondSink, speech);
    EXPECT_TRUE(awaitSpeech(collector, speech));
    expectSpeech(speech, collector.captured);
    pactl({"load-module", "module-remap-source", "master=" + sink + ".monitor", "source_name=" + mic});
    ASSERT_TRUE(collector.spinUntil([&] { return handled.count() > 0; }, 30000));
    handled.clear();

    removeSecondInput();
    ASSERT_TRUE(collector.spinUntil([&] { return handled.count() > 0; }, 30000));
    EXPECT_EQ(handled.first().first().value<AudioCaptureEngine::HardwareChange>(),
              AudioCaptureEngine::HardwareChange::rebuilt);
    EXPECT_NE(awaitTask(engine->currentInputDeviceName()), "Second");
    const std::size_t moved = collector.captured.size();
    play(sink, speech);
    EXPECT_TRUE(awaitSpeech(collector, speech, moved));
    expectSpeech(speech, Samples(collector.captured.begin() + std::ptrdiff_t(moved), collector.captured.end()));
    EXPECT_TRUE(collector.events.empty());
    awaitTask(engine->stop());
}

TEST_F(PulseCapture, LosingEveryInputSignalsAFailureInsteadOfSilence)
{
    auto engine = makeEngine();
    CaptureCollector collector;
    collector.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    for (const QString &id : modulesNaming("source_name=" + mic))
        runTool("pactl", {"unload-module", id});
    ASSERT_TRUE(collector.spinUntil([&] { return !collector.events.empty(); }, 30000));
    EXPECT_EQ(collector.events.front().reason, CaptureInterruption::Reason::rebuildFailed);
    EXPECT_FALSE(awaitTask(engine->isRunning()));
    awaitTask(engine->stop());
    EXPECT_TRUE(collector.audio.isFinished()
                || collector.spinUntil([&] { return collector.audio.isFinished(); }, 30000));
}

TEST_F(PulseCapture, ASuspendedSourceInterruptsAndResumingRebuilds)
{
    auto engine = makeEngine();
    CaptureCollector collector;
    collector.attach(*engine);
    awaitTask(engine->start(MediaPlaybackBehavior::pause, false));
    // Keep the sink busy so that its monitor delivers all along.
    const QString tone = dirs.path() + "/tone.wav";
    ASSERT_EQ(
        runTool("sox", {"-n", "-r", "48000", "-c", "2", tone, "synth", "6", "sine", "440", "gain", "-12"}).exitCode, 0);
    QProcess player;
    player.start("paplay", {"--device=" + sink, tone});
    ASSERT_TRUE(collector.spinUntil([&] { return collector.captured.size() > 8000; }, 30000));

    pactl({"suspend-source", mic, "1"});
    ASSERT_TRUE(collector.spinUntil([&] { return !collector.events.empty(); }, 30000));
    EXPECT_EQ(collector.events.front().reason, CaptureInterruption::Reason::interrupted);

    pactl({"suspend-source", mic, "0"});
    // Nothing is taken in while interrupted: what came before it is all collected by now.
    collector.drain();
    const std::size_t resumed = collector.captured.size();
    ASSERT_TRUE(collector.spinUntil([&] { return collector.captured.size() > resumed + 8000; }, 30000));
    EXPECT_TRUE(awaitTask(engine->isRunning()));
    awaitTask(engine->stop());
    player.kill();
    player.waitForFinished();
}

TEST_F(PulseCapture, OtherProgramsAreTurnedDownFromStartToStopOnlyWhenAskedTo)
{
    OtherProgramPlayback music(jfkWav());
    ASSERT_TRUE(music.stream().has_value());
    media::OtherAudio::Options options;
    options.journalPath = dirs.path() + "/loweredAudio.json";
    auto otherAudio = std::make_shared<media::OtherAudio>(nullptr, std::make_shared<media::PulseStreams>(), options);

    struct Case
    {
        MediaPlaybackBehavior behaviour;
        bool lowered;
    };
    for (const Case c : {Case{MediaPlaybackBehavior::lower, true}, Case{MediaPlaybackBehavior::mix, false}}) {
        SCOPED_TRACE(rawValue(c.behaviour).toStdString());
        AudioCaptureEngine engine(qtAudioInputBackendFactory(otherAudio));
        CaptureCollector collector;
        collector.attach(engine);
        awaitTask(engine.start(c.behaviour, false));
        const auto during = music.stream();
        ASSERT_TRUE(during.has_value());
        EXPECT_NEAR(during->decibels.value(0), c.lowered ? -15.0 : 0.0, 0.05);
        awaitTask(engine.stop());
        EXPECT_EQ(music.stream()->volume, QList<unsigned>{65536});
    }
}
