/*
 * Exercises the Cohere engine and the batch transcriber built on it, using small model folders
 * written to isolated directories. The engine is shared with the transcriber, so a test can
 * transcribe through one and then ask the other which model is loaded and whether it has warmed
 * up. Other tests cover language mapping and registration.
 */
#include "support/transcription/ModelFolder.h"
#include "support/Await.h"
#include "support/TempDir.h"

#include "foundation/Cancellation.h"
#include "models/Model.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/TranscriptionError.h"
#include "transcription/encoder-decoder/CohereEngine.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;
using cohere::CohereBatchTranscriber;
using cohere::CohereEngine;
using cohere::CohereTranscriber;

namespace {

// A quiet sine wave computed from the index alone, so each run feeds the model the same input.
std::vector<float> tone(size_t count)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = 0.2f * float(std::sin(0.3 * double(i)));
    return samples;
}

class CohereEngineTest : public testing::Test
{
protected:
    CohereEngineTest()
    {
        modelA = Model::cohereTranscribe();
        modelB = modelA;
        // The two models differ only in their id, which is enough for the engine to treat the
        // second as another model.
        modelB.id = "cohere-second";
    }

    // Stands in for a real download by writing a model folder where the model expects its files.
    // Without this call the model counts as not downloaded.
    void download(const Model &model) { test::makeModelFolder(*model.localURL()); }

    test::IsolatedDirs dirs;
    std::shared_ptr<CohereEngine> engine = std::make_shared<CohereEngine>();
    Model modelA;
    Model modelB;
};

} // namespace

// A region is cut off when the base language is supported, so "zh-TW" becomes "zh". An unsupported
// language such as "sv" falls back to "auto" and raises no error.
TEST(CohereBatchLanguage, NormalisedOrAutomatic)
{
    EXPECT_EQ(CohereBatchTranscriber::engineLanguage("zh-TW"), "zh");
    EXPECT_EQ(CohereBatchTranscriber::engineLanguage("en-GB"), "en");
    EXPECT_EQ(CohereBatchTranscriber::engineLanguage("sv"), "auto");
    EXPECT_EQ(CohereBatchTranscriber::engineLanguage("auto"), "auto");
}

TEST_F(CohereEngineTest, TranscribesADownloadedModel)
{
    download(modelA);
    CohereBatchTranscriber batch(engine);
    TranscriptionConfig config;
    config.language = "en-US";
    const Transcript transcript = test::await(batch.transcribe(modelA, tone(1500), config));
    EXPECT_EQ(transcript.text, "Hello world!");
    EXPECT_EQ(transcript.language, "en");
    ASSERT_EQ(transcript.segments.size(), 1);
    EXPECT_EQ(transcript.segments[0].text, "Hello world!");
    // The test model works at 1000 samples per second, so 1500 samples last 1.5 seconds.
    EXPECT_FLOAT_EQ(transcript.segments[0].end, 1.5f);
    EXPECT_FALSE(transcript.segments[0].confidence);
    EXPECT_EQ(transcript.duration, 0);
    EXPECT_EQ(engine->loadedModelID(), modelA.id);
}

TEST_F(CohereEngineTest, ModelNotDownloadedIsUnavailable)
{
    CohereBatchTranscriber batch(engine);
    // Caught by hand because the test needs the kind of the error and not just its type.
    try {
        test::await(batch.transcribe(modelA, tone(100), {}));
        FAIL() << "no error";
    } catch (const TranscriptionError &e) {
        EXPECT_EQ(e.kind(), TranscriptionError::modelUnavailable);
    }
}

TEST_F(CohereEngineTest, WarmsUpOncePerLoadedModel)
{
    download(modelA);
    download(modelB);
    test::await(engine->prepareForTranscription(modelA, false));
    // The second call finds the same model loaded and warm, so the count stays at 1 whichever flag
    // is passed.
    test::await(engine->prepareForTranscription(modelA, true));
    EXPECT_EQ(engine->warmUpCount(), 1);
    EXPECT_TRUE(engine->didWarmUp());

    test::await(engine->loadTranscriber(modelB));
    // Loading another model clears the warm state, since the earlier warm-up says nothing about
    // the new model.
    EXPECT_FALSE(engine->didWarmUp());
    EXPECT_EQ(engine->loadedModelID(), modelB.id);

    test::await(engine->unload());
    EXPECT_FALSE(engine->loadedModelID());
}

TEST_F(CohereEngineTest, FailedWarmUpKeepsTheModelAndTriesAgain)
{
    download(modelA);
    engine->warmUpOverride = [](CohereTranscriber &) { throw TranscriptionError(TranscriptionError::unknown); };
    // A failing warm-up must not reach the caller: the model is loaded and usable, only not yet
    // warm.
    EXPECT_NO_THROW(test::await(engine->prepareForTranscription(modelA, false)));
    EXPECT_FALSE(engine->didWarmUp());
    EXPECT_EQ(engine->loadedModelID(), modelA.id);

    engine->warmUpOverride = nullptr;
    test::await(engine->prepareForTranscription(modelA, false));
    EXPECT_TRUE(engine->didWarmUp());
    // Failed attempts are counted too: one that threw and one that succeeded.
    EXPECT_EQ(engine->warmUpCount(), 2);
}

TEST_F(CohereEngineTest, PrewarmCompilesWithoutLoadingAndHonoursCancellation)
{
    download(modelA);
    CohereBatchTranscriber batch(engine);
    CancelToken cancelled;
    cancelled.cancel();
    // The token is cancelled beforehand, so prewarming has to stop before it creates the compiled
    // folder.
    EXPECT_THROW(test::await(batch.prewarm(modelA, cancelled)), CancelledError);
    EXPECT_FALSE(QFileInfo::exists(*modelA.localFolderURL()));

    test::await(batch.prewarm(modelA));
    // One file for each of the four stages: frontend, encoder, cross_kv and decoder.
    EXPECT_EQ(QDir(*modelA.localFolderURL()).entryList(QDir::Files).size(), 4);
    EXPECT_FALSE(engine->loadedModelID());
}

TEST(CohereRegistration, CohereKindGetsTheBatchTranscriber)
{
    TranscriberRegistry registry;
    registerEncoderDecoderTranscriber(registry);
    EXPECT_TRUE(std::dynamic_pointer_cast<CohereBatchTranscriber>(registry.batch(TranscriberKind::cohere)));
    // Cohere is registered for batch work only, so a realtime lookup gives null.
    EXPECT_FALSE(registry.realtime(TranscriberKind::cohere));
}
