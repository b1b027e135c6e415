/*
 * Checks the service that prewarms compiled voice models once for a given engine build. A run
 * prewarms the installed candidates one after another and stores the build string under a marker
 * key in the settings only when it gets through them. Scheduling compares that marker with the
 * current build and waits on the fixture's manual clock, so no test sits out the real idle delay.
 * A run that is interrupted or fails leaves the marker alone and schedules itself again.
 */
#include "support/models/Fakes.h"
#include "models/VoiceModelCacheService.h"
#include "support/models/ZipTestSupport.h"
#include "platform/speechsdk/EngineBuild.h"
#include "support/TempDir.h"

#include <QSettings>
#include <QSignalSpy>
#include <QTest>

#include <qcoro/qcorotask.h>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;
using namespace std::chrono_literals;

namespace {

// A ggml model is a single file at localURL(), while the other engines use a folder there, so for
// those a model.bin is written inside it.
void install(const Model &model)
{
    writeFile(*model.localURL() + (model.engine == EngineType::ggml ? QString() : QStringLiteral("/model.bin")), "m");
}

class CacheTest : public ::testing::Test
{
protected:
    // The callbacks capture the fixture, not values, so a test can change recorderIdle or build
    // after the service exists and the service sees the change at its next call.
    VoiceModelCacheService::Options options()
    {
        return {&defaults, &engines, [this] { return recorderIdle; }, [this] { return build; }, [] { return false; },
                &clock};
    }

    IsolatedDirs dirs;
    // Built from dirs.path(), so dirs has to stay declared above it.
    QSettings defaults{dirs.path() + "/group.ini", QSettings::IniFormat};
    FakeEngines engines;
    ManualClock clock;
    bool recorderIdle = true;
    QString build = QStringLiteral("whisper.cpp 1.9.3; ggml 0.9; AVX2 = 1");
};

TEST_F(CacheTest, BuildVersionNamesEngineAndCpu)
{
    const QString version = QString::fromStdString(speechsdk::engineBuildVersion());
    EXPECT_TRUE(version.startsWith("whisper.cpp 1.9.3")) << version.toStdString();
    EXPECT_TRUE(version.contains("CPU")) << version.toStdString();
    EXPECT_TRUE(VoiceModelCacheService::taskIdentifier().endsWith(".voicemodelcache"));
}

TEST_F(CacheTest, OnlyGgmlModelsNeverSchedulesAndARunWritesTheMarker)
{
    install(Model::whisperTiny());
    VoiceModelCacheService service(options());
    EXPECT_TRUE(VoiceModelCacheService::candidates().isEmpty());
    service.scheduleCachePreparation();
    EXPECT_FALSE(service.isScheduled());
    QCoro::waitFor(service.run());
    // With no candidates there is nothing to prewarm, yet the run counts as complete and still
    // records the build.
    EXPECT_EQ(defaults.value(VoiceModelCacheService::markerKey).toString(), build);
    EXPECT_TRUE(engines.log.isEmpty());
}

TEST_F(CacheTest, NewBuildPreparesEveryInstalledCompiledModelOnce)
{
    install(Model::parakeetV2());
    install(Model::cohereTranscribe());
    install(Model::whisperTiny());
    defaults.setValue(VoiceModelCacheService::markerKey, "an older build");
    VoiceModelCacheService service(options());
    QSignalSpy finished(&service, &VoiceModelCacheService::runFinished);
    service.scheduleCachePreparation();
    service.scheduleCachePreparation();
    EXPECT_TRUE(service.isScheduled());
    // The second call found a timer already waiting and added no other.
    EXPECT_EQ(clock.pending(), 1);

    clock.advance(VoiceModelCacheService::idleDelay);
    ASSERT_TRUE(finished.wait(5000));
    EXPECT_EQ(engines.log, (QStringList{"prewarm:nvidia_parakeet-v2_476MB", "prewarm:cohere-transcribe-coreml"}));
    EXPECT_TRUE(service.isCachePrepared());
    EXPECT_FALSE(service.isScheduled()); // prepared: nothing more to do
    service.scheduleCachePreparation();
    EXPECT_FALSE(service.isScheduled());

    // The marker still holds the 1.9.3 string, so the changed build no longer matches and the same
    // service schedules again.
    build = QStringLiteral("whisper.cpp 1.9.4; ggml 0.9; AVX2 = 1");
    service.scheduleCachePreparation();
    EXPECT_TRUE(service.isScheduled());
}

TEST_F(CacheTest, BusyRecorderStopsTheRunAndItIsRescheduled)
{
    install(Model::parakeetV2());
    install(Model::parakeetV3());
    VoiceModelCacheService service(options());
    engines.onPrewarm = [this](const Model &) { recorderIdle = false; }; // a dictation starts
    QCoro::waitFor(service.run());
    // parakeetV2 was installed first but V3 is prewarmed first, so order does not follow
    // installation. The recorder turns busy during that prewarm, and V2 is then never started.
    EXPECT_EQ(engines.log, QStringList{"prewarm:nvidia_parakeet-v3_494MB"});
    EXPECT_FALSE(defaults.contains(VoiceModelCacheService::markerKey));
    EXPECT_TRUE(service.isScheduled());
}

TEST_F(CacheTest, FailedPrewarmLeavesTheMarkerAndCancellationIsSilent)
{
    install(Model::parakeetV3());
    VoiceModelCacheService service(options());
    engines.onPrewarm = [](const Model &) { throw std::runtime_error("model does not load"); };
    QCoro::waitFor(service.run());
    EXPECT_FALSE(defaults.contains(VoiceModelCacheService::markerKey));
    EXPECT_TRUE(service.isScheduled());

    engines.onPrewarm = {};
    // The token is cancelled before run() gets it, so the prewarm that would now succeed must not
    // lead to a marker.
    CancelToken expired;
    expired.cancel();
    VoiceModelCacheService other(options());
    QCoro::waitFor(other.run(expired));
    EXPECT_FALSE(defaults.contains(VoiceModelCacheService::markerKey));
}

TEST_F(CacheTest, NothingIsScheduledDuringTestRuns)
{
    install(Model::parakeetV3());
    auto o = options();
    o.isRunningTests = [] { return true; };
    VoiceModelCacheService service(o);
    service.scheduleCachePreparation();
    EXPECT_FALSE(service.isScheduled());
}

} // namespace
