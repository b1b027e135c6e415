/*
 * Checks how a model is sorted into the back end kind that will transcribe it. Local models go by
 * their engine alone; cloud models go by their provider and, for one provider, the legacy flag.
 */
#include "transcription/TranscriberKind.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {
Model cloudModel(const QString &providerId, bool legacy = false)
{
    Model model;
    model.engine = EngineType::cloud;
    // The result of the lookup is used unchecked, so the id must be one that the provider list
    // knows.
    model.provider = *IntelligenceProvider::lookup(providerId);
    model.legacy = legacy;
    return model;
}
Model engineModel(EngineType engine)
{
    Model model;
    model.engine = engine;
    return model;
}
} // namespace

TEST(TranscriberKind, ClassifiesByEngineProviderAndLegacyFlag)
{
    Model movedDeepgram = cloudModel(QStringLiteral("deepgram"));
    // The id still says deepgram, but the host no longer matches, so the model must fall to
    // whisper like a provider with no kind of its own.
    movedDeepgram.provider.host = QStringLiteral("elsewhere.example");
    struct Case
    {
        Model model;
        TranscriberKind expected;
    };
    const Case cases[] = {
        {engineModel(EngineType::sdk), TranscriberKind::sdk},
        {engineModel(EngineType::cohere), TranscriberKind::cohere},
        {engineModel(EngineType::ggml), TranscriberKind::whisper},
        {cloudModel(QStringLiteral("deepgram")), TranscriberKind::deepgram},
        {cloudModel(QStringLiteral("elevenlabs")), TranscriberKind::elevenLabs},
        {cloudModel(QStringLiteral("sonavra"), true), TranscriberKind::vantorLegacy},
        {cloudModel(QStringLiteral("sonavra")), TranscriberKind::n3},
        {movedDeepgram, TranscriberKind::whisper},
        {cloudModel(QStringLiteral("anthropic")), TranscriberKind::whisper},
    };
    // The expected kind is printed on failure, as the table rows have no names.
    for (const Case &c : cases)
        EXPECT_EQ(kindForHost(c.model), c.expected) << rawValue(c.expected).toStdString();
}

// Guards the catalogue entries themselves: a changed host or legacy flag there would send the
// model to another back end.
TEST(TranscriberKind, CatalogueCloudVoiceModelsHaveCloudKinds)
{
    EXPECT_EQ(kindForHost(Model::deepgramNova3()), TranscriberKind::deepgram);
    EXPECT_EQ(kindForHost(Model::elevenLabsScribe()), TranscriberKind::elevenLabs);
    EXPECT_EQ(kindForHost(Model::vantorCloudLegacy()), TranscriberKind::vantorLegacy);
    EXPECT_EQ(kindForHost(Model::n3Voice()), TranscriberKind::n3);
}
