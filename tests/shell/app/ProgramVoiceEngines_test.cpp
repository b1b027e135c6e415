// Releasing the program's engines: the vocabulary engine stays beside a local voice model that is
// kept and goes with the rest when none is, or only a cloud model is.
#include "shell/app/ProgramVoiceEngines.h"

#include "Sonavocab/SonavocabManager.h"
#include "support/Await.h"
#include "support/TempDir.h"
#include "support/vocabulary/GeneratedBundle.h"

#include <gtest/gtest.h>

#include <optional>

using namespace sonavra;
using namespace sonavra::test;

namespace {

class ReleaseEngines : public testing::Test
{
protected:
    void SetUp() override { sonavocab::test::writeBundle(manager().bundleDirectory()); }
    // The vocabulary folder goes with the test.
    void TearDown() override { EXPECT_TRUE(manager().removeInstalledBundle()); }

    static sonavocab::SonavocabManager &manager() { return sonavocab::SonavocabManager::shared(); }

    IsolatedDirs dirs;
};

} // namespace

TEST_F(ReleaseEngines, TheVocabularyEngineStaysOnlyBesideAKeptLocalModel)
{
    struct Case
    {
        const char *what;
        std::optional<EngineType> keeping;
        bool vocabularyKept;
    };
    const Case cases[] = {
        {"whisper.cpp kept", EngineType::ggml, true},
        {"speech SDK kept", EngineType::sdk, true},
        {"encoder-decoder kept", EngineType::cohere, true},
        {"only a cloud model", EngineType::cloud, false},
        {"none kept", std::nullopt, false},
    };
    ProgramVoiceEngines engines;
    for (const Case &c : cases) {
        const std::shared_ptr<sonavocab::SonavocabAudioEngine> before = manager().loadEngine();
        ASSERT_TRUE(before) << c.what;
        await(engines.unloadEngines(c.keeping));
        // A released engine is loaded afresh by the next take.
        EXPECT_EQ(manager().loadEngine() == before, c.vocabularyKept) << c.what;
    }
}
