// Loads that outlive their player, or are overtaken by a newer load: decoding runs off the
// calling thread and resumes later, when the engine may be gone or holding another file.
#include "recording/audio/AudioPlayer.h"

#include "support/audio/AudioTestTools.h"
#include "support/PoolHeld.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <memory>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Needs sox on the path, since tone() has it generate the input files instead of shipping them.
class PlayerLoad : public testing::Test
{
protected:
    QString tone(const QString &name, const QString &seconds)
    {
        const QString path = dirs.path() + "/" + name;
        // A value-returning function cannot use ASSERT_EQ, so a failed sox run is recorded here
        // and the test goes on.
        EXPECT_EQ(runTool("sox", {"-n", "-r", "16000", "-c", "1", path, "synth", seconds, "sine", "440", "gain", "-6"})
                      .exitCode,
                  0);
        return path;
    }

    IsolatedDirs dirs;
};

} // namespace

TEST_F(PlayerLoad, AnEngineDestroyedDuringItsLoadIsLeftAlone)
{
    const QString path = tone("tone.wav", "2");
    // Held before the load starts, so the decode cannot complete before the engine is destroyed.
    PoolHeld pool;
    auto engine = std::make_unique<PlaybackEngine>();
    QCoro::Task<std::optional<double>> load = engine->load(path);
    engine.reset();
    pool.release();
    // The test owns the task, so it can still be awaited after the engine is gone; it ends with no
    // duration.
    EXPECT_EQ(awaitTask(std::move(load)), std::nullopt);
}

TEST_F(PlayerLoad, APlayerDestroyedDuringItsLoadIsLeftAlone)
{
    const QString path = tone("tone.wav", "2");
    PoolHeld pool;
    auto player = std::make_unique<AudioPlayer>();
    QCoro::Task<void> load = player->load(path);
    player.reset();
    pool.release();
    awaitTask(std::move(load));
}

TEST_F(PlayerLoad, OnlyTheLatestLoadKeepsItsFile)
{
    const QString longer = tone("long.wav", "20");
    const QString shorter = tone("short.wav", "1");
    PlaybackEngine engine;
    PoolHeld pool;
    QCoro::Task<std::optional<double>> first = engine.load(longer);
    QCoro::Task<std::optional<double>> second = engine.load(shorter);
    // Both loads are pending by now, so the first is already outdated when its decode completes.
    pool.release();
    const std::optional<double> latest = awaitTask(std::move(second));
    EXPECT_EQ(awaitTask(std::move(first)), std::nullopt);
    ASSERT_TRUE(latest);
    EXPECT_NEAR(*latest, 1.0, 0.01);
    // 100 s lies beyond both files, so the clamped time tells which one the engine holds: 1 s for
    // the short file, 20 s if the older load had won.
    engine.seek(100); // clamped to what is loaded
    EXPECT_NEAR(engine.status().time, 1.0, 0.01);
}
