/*
 * Tests how the model manager warms up voice models: repeated requests, the notice for slow
 * warm-ups, replacement, release and retry. prepareVoiceModel() starts a prepare that the fake
 * engines hold open until finishPrepare() is called, while the manual clock decides when the
 * two-second notice falls due. The engine log, the posted notifications and the resident model id
 * show the outcome. Most checks follow a wait for the event loop, because the manager continues
 * asynchronously after a prepare ends.
 */
#include "support/models/Fakes.h"
#include "models/ModelManager.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

class WarmupTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Has to be filled before loadModels(), which is where the manager learns what is
        // installed; the notice depends on it.
        store.installed = {"nvidia_parakeet-v3_494MB", "cohere-transcribe-coreml", "tiny"};
        manager = std::make_unique<ModelManager>(ModelManager::Dependencies{
            &sources, &store, &engines, &vocabulary, [this](DarwinNotification n) { posted.append(n); }, &clock});
        QCoro::waitFor(manager->loadModels());
    }

    // Gives pending continuations one pass of the event loop. Needed before checking that
    // something did not happen, since there is no condition to wait for.
    void settle() { QCoreApplication::processEvents(); }

    IsolatedDirs dirs;
    FakeSources sources;
    FakeStore store;
    FakeEngines engines;
    FakeVocabulary vocabulary;
    ManualClock clock;
    QList<DarwinNotification> posted;
    // Declared last so that it is destroyed first, while the fakes it points to still exist.
    std::unique_ptr<ModelManager> manager;
};

TEST_F(WarmupTest, PrepareTwiceWarmsUpOnce)
{
    manager->prepareVoiceModel(Model::whisperTiny(), true);
    manager->prepareVoiceModel(Model::whisperTiny(), true);
    EXPECT_EQ(engines.log, (QStringList{"unload:ggml", "prepare:tiny"}));
    // The id is set as soon as the warm-up starts, not when it ends, which is how the second call
    // recognises its model and does nothing.
    EXPECT_EQ(manager->residentVoiceModelID(), "tiny");
    EXPECT_EQ(clock.pending(), 0); // ggml models never show the notice
}

TEST_F(WarmupTest, CloudModelReleasesLocalEnginesAndPreparesItsKey)
{
    // Lets the prepare finish without finishPrepare(), so the log also gets its "prepared:" entry.
    engines.prepareAtOnce = true;
    manager->prepareVoiceModel(Model::deepgramNova3(), false);
    EXPECT_EQ(engines.log, (QStringList{"unload:cloud", "prepare:sv-deepgram-nova-3", "prepared:sv-deepgram-nova-3"}));
}

TEST_F(WarmupTest, NoticeOnlyForWarmUpsLongerThanTwoSeconds)
{
    QSignalSpy flag(manager.get(), &ModelManager::isModelRecompilingChanged);
    manager->prepareVoiceModel(Model::parakeetV3(), true);
    clock.advance(1900ms);
    engines.finishPrepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engines.openPrepares() == 0; }));
    settle();
    // The clock now stands at 2.9 s, past the two-second mark, so the finished warm-up must have
    // dropped its pending notice.
    clock.advance(1000ms);
    EXPECT_TRUE(posted.isEmpty());
    EXPECT_EQ(flag.count(), 0);

    manager->prepareVoiceModel(Model::cohereTranscribe(), true);
    clock.advance(2100ms);
    EXPECT_TRUE(manager->isModelRecompiling());
    EXPECT_EQ(posted, QList<DarwinNotification>{DarwinNotification::modelRecompiling});
    engines.finishPrepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isModelRecompiling(); }));
    EXPECT_EQ(posted,
              (QList<DarwinNotification>{DarwinNotification::modelRecompiling, DarwinNotification::modelRecompiled}));
    // One change to true and one to false, both from the second warm-up; the short one caused
    // none.
    EXPECT_EQ(flag.count(), 2);
}

TEST_F(WarmupTest, NotInstalledSdkModelHasNoNotice)
{
    store.installed.clear();
    // Clearing the store is not enough, as the manager keeps its own list until it loads again.
    QCoro::waitFor(manager->loadInstalledVoiceModels());
    manager->prepareVoiceModel(Model::parakeetV2(), true);
    clock.advance(5000ms);
    EXPECT_FALSE(manager->isModelRecompiling());
    EXPECT_TRUE(posted.isEmpty());
}

TEST_F(WarmupTest, NewWarmUpCancelsTheAnnouncedOne)
{
    manager->prepareVoiceModel(Model::parakeetV3(), true);
    clock.advance(2500ms);
    ASSERT_TRUE(manager->isModelRecompiling());
    manager->prepareVoiceModel(Model::whisperTiny(), true); // no notice of its own
    // finishPrepare() ends the oldest open prepare, here the parakeet one, although tiny was
    // requested later.
    engines.finishPrepare();                                // the old, cancelled prepare returns
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isModelRecompiling(); }));
    EXPECT_EQ(posted.last(), DarwinNotification::modelRecompiled);
    // The new warm-up prepared its own model.
    EXPECT_EQ(engines.log.count("prepare:tiny"), 1);
}

TEST_F(WarmupTest, OldWarmUpEndingLateKeepsTheNewerNotice)
{
    manager->prepareVoiceModel(Model::parakeetV3(), true);
    manager->prepareVoiceModel(Model::cohereTranscribe(), true);
    // Both warm-ups began at the same clock time, so without cancellation two notices would fall
    // due at 2 s; the count of one shows that the first was withdrawn.
    clock.advance(2500ms); // only the newer warm-up's notice is due
    ASSERT_TRUE(manager->isModelRecompiling());
    EXPECT_EQ(posted.count(DarwinNotification::modelRecompiling), 1);
    engines.finishPrepare(); // the old parakeet prepare ends late
    ASSERT_TRUE(QTest::qWaitFor([&] { return engines.openPrepares() == 1; }));
    // The old warm-up's ending gets its chance to run here. It must not clear a flag that now
    // belongs to the cohere warm-up.
    settle();
    EXPECT_TRUE(manager->isModelRecompiling());
    EXPECT_EQ(posted.count(DarwinNotification::modelRecompiled), 0);
    engines.finishPrepare();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !manager->isModelRecompiling(); }));
    EXPECT_EQ(posted.count(DarwinNotification::modelRecompiled), 1);
}

TEST_F(WarmupTest, ReleaseWaitsForTheCancelledWarmUp)
{
    manager->prepareVoiceModel(Model::parakeetV3(), true);
    // The task starts at once and cancels the warm-up, but then waits until the engine's prepare
    // has returned, so the engines are not unloaded under it.
    auto release = manager->releaseResidentVoiceModel();
    settle();
    EXPECT_EQ(manager->residentVoiceModelID(), "nvidia_parakeet-v3_494MB"); // still waiting
    engines.finishPrepare();
    QCoro::waitFor(release);
    EXPECT_FALSE(manager->residentVoiceModelID());
    EXPECT_EQ(engines.log.last(), "unload:all");
    manager->prepareVoiceModel(Model::parakeetV3(), true);
    // Release cleared the resident id, so the same model is prepared afresh instead of being
    // skipped as a repeat.
    EXPECT_EQ(engines.log.count("prepare:nvidia_parakeet-v3_494MB"), 2);
}

TEST_F(WarmupTest, FailedWarmUpIsRetried)
{
    manager->prepareVoiceModel(Model::whisperTiny(), true);
    engines.finishPrepare(false);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engines.openPrepares() == 0; }));
    settle();
    // A failure clears the resident id; if it stayed, the next request would be taken for a repeat
    // and the model would never load.
    EXPECT_FALSE(manager->residentVoiceModelID());
    manager->prepareVoiceModel(Model::whisperTiny(), true);
    EXPECT_EQ(engines.log.count("prepare:tiny"), 2);
    engines.finishPrepare(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return engines.openPrepares() == 0; }));
    settle();
    EXPECT_EQ(manager->residentVoiceModelID(), "tiny");
    manager->prepareVoiceModel(Model::whisperTiny(), true);
    // After a success the id stays, so the third request adds no prepare and the count remains 2.
    EXPECT_EQ(engines.log.count("prepare:tiny"), 2);
}

} // namespace
