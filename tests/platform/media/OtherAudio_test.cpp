// Other programs' playback streams on the private PulseAudio server: lowered while the
// microphone is ours, restored exactly afterwards, also by the next process after a crash.
#include "platform/media/OtherAudio.h"

#include "support/OtherProgramPlayback.h"
#include "support/TempDir.h"

#include <QFile>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::media;
using namespace sonavra::test;

namespace {

// A one-channel recording, which is why its stream shows a single volume below.
const QString jfk = qEnvironmentVariable("SONAVRA_THIRD_PARTY") + "/whisper.cpp-1.9.3/samples/jfk.wav";

class OtherAudioPulse : public testing::Test
{
protected:
    void SetUp() override
    {
        stereo = dirs.path() + "/stereo.wav";
        // The two-channel copy makes it possible to test that the balance between the channels
        // survives.
        ASSERT_EQ(QProcess::execute("sox", {jfk, "-c", "2", stereo}), 0);
        journal = dirs.path() + "/container/loweredAudio.json";
    }

    // Each call builds a new object on the same journal path, so it can stand for another process
    // that finds what the last one left. The default of -1 belongs to no process, so every stream
    // counts as another program's.
    std::unique_ptr<OtherAudio> makeOtherAudio(qint64 ownProcessId = -1)
    {
        OtherAudio::Options options;
        options.journalPath = journal;
        options.ownProcessId = ownProcessId;
        return std::make_unique<OtherAudio>(nullptr, std::make_shared<PulseStreams>(), options);
    }

    // A missing stream fails the test but still yields an empty value, so callers check the number
    // of channels before indexing.
    static ServerStream now(const OtherProgramPlayback &player)
    {
        const auto stream = player.stream();
        EXPECT_TRUE(stream.has_value());
        return stream.value_or(ServerStream{});
    }

    IsolatedDirs dirs;
    QString stereo;
    QString journal;
};

} // namespace

TEST_F(OtherAudioPulse, LowersOtherProgramsStreamsForTheTakeAndRestoresThemExactly)
{
    OtherProgramPlayback music(stereo);
    OtherProgramPlayback ours(jfk);
    ASSERT_TRUE(music.setVolume({50000, 40000})); // the user's own balance, not 100 %
    ASSERT_TRUE(ours.stream().has_value());
    const ServerStream before = now(music);
    // With the player's process id given as our own, its stream must be passed over.
    auto otherAudio = makeOtherAudio(ours.processId());

    otherAudio->begin(OtherAudioTreatment::lower);
    const ServerStream during = now(music);
    ASSERT_EQ(during.decibels.size(), 2);
    // Compared in decibels because PulseAudio's volume numbers are cubic. The 50000 is about -7.05
    // dB and should go to -22.05, the 40000 about -12.87 dB and should go to -27.87, so the
    // balance stays.
    EXPECT_NEAR(during.decibels[0], before.decibels[0] - 15, 0.05);
    EXPECT_NEAR(during.decibels[1], before.decibels[1] - 15, 0.05);
    EXPECT_EQ(now(ours).volume, QList<unsigned>{65536}) << "our own stream is left alone";
    // The journal has to exist while volumes are lowered, since it is all that remains if the
    // process dies now.
    EXPECT_TRUE(QFile::exists(journal));

    otherAudio->end();
    // The raw numbers are compared here, with no tolerance: a restore computed back from decibels
    // could be off by rounding.
    EXPECT_EQ(now(music).volume, (QList<unsigned>{50000, 40000}));
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(OtherAudioPulse, AVolumeTheUserChangesDuringTheTakeStaysTheirs)
{
    OtherProgramPlayback music(stereo);
    ASSERT_TRUE(music.stream().has_value());
    auto otherAudio = makeOtherAudio();
    otherAudio->begin(OtherAudioTreatment::lower);
    ASSERT_LT(now(music).volume.value(0), 65536u);
    // Lowering full volume by 15 dB gives about 36854, so 30000 is neither the lowered nor the
    // original value and can be recognised as the user's choice.
    ASSERT_TRUE(music.setVolume({30000, 30000}));
    otherAudio->end();
    EXPECT_EQ(now(music).volume, (QList<unsigned>{30000, 30000}));
}

TEST_F(OtherAudioPulse, VolumesLeftLoweredByAProcessThatDiedAreRestoredByTheNext)
{
    OtherProgramPlayback music(stereo);
    ASSERT_TRUE(music.stream().has_value());
    {
        // A process that lowers and then ends without undoing it: only its journal remains.
        auto dying = makeOtherAudio();
        dying->begin(OtherAudioTreatment::lower);
    }
    // Destroying the object without end() leaves the volumes down, which is what makes the
    // recovery below a real one.
    EXPECT_LT(now(music).volume.value(0), 65536u);
    ASSERT_TRUE(QFile::exists(journal));

    // This object never lowered anything, so it can know the old volumes only from the journal.
    makeOtherAudio()->recoverInterrupted();
    EXPECT_EQ(now(music).volume, (QList<unsigned>{65536, 65536}));
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(OtherAudioPulse, KeepPlayingAndPauseLeaveTheVolumesAlone)
{
    OtherProgramPlayback music(stereo);
    ASSERT_TRUE(music.stream().has_value());
    auto otherAudio = makeOtherAudio();
    for (OtherAudioTreatment treatment : {OtherAudioTreatment::keepPlaying, OtherAudioTreatment::pause}) {
        otherAudio->begin(treatment);
        EXPECT_EQ(now(music).volume, (QList<unsigned>{65536, 65536}));
        otherAudio->end();
    }
    EXPECT_FALSE(QFile::exists(journal));
}

TEST_F(OtherAudioPulse, OtherAudioIsPlayingWhileAnotherProgramsStreamRuns)
{
    // Streams of earlier tests leave the server a moment after their players end.
    const auto silent = [&] { return !makeOtherAudio()->otherAudioPlaying(); };
    // The 30 seconds are an upper bound: the wait ends as soon as the condition holds.
    EXPECT_TRUE(QTest::qWaitFor(silent, 30000));
    {
        OtherProgramPlayback music(stereo);
        ASSERT_TRUE(music.stream().has_value());
        EXPECT_TRUE(makeOtherAudio()->otherAudioPlaying());
        // The same running stream gives the opposite answer once its process id is passed as our
        // own.
        EXPECT_FALSE(makeOtherAudio(music.processId())->otherAudioPlaying()) << "our own streams do not count";
    }
    EXPECT_TRUE(QTest::qWaitFor(silent, 30000));
}
