/*
 * Checks how two kinds of JSON become Model values: a ModelConfiguration with its own keys, and
 * the list in a RemoteModelsResponse. Both go through decoding first, where a wrong type or a
 * missing required key throws DecodingError, and then through makeModel or makeModels, which fill
 * in provider, format and path. Unknown providers are no error but fall back to a default, and the
 * tests pin which one.
 */
#include "foundation/records/JsonFile.h"
#include "foundation/records/RecordErrors.h"
#include "models/ModelConfiguration.h"
#include "models/RemoteModel.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Broken text or a top-level array gives an empty object here, with no error, so this suits just
// those tests whose text is a valid object.
QJsonObject parseObject(const char *text)
{
    return QJsonDocument::fromJson(QByteArray(text)).object();
}

ModelConfiguration configuration(const char *text)
{
    return ModelConfiguration::fromJson(parseObject(text));
}

TEST(ModelConfigurationTest, ReadsAndWritesItsKeys)
{
    // The empty APIKey is accepted; what the reader insists on is that the key is there.
    const auto c = configuration(R"({"id":"C1","name":"Local Llama","providerName":"My box","providerID":"ollama",
        "modelID":"llama3","APIKey":"","type":"language","hostScheme":"http","hostURL":"127.0.0.1","hostPort":11434,
        "completionPath":"/v1/chat/completions","queryParams":{"a":"1"},"format":"openai"})");
    EXPECT_EQ(c.id, "C1");
    EXPECT_EQ(c.hostPort, 11434);
    EXPECT_EQ(c.format, ModelFormat::openai);
    EXPECT_EQ(c.queryParams->value("a"), "1");
    EXPECT_FALSE(c.APIKeyEncrypted);
    // Reading, writing and reading again must lose nothing, so a new field has to be handled in
    // both directions and in the comparison.
    EXPECT_EQ(ModelConfiguration::fromJson(c.toJson()), c);
    EXPECT_TRUE(c.toJson().value("APIKeyEncrypted").isBool()); // a missing flag is written back as false

    // A null hostPort counts as absent, and a record without an id gets a new upper-case UUID.
    const auto minimal = configuration(R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k",
        "type":"language","hostPort":null})");
    EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                    .match(minimal.id)
                    .hasMatch())
        << minimal.id.toStdString();
    // Optional values that are not set are left out of the object, not written as null.
    const QJsonObject written = minimal.toJson();
    for (const char *key :
         {"providerName", "hostScheme", "hostURL", "hostPort", "completionPath", "queryParams", "format"})
        EXPECT_FALSE(written.contains(key)) << key;
}

TEST(ModelConfigurationTest, RejectsBadRecords)
{
    // Each object differs from a valid record in one point. Types are not converted: the text "80"
    // is no port, 1 is no flag and a number is no query value.
    const char *bad[] = {
        R"({"providerID":"openai","modelID":"m","APIKey":"k","type":"language"})",        // no name
        R"({"name":"n","providerID":"openai","modelID":"m","type":"language"})",          // no APIKey
        R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"chat"})", // unknown type
        R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"language","format":"mistral"})",
        R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"language","hostPort":"80"})",
        R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"language","APIKeyEncrypted":1})",
        R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"language","queryParams":{"a":1}})",
        R"(["not an object"])",
    };
    // Goes through json::parse so that the array reaches fromJson as an array; parseObject would
    // turn it into an empty object.
    for (const char *text : bad)
        EXPECT_THROW(ModelConfiguration::fromJson(json::parse(text)), DecodingError) << text;
}

TEST(ModelConfigurationTest, BecomesAModel)
{
    // The provider "acme-llm" is not known, so the model gets "custom" and shows the given
    // provider name as its description. Without a scheme and port the URL starts with https and
    // has no port.
    const auto custom = configuration(R"({"id":"x","name":"Mine","providerName":"Acme","providerID":"acme-llm",
        "modelID":"acme-1","APIKey":"sk","type":"language","hostURL":"llm.acme.test","completionPath":"/v1/messages"})");
    const auto model = custom.makeModel(false);
    ASSERT_TRUE(model);
    EXPECT_EQ(model->provider.id, "custom");
    EXPECT_EQ(model->format.id, "anthropic"); // a path ending in /messages means the Anthropic format
    EXPECT_EQ(model->description, "Acme");
    EXPECT_EQ(model->modelID, "acme-1");
    EXPECT_EQ(model->speed, 10);
    EXPECT_EQ(model->accuracy, 10);
    EXPECT_EQ(model->size, "");
    EXPECT_FALSE(model->belongsToOrganization);
    EXPECT_EQ(model->completionURL(), QUrl("https://llm.acme.test/v1/messages"));
    // The argument of makeModel alone decides this flag; nothing in the configuration sets it.
    EXPECT_TRUE(custom.makeModel(true)->belongsToOrganization);

    struct Case
    {
        const char *provider;
        const char *expectedPath;
    };
    // With no path given, the provider picks one. The unknown "somewhere" gets the same path as
    // openai.
    for (const Case c : {Case{"anthropic", "/v1/messages"}, Case{"openai", "/v1/chat/completions"},
                         Case{"somewhere", "/v1/chat/completions"}}) {
        auto conf = configuration(R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"language"})");
        conf.providerID = c.provider;
        EXPECT_EQ(conf.makeModel(false)->completionPath, c.expectedPath) << c.provider;
    }

    // A format given outright wins over the one the provider "openai" would suggest.
    auto gemini = configuration(R"({"name":"n","providerID":"openai","modelID":"m","APIKey":"k","type":"language",
        "format":"gemini"})");
    EXPECT_EQ(gemini.makeModel(false)->format, providers::gemini());
    auto vad = gemini;
    // Voice activity detection has no Model to stand for it, so the result is empty although the
    // record itself is valid.
    vad.type = ModelType::vad;
    EXPECT_FALSE(vad.makeModel(false));
}

TEST(RemoteModelTest, MinimalEntryIsAMakerCloudLanguageModel)
{
    // The unknown key "extra" is ignored; id and name are enough for an entry, and the values
    // below are the defaults.
    const auto models =
        RemoteModelsResponse::decode(R"({"models":[{"id":"sv-new","name":"New","extra":true}]})").makeModels();
    ASSERT_EQ(models.size(), 1);
    const Model &m = models.first();
    EXPECT_EQ(m.type, ModelType::language);
    EXPECT_EQ(m.engine, EngineType::cloud);
    EXPECT_EQ(m.language, "all");
    EXPECT_EQ(m.speed, 8);
    EXPECT_EQ(m.accuracy, 8);
    EXPECT_EQ(m.maxTokens, 4096);
    EXPECT_EQ(m.provider, providers::maker());
    EXPECT_EQ(m.format, providers::maker());
    EXPECT_EQ(m.completionURL(), QUrl("https://" + providers::maker().host + "/v1/chat/completions"));
}

TEST(RemoteModelTest, ProvidersAndFormats)
{
    // Entry b has an unknown provider and c a format that is not accepted for it: both fall back
    // to the maker. Entry d names no format and takes its provider's, groq.
    const auto models = RemoteModelsResponse::decode(R"({"models":[
        {"id":"a","name":"A","provider":"sonavra","format":"anthropic","completionPath":"/anthropic/v1/messages"},
        {"id":"b","name":"B","provider":"nowhere"},
        {"id":"c","name":"C","format":"deepgram","isNew":true,"homiesOnly":true,"maxTokens":16384},
        {"id":"d","name":"D","provider":"groq","type":"language","engine":"cloud","legacy":true}
    ]})")
                            .makeModels();
    ASSERT_EQ(models.size(), 4);
    EXPECT_EQ(models[0].completionURL(), QUrl("https://" + providers::maker().host + "/anthropic/v1/messages"));
    // Requests go to the maker's host, but the provider shown to the user follows the format, here
    // anthropic.
    EXPECT_EQ(models[0].displayProvider().id, "anthropic");
    EXPECT_EQ(models[1].provider, providers::maker());
    EXPECT_EQ(models[2].format, providers::maker());
    EXPECT_TRUE(models[2].isNew && models[2].homiesOnly);
    EXPECT_EQ(models[2].maxTokens, 16384);
    EXPECT_EQ(models[3].provider.id, "groq");
    EXPECT_EQ(models[3].format.id, "groq");
    EXPECT_TRUE(models[3].legacy);
}

TEST(RemoteModelTest, OneBadEntryMakesTheResponseUnreadable)
{
    // An empty list is a valid answer, unlike a missing or null one.
    EXPECT_TRUE(RemoteModelsResponse::decode(R"({"models":[]})").makeModels().isEmpty());
    // In the first text entry "a" is fine and is still lost with "b": the response is taken whole
    // or not at all.
    const char *bad[] = {
        R"({"models":[{"id":"a","name":"A"},{"id":"b","name":"B","engine":"tpu"}]})",
        R"({"models":[{"id":"a"}]})",
        R"({"models":[{"id":"a","name":"A","speed":"fast"}]})",
        R"({"models":[{"id":"a","name":"A","type":"chat"}]})",
        R"({"items":[]})",
        R"({"models":null})",
        R"(not json)",
    };
    for (const char *text : bad)
        EXPECT_THROW(RemoteModelsResponse::decode(text), DecodingError) << text;
}

} // namespace
