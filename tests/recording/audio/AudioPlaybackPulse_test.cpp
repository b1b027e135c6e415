// Playback and cue sounds through the private PulseAudio server: what the player plays into
// the default sink is heard again on its monitor through the capture engine.
#include "recording/audio/AudioCaptureEngine.h"
#include "recording/audio/AudioPlayer.h"
#include "recording/audio/SoundService.h"
#include "support/OtherProgramPlayback.h"

#include "support/audio/AudioTestTools.h"
#include "support/audio/CaptureHarness.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QSoundEffect>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Whether the samples hold a loud stretch that has ended: after its last loud sample a fifth of
// a second at 16 kHz has come in, so all of it has passed the monitor.
bool heardToItsEnd(const Samples &s)
{
    const auto last = std::find_if(s.rbegin(), s.rend(), [](float v) { return std::fabs(v) > 0.2f; });
    return last != s.rend() && std::distance(s.rbegin(), last) > 16000 / 5;
}

float peak(const Samples &s)
{
    float p = 0;
    for (float v : s)
        p = std::max(p, std::fabs(v));
    return p;
}

class PulsePlayback : public testing::Test
{
protected:
    void SetUp() override
    {
        runTool("pactl", {"set-default-sink", qEnvironmentVariable("SONAVRA_PULSE_SINK", "sonavra_test_sink")});
        tone = dirs.path() + "/tone.wav";
        ASSERT_EQ(
            runTool("sox", {"-n", "-r", "16000", "-c", "1", tone, "synth", "1", "sine", "440", "gain", "-6"}).exitCode,
            0);
    }

    // Listens on the sink's monitor while `act` runs. A faint hum keeps the null sink awake,
    // since it loses the first tenth of a second or so whenever it wakes from idle.
    Samples listen(const std::function<void(CaptureCollector &)> &act)
    {
        const QString silence = dirs.path() + "/silence.wav";
        EXPECT_EQ(runTool("sox", {"-n", "-r", "48000", "-c", "2", silence, "synth", "5", "sine", "50", "gain", "-60"})
                      .exitCode,
                  0);
        QProcess awake;
        awake.start("paplay", {silence});
        AudioCaptureEngine engine;
        CaptureCollector collector;
        collector.attach(engine);
        awaitTask(engine.start(MediaPlaybackBehavior::mix, false));
        // The hum comes in: the sink is awake and the monitor delivers.
        EXPECT_TRUE(collector.spinUntil([&] { return collector.captured.size() >= 16000 / 5; }, 30000));
        act(collector);
        awaitTask(engine.stop());
        EXPECT_TRUE(collector.spinUntil([&] { return collector.audio.isFinished(); }, 30000));
        awake.kill();
        awake.waitForFinished();
        return collector.captured;
    }

    IsolatedDirs dirs;
    QString tone;
};

} // namespace

TEST_F(PulsePlayback, PlaysARecordingToTheEndAndStartsOverAfterwards)
{
    AudioPlayer player(nullptr, std::chrono::milliseconds(20));
    player.play(); // nothing loaded: nothing happens
    EXPECT_FALSE(player.isPlaying());

    awaitTask(player.load(tone));
    ASSERT_TRUE(player.duration());
    EXPECT_NEAR(*player.duration(), 1.0, 0.01);

    const Samples heard = listen([&](CaptureCollector &c) {
        player.play();
        EXPECT_TRUE(player.isPlaying());
        ASSERT_TRUE(c.spinUntil([&] { return !player.isPlaying(); }, 30000));
        EXPECT_TRUE(c.spinUntil([&] { return heardToItsEnd(c.captured); }, 30000));
    });
    EXPECT_DOUBLE_EQ(player.playbackTime(), *player.duration());
    EXPECT_GT(peak(heard), 0.3f);
    const auto loud = std::count_if(heard.begin(), heard.end(), [](float v) { return std::fabs(v) > 0.2f; });
    EXPECT_GT(loud, 16000 / 4); // a good part of the second of tone, not a click

    // Played to the end: the next play starts from 0.
    const double ended = player.playbackTime();
    player.play();
    CaptureCollector idle;
    // The first position the playing reports.
    EXPECT_TRUE(idle.spinUntil([&] { return player.playbackTime() != ended; }, 30000));
    EXPECT_TRUE(player.isPlaying());
    EXPECT_LT(player.playbackTime(), 0.5);
    player.pause();
    const double pausedAt = player.playbackTime();
    EXPECT_FALSE(player.isPlaying());
    player.play();
    EXPECT_GE(player.playbackTime(), pausedAt);
    player.stop();
    EXPECT_EQ(player.playbackTime(), 0.0);
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PulsePlayback, SeekClampsAndPlaysNearTheEndFromTheStart)
{
    AudioPlayer player(nullptr, std::chrono::milliseconds(20));
    awaitTask(player.load(tone));
    player.seek(-3);
    EXPECT_EQ(player.playbackTime(), 0.0);
    player.seek(7);
    EXPECT_EQ(player.playbackTime(), 1.0);

    CaptureCollector loop;
    // The first position the playing reports after the play.
    const auto moved = [&] {
        const double from = player.playbackTime();
        EXPECT_TRUE(loop.spinUntil([&] { return player.playbackTime() != from; }, 30000));
        return player.playbackTime();
    };
    player.seek(1.0 - 0.04);
    player.play();
    EXPECT_LT(moved(), 0.5); // restarted from 0
    player.pause();

    player.seek(1.0 - 0.3);
    player.play();
    EXPECT_GT(moved(), 0.6); // from the position
    player.stop();
}

TEST_F(PulsePlayback, AFailedLoadClearsTheDuration)
{
    AudioPlayer player;
    awaitTask(player.load(tone));
    EXPECT_TRUE(player.hasDuration());
    const QString broken = dirs.path() + "/broken.wav";
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not audio at all");
    file.close();
    awaitTask(player.load(broken));
    EXPECT_FALSE(player.hasDuration());
    player.play();
    EXPECT_FALSE(player.isPlaying());
}

TEST_F(PulsePlayback, CueSoundsAreHeardUnlessSwitchedOff)
{
    QVariant enabled; // never written: on
    SoundService service(
        [&](const QString &key) { return key == "recordingSoundEffectsEnabled" ? enabled : QVariant(); });
    QSignalSpy started(&service, &SoundService::cueStarted);

    CaptureCollector c;
    service.play(SoundService::Sound::start, 0.6f);
    ASSERT_TRUE(
        c.spinUntil([&] { return service.player() && service.player()->status() == QSoundEffect::Ready; }, 30000));
    EXPECT_EQ(started.count(), 1);
    EXPECT_TRUE(service.player()->source().toString().endsWith("start.wav"));

    enabled = QString("no"); // not a Boolean: still on
    service.play(SoundService::Sound::stop, 0.6f);
    CaptureCollector loop;
    loop.spinThroughQueued();
    EXPECT_EQ(started.count(), 2);

    enabled = false;
    service.play(SoundService::Sound::noResult, 0.6f);
    loop.spinThroughQueued();
    EXPECT_EQ(started.count(), 2);
}

TEST_F(PulsePlayback, NoCueTalksOverAnotherProgramsAudio)
{
    SoundService service;
    QSignalSpy started(&service, &SoundService::cueStarted);
    CaptureCollector loop;
    {
        OtherProgramPlayback music(jfkWav());
        ASSERT_TRUE(music.stream().has_value());
        service.play(SoundService::Sound::start, 0.6f);
        loop.spinThroughQueued();
        EXPECT_EQ(started.count(), 0);
    }
    ASSERT_TRUE(loop.spinUntil([] { return serverStreams().isEmpty(); }, 30000));
    service.play(SoundService::Sound::stop, 0.6f);
    loop.spinThroughQueued();
    EXPECT_EQ(started.count(), 1);
}

TEST_F(PulsePlayback, ASecondCueReplacesTheFirstAndMissingOrBrokenCuesArePassedOver)
{
    SoundService service;
    CaptureCollector loop;
    service.play(SoundService::Sound::start, 0.6f);
    loop.spinThroughQueued();
    const QSoundEffect *first = service.player();
    ASSERT_NE(first, nullptr);
    EXPECT_FLOAT_EQ(first->volume(), 0.6f);
    service.play(SoundService::Sound::noResult, 0.6f);
    loop.spinThroughQueued();
    EXPECT_NE(service.player(), nullptr);
    EXPECT_TRUE(service.player()->source().toString().endsWith("noResult.wav"));

    // A folder without the cue: nothing; a broken cue: logged, nothing thrown.
    SoundService empty({}, dirs.path());
    QSignalSpy none(&empty, &SoundService::cueStarted);
    empty.play(SoundService::Sound::start, 0.6f);
    loop.spinThroughQueued();
    EXPECT_EQ(none.count(), 0);
    QFile broken(dirs.path() + "/stop.wav");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("garbage");
    broken.close();
    empty.play(SoundService::Sound::stop, 0.6f);
    loop.spinThroughQueued();
    EXPECT_EQ(none.count(), 0);
    EXPECT_EQ(empty.player(), nullptr);
}
