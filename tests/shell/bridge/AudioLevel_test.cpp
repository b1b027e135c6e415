/*
 * Exercises a 16-byte file through which processes share an audio level and the time it was
 * stored. Writers stamp each level from an injected clock, and readers get the level back with a
 * flag telling whether the stamp is recent. The tests move that clock by hand, then disturb the
 * file itself by resizing it or by filling the file system below it.
 */
#include "shell/bridge/AudioLevel.h"

#include "support/bridge/Peer.h"
#include "support/SmallFileSystem.h"
#include "support/TempDir.h"

#include <QFile>

#include <gtest/gtest.h>

#include <vector>

using namespace sonavra;
using sonavra::test::Peer;

namespace {

class AudioLevelFrame : public ::testing::Test
{
protected:
    QString file() const { return dirs.path() + "/audioLevel.bin"; }
    test::IsolatedDirs dirs;
    double now = 1000.0; // s, the injected uptime
    // The function reads now through this at each call, so changing now moves the time for every
    // AudioLevel built from it.
    AudioLevel::Clock clock()
    {
        return [this] { return now; };
    }
};

// An empty path leaves nothing to map, yet store and read must still be harmless to call.
TEST_F(AudioLevelFrame, WithoutAContainerThereIsNoFrame)
{
    AudioLevel level(QString(), clock());
    EXPECT_EQ(level.frame(), nullptr);
    level.store(0.5f);
    EXPECT_EQ(level.read(), std::make_pair(0.0f, false));
}

// The largest sample is kept within 0 to 1: 1.7 is stored as 1, while a batch of negative samples
// or an empty one gives 0.
TEST_F(AudioLevelFrame, BatchesAreReducedToTheirLimitedMaximum)
{
    AudioLevel level(file(), clock());
    struct Case
    {
        std::vector<float> batch;
        float stored;
    };
    for (const Case &c :
         {Case{{0.1f, 1.7f, 0.3f}, 1.0f}, Case{{-0.5f, -2.0f}, 0.0f}, Case{{}, 0.0f}, Case{{0.25f, 0.75f}, 0.75f}}) {
        level.write(c.batch);
        EXPECT_FLOAT_EQ(level.frame()->level, c.stored);
        EXPECT_DOUBLE_EQ(level.frame()->timestamp, now);
    }
}

TEST_F(AudioLevelFrame, LiveForLessThanTwoTenthsOfASecond)
{
    AudioLevel level(file(), clock());
    level.store(0.6f);
    now += 0.1;
    EXPECT_EQ(level.read(), std::make_pair(0.6f, true));
    // The limit itself is already too old: an age equal to liveWindow is not live. The level is
    // still returned, and only the flag changes.
    now = 1000.0 + AudioLevel::liveWindow;
    EXPECT_EQ(level.read(), std::make_pair(0.6f, false));
    now += 5;
    EXPECT_EQ(level.read(), std::make_pair(0.6f, false));
}

TEST_F(AudioLevelFrame, ReadFromAnotherProcessesFrame)
{
    AudioLevel reader(file(), clock());
    ASSERT_NE(reader.frame(), nullptr);
    // The peer writes through its own mapping at uptime 1000 s.
    ASSERT_EQ(Peer::run({"level", file(), "0.42", "1000"}), 0);
    // The peer stamped 1000, so the ages tested are 0.05 s, which is live, and 0.25 s, which is
    // not.
    now = 1000.05;
    EXPECT_EQ(reader.read(), std::make_pair(0.42f, true));
    now = 1000.25;
    EXPECT_EQ(reader.read(), std::make_pair(0.42f, false));
    EXPECT_EQ(QFile(file()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);
}

TEST_F(AudioLevelFrame, AnExistingFileBecomesExactlyOneFrame)
{
    // One size below the 16 bytes of a frame, one equal to it and one above it, so the file has to
    // be grown, kept or cut.
    for (int size : {3, 16, 40}) {
        QFile f(file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(QByteArray(size, '\x01'));
        f.close();
        AudioLevel level(file(), clock());
        ASSERT_NE(level.frame(), nullptr);
        EXPECT_EQ(QFile(file()).size(), 16);
        level.store(0.5f);
        AudioLevel again(file(), clock());
        EXPECT_FLOAT_EQ(again.frame()->level, 0.5f); // the mapping keeps what was written
    }
}

TEST_F(AudioLevelFrame, AFileCutShortByAnotherProcessFaultsNeitherSide)
{
    AudioLevel writer(file(), clock());
    AudioLevel reader(file(), clock());
    ASSERT_NE(writer.frame(), nullptr);
    writer.store(0.3f);
    // Touching a mapped page that lies beyond the end of its file raises SIGBUS, so the reader has
    // to notice the missing bytes and report silence.
    ASSERT_TRUE(QFile::resize(file(), 0));
    EXPECT_EQ(reader.read(), std::make_pair(0.0f, false));
    writer.store(0.7f); // written through the file, which is whole again
    EXPECT_EQ(QFile(file()).size(), 16);
    EXPECT_EQ(reader.read(), std::make_pair(0.7f, true));
    // With 5 bytes the page still exists and would not fault, but an incomplete frame must read as
    // none.
    ASSERT_TRUE(QFile::resize(file(), 5));
    EXPECT_EQ(reader.read(), std::make_pair(0.0f, false));
}

TEST_F(AudioLevelFrame, OnAFullFileSystemTheFrameGoesThroughTheFile)
{
    const QString folder = dirs.path() + "/full";
    test::Mount mount(folder, "size=4k,mode=0700");
    if (!mount.ok)
        GTEST_SKIP() << "needs root to mount a full folder";
    test::fill(folder);
    AudioLevel level(folder + "/audioLevel.bin", clock());
    EXPECT_EQ(level.frame(), nullptr); // no blocks to map
    level.store(0.5f);                 // a sparse mapping would fault here
    EXPECT_EQ(level.read(), std::make_pair(0.0f, false));

    // Removing the filler frees space, and the same object recovers on its next store without
    // being rebuilt.
    ASSERT_TRUE(QFile::remove(folder + "/filler"));
    level.store(0.5f); // room again: the frame is written
    EXPECT_EQ(level.read(), std::make_pair(0.5f, true));
}

TEST(AudioLevelClock, UptimeAdvances)
{
    const double a = AudioLevel::systemUptime();
    const double b = AudioLevel::systemUptime();
    EXPECT_GT(a, 0);
    // Equality is allowed because two calls in quick succession may see the same clock value.
    EXPECT_GE(b, a);
}

} // namespace
