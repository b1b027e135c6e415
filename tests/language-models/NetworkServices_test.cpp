// Key testing, provider model lists and the maker's cloud model list against the local peer.
#include "support/LlmPeer.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include "language-models/BYOKService.h"
#include "language-models/LLMStreamer.h"
#include "language-models/RemoteLanguageModelService.h"
#include "foundation/UserDefaults.h"

#include <QCoroTask>
#include <QSettings>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

QJsonObject answer(int status, const QString &fixture = {})
{
    QJsonObject r{
        {"status", status}, {"chunked", false}, {"headers", QJsonObject{{"Content-Type", "application/json"}}}};
    if (!fixture.isEmpty())
        r["body"] = fixture;
    return r;
}

Model ownKeyModel(const LlmPeer &peer, const QString &format, const QString &path)
{
    Model m;
    m.id = "byok";
    m.modelID = "gpt-5-mini";
    m.APIKey = "sk-test";
    m.provider = providers::custom();
    m.format = *IntelligenceProvider::lookup(format);
    m.hostScheme = "http";
    m.hostURL = "127.0.0.1";
    m.hostPort = peer.port();
    m.completionPath = path;
    return m;
}

QStringList ids(const std::optional<QList<ModelID>> &list)
{
    QStringList out;
    for (const ModelID &m : list.value_or(QList<ModelID>()))
        out << m.id + "=" + m.name;
    return out;
}

} // namespace

TEST(BYOKService, KeyTestReadsTheFirstAnswer)
{
    struct Case
    {
        const char *label;
        QJsonObject respond;
        KeyTestResult want;
    } cases[] = {
        {"stream", QJsonObject{{"status", 200}, {"body", "openai/chat-stream.sse"}}, KeyTestResult::accepted},
        {"empty stream", QJsonObject{{"status", 200}, {"text", ""}}, KeyTestResult::accepted},
        {"whole answer", QJsonObject{{"status", 200}, {"body", "openai/chat-completion.json"}},
         KeyTestResult::accepted},
        {"401", answer(401, "openai/error-401.json"), KeyTestResult::rejected},
        {"403", answer(403), KeyTestResult::rejected},
        {"429", answer(429), KeyTestResult::unavailable},
        {"503", answer(503, "common/error-503.html"), KeyTestResult::unavailable},
    };
    for (const Case &c : cases) {
        LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"},
                                        {"headers", QJsonObject{{"Authorization", "Bearer sk-test"}}}},
                            c.respond)});
        ASSERT_TRUE(peer.started());
        const Model model = ownKeyModel(peer, "openai", "/v1/chat/completions");
        EXPECT_EQ(QCoro::waitFor(BYOKService().checkAPIKey(model)), c.want) << c.label;
        EXPECT_EQ(QCoro::waitFor(BYOKService().testAPIKey(model)), c.want == KeyTestResult::accepted) << c.label;
        const QList<QJsonObject> seen = peer.requests();
        ASSERT_FALSE(seen.isEmpty()) << c.label;
        EXPECT_EQ(
            seen[0].value("body").toString(),
            R"({"model":"gpt-5-mini","messages":[{"role":"system","content":"Reply OK."},{"role":"user","content":"OK"}],"stream":true,"reasoning_effort":"minimal"})");
    }
}

TEST(BYOKService, KeyTestWithoutAServerIsRejected)
{
    Model m;
    m.id = "x";
    m.APIKey = "k";
    m.hostScheme = "http";
    m.hostURL = "127.0.0.1";
    m.hostPort = 1; // nothing listens there
    EXPECT_EQ(QCoro::waitFor(BYOKService().checkAPIKey(m)), KeyTestResult::rejected);
}

TEST(BYOKService, OpenAIListFilteredAndNewestFirst)
{
    LlmPeer peer({route(QJsonObject{{"method", "GET"},
                                    {"path", "/v1/models"},
                                    {"headers", QJsonObject{{"Authorization", "Bearer sk-list"}}}},
                        answer(200, "openai/models-list.json"))});
    ASSERT_TRUE(peer.started());
    BYOKService service({QUrl(peer.baseUrl()), QUrl(), std::chrono::milliseconds(10000)});
    EXPECT_EQ(
        ids(QCoro::waitFor(service.fetchOpenAIModelIDs("sk-list"))),
        (QStringList{"gpt-5=gpt-5", "gpt-5-mini=gpt-5-mini", "o3-mini=o3-mini", "gpt-4o=gpt-4o", "gpt-4.1=gpt-4.1"}));
}

TEST(BYOKService, AnthropicListInProviderOrder)
{
    LlmPeer peer(
        {route(QJsonObject{{"method", "GET"},
                           {"path", "/v1/models?limit=1000"},
                           {"headers", QJsonObject{{"x-api-key", "sk-ant"}, {"anthropic-version", "2023-06-01"}}}},
               answer(200, "anthropic/models-list.json"))});
    ASSERT_TRUE(peer.started());
    BYOKService service({QUrl(), QUrl(peer.baseUrl()), std::chrono::milliseconds(10000)});
    EXPECT_EQ(ids(QCoro::waitFor(service.fetchAnthropicModelIDs("sk-ant"))),
              (QStringList{"claude-sonnet-4-5-20250929=Claude Sonnet 4.5", "claude-opus-4-1-20250805=Claude Opus 4.1",
                           "claude-without-name=claude-without-name"}));
}

TEST(BYOKService, ListFailuresGiveNothing)
{
    struct Case
    {
        QJsonObject respond;
    } cases[] = {
        {answer(401, "openai/error-401.json")},       {answer(201, "anthropic/models-list.json")},
        {answer(200, "anthropic/models-empty.json")}, {answer(200, "common/error-503.html")},
        {answer(200, "maker/cloud-models.json")},
    };
    for (const Case &c : cases) {
        LlmPeer peer({route(QJsonObject{{"method", "GET"}, {"path", "/v1/models"}}, c.respond)});
        ASSERT_TRUE(peer.started());
        BYOKService service({QUrl(peer.baseUrl()), QUrl(peer.baseUrl()), std::chrono::milliseconds(10000)});
        EXPECT_FALSE(QCoro::waitFor(service.fetchOpenAIModelIDs("k")).has_value());
        EXPECT_FALSE(QCoro::waitFor(service.fetchAnthropicModelIDs("k")).has_value());
    }
    // Nothing listening, and a plain-http host that is not this machine (refused before sending).
    BYOKService nowhere(
        {QUrl("http://127.0.0.1:1"), QUrl("http://models.example.invalid"), std::chrono::milliseconds(1000)});
    EXPECT_FALSE(QCoro::waitFor(nowhere.fetchOpenAIModelIDs("k")).has_value());
    EXPECT_FALSE(QCoro::waitFor(nowhere.fetchAnthropicModelIDs("k")).has_value());
}

TEST(BYOKService, OpenAIRulesOnTheirOwn)
{
    const auto list = [](const QByteArray &items) {
        return ids(BYOKService::openAIModelIDs("{\"data\":[" + items + "]}"));
    };
    EXPECT_EQ(list(R"({"id":"o1"},{"id":"o1-pro"},{"id":"O3-mini"},{"id":"gpt-4o-2024-05-13"},{"id":"gpt-x-2024-05"})"),
              (QStringList{"o1-pro=o1-pro", "gpt-x-2024-05=gpt-x-2024-05"}));
    EXPECT_EQ(list(R"({"id":"gpt-a","created":5},{"id":"gpt-b","created":5},{"id":"gpt-c","created":6})"),
              (QStringList{"gpt-c=gpt-c", "gpt-a=gpt-a", "gpt-b=gpt-b"}));
    EXPECT_TRUE(list(R"({"id":"gpt-a","created":"yesterday"})").isEmpty());
    EXPECT_TRUE(list(R"({"name":"gpt-a"})").isEmpty());
}

class RemoteListTest : public ::testing::Test
{
protected:
    IsolatedDirs dirs;
    QSettings defaults{dirs.path() + "/defaults.ini", QSettings::IniFormat};

    QList<Model> fetch(const QString &base)
    {
        RemoteLanguageModelService service({QUrl(base), std::chrono::milliseconds(5000)});
        return QCoro::waitFor(service.fetch(defaults));
    }
    static QStringList names(const QList<Model> &models)
    {
        QStringList out;
        for (const Model &m : models)
            out << m.id;
        return out;
    }
    static LlmPeer peer(const QJsonObject &respond)
    {
        return LlmPeer({route(QJsonObject{{"method", "GET"},
                                          {"path", "/models/language/cloud"},
                                          {"headers", QJsonObject{{"X-Platform", "ios"}}}},
                              respond)});
    }
};

TEST_F(RemoteListTest, DecodesCachesAndFallsBack)
{
    LLMStreamer::setIdentificationHeaderSource([] { return HeaderList{{"X-Platform", "ios"}}; });
    EXPECT_TRUE(fetch("http://127.0.0.1:1").isEmpty()) << "no cache, no network";

    {
        LlmPeer good = peer(answer(200, "maker/cloud-models.json"));
        ASSERT_TRUE(good.started());
        const QList<Model> models = fetch(good.baseUrl());
        ASSERT_EQ(names(models), (QStringList{"nl-2", "claude-m", "odd"}));
        EXPECT_EQ(models[0].maxTokens, 4096);
        EXPECT_EQ(models[0].speed, 8);
        EXPECT_EQ(models[0].accuracy, 8);
        EXPECT_EQ(models[0].provider, providers::maker());
        EXPECT_EQ(LLMStreamer::requestFormat(models[1]), LLMRequestFormat::anthropic);
        EXPECT_EQ(models[1].maxTokens, 8192);
        EXPECT_EQ(models[2].provider, providers::maker());
        EXPECT_EQ(models[2].format, providers::maker());
    }
    const QByteArray goodBody = defaults.value(RemoteLanguageModelService::defaultsKey).toByteArray();
    EXPECT_TRUE(goodBody.contains("claude-m"));

    {
        LlmPeer failing = peer(answer(500, "common/error-503.html"));
        ASSERT_TRUE(failing.started());
        EXPECT_EQ(names(fetch(failing.baseUrl())), (QStringList{"nl-2", "claude-m", "odd"}));
        EXPECT_EQ(defaults.value(RemoteLanguageModelService::defaultsKey).toByteArray(), goodBody);
    }
    {
        // A 2xx body that does not decode is not stored over the good list.
        LlmPeer bad = peer(answer(200, "maker/cloud-models-bad.json"));
        ASSERT_TRUE(bad.started());
        EXPECT_EQ(names(fetch(bad.baseUrl())), (QStringList{"nl-2", "claude-m", "odd"}));
        EXPECT_EQ(defaults.value(RemoteLanguageModelService::defaultsKey).toByteArray(), goodBody);
    }
    EXPECT_EQ(names(fetch("http://127.0.0.1:1")), (QStringList{"nl-2", "claude-m", "odd"}));
    {
        LlmPeer empty = peer(answer(200, "maker/cloud-models-empty.json"));
        ASSERT_TRUE(empty.started());
        EXPECT_TRUE(fetch(empty.baseUrl()).isEmpty());
        const auto cached = RemoteLanguageModelService::cachedModels(defaults);
        ASSERT_TRUE(cached.has_value());
        EXPECT_TRUE(cached->isEmpty());
    }
    LLMStreamer::setIdentificationHeaderSource({});
}

TEST_F(RemoteListTest, DefaultAddressIsTheMakerApi)
{
    const QUrl url = RemoteLanguageModelService().listURL();
    EXPECT_EQ(url.scheme(), "https");
    EXPECT_EQ(url.path(), "/models/language/cloud");
    EXPECT_EQ(url.host(), QUrl("https://" + IntelligenceProvider::lookup("sonavra")->host).host());
}

TEST_F(RemoteListTest, CacheSurvivesInTheAppsDefaultsFormat)
{
    const QString path = dirs.path() + "/defaults.json";
    {
        QSettings json(path, UserDefaults::jsonFormat());
        LlmPeer good = peer(answer(200, "maker/cloud-models.json"));
        ASSERT_TRUE(good.started());
        RemoteLanguageModelService service({QUrl(good.baseUrl()), std::chrono::milliseconds(5000)});
        LLMStreamer::setIdentificationHeaderSource([] { return HeaderList{{"X-Platform", "ios"}}; });
        EXPECT_EQ(QCoro::waitFor(service.fetch(json)).size(), 3);
        LLMStreamer::setIdentificationHeaderSource({});
    }
    QSettings reopened(path, UserDefaults::jsonFormat());
    const auto cached = RemoteLanguageModelService::cachedModels(reopened);
    ASSERT_TRUE(cached.has_value());
    EXPECT_EQ(names(*cached), (QStringList{"nl-2", "claude-m", "odd"}));
}
