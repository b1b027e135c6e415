#include "language-models/AnthropicLLMStreamer.h"
#include "language-models/GeminiLLMStreamer.h"
#include "language-models/LLMError.h"
#include "language-models/LLMMessage.h"
#include "language-models/LLMStreamer.h"
#include "language-models/OpenAILLMStreamer.h"

#include "support/QtPrinters.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace sonavra;

TEST(LLMError, MessageFromTheErrorBodyOrTheStatus)
{
    struct Case
    {
        QByteArray body;
        qint64 status;
        QString message;
    } cases[] = {
        {R"({"error":{"message":"Invalid key","type":"x"},"other":1})", 401, "API Error: Invalid key"},
        {R"({"error":{"message":""}})", 400, "API Error: "},
        {R"({"error":"Invalid key"})", 400, "Request failed with status 400"},
        {R"({"error":{"code":1}})", 500, "Request failed with status 500"},
        {"", 401, "Request failed with status 401"},
        {"<html>busy</html>", 503, "Request failed with status 503"},
        {R"(["error"])", 502, "Request failed with status 502"},
        {R"({"error":{"message":"Incorrect API key provided: sk-proj-abcdefghijklmnopqrstuvwx."}})", 401,
         "API Error: Incorrect API key provided: <redacted>."},
    };
    for (const Case &c : cases) {
        const LLMError e = LLMError::fromBody(c.body, c.status);
        EXPECT_EQ(e.message(), c.message) << c.body.constData();
        EXPECT_EQ(e.errorDescription(), e.message());
        EXPECT_EQ(e.statusCode(), c.status);
    }
}

TEST(LLMMessage, EncodesRoleThenContentAlways)
{
    EXPECT_EQ(LLMMessage({"system", ""}).toJson(), R"({"role":"system","content":""})");
    EXPECT_EQ(LLMMessage({"user", "a \"b\"\n/ü"}).toJson(),
              "{\"role\":\"user\",\"content\":\"a \\\"b\\\"\\n/\xc3\xbc\"}");
}

TEST(OpenAIFormat, ReasoningEffortByExactName)
{
    struct Case
    {
        QString name;
        std::optional<QString> effort;
    } cases[] = {
        {"gpt-5.5", QString("none")},       {"gpt-5", QString("minimal")}, {"gpt-5-mini", QString("minimal")},
        {"gpt-5-nano", QString("minimal")}, {"gpt-5.1", std::nullopt},     {"GPT-5", std::nullopt},
        {"gpt-5-mini-2025", std::nullopt},  {"gpt-4o", std::nullopt},
    };
    for (const Case &c : cases)
        EXPECT_EQ(OpenAILLMStreamer::reasoningEffort(c.name), c.effort) << c.name.toStdString();
}

TEST(OpenAIFormat, BodyAndHeaders)
{
    const StreamJob job = OpenAILLMStreamer::makeJob("gpt-4o", QString(""), "", "hi");
    EXPECT_EQ(
        job.body,
        R"({"model":"gpt-4o","messages":[{"role":"system","content":""},{"role":"user","content":"hi"}],"stream":true})");
    ASSERT_EQ(job.headers.size(), 1);
    EXPECT_EQ(job.headers[0].first, "Authorization");
    EXPECT_EQ(job.headers[0].second, "Bearer ");
    EXPECT_TRUE(OpenAILLMStreamer::makeJob("gpt-4o", std::nullopt, "", "hi").headers.isEmpty());
    EXPECT_TRUE(job.queryItems.isEmpty());
}

TEST(OpenAIFormat, ChunkText)
{
    struct Case
    {
        QByteArray chunk;
        std::optional<QString> text;
    } cases[] = {
        {R"({"choices":[{"delta":{"content":"a"}},{"delta":{"content":"b"}}]})", QString("a")},
        {R"({"choices":[{"delta":{"content":""}}]})", QString("")},
        {R"({"choices":[]})", std::nullopt},
        {R"({"choices":[{"delta":{"role":"assistant"}}]})", std::nullopt},
        {R"({"choices":[{"finish_reason":"stop"}]})", std::nullopt},
        {R"({"choices":[{"delta":{"content":7}}]})", std::nullopt},
        {R"({"choices":{"delta":{}}})", std::nullopt},
        {R"({"choices":[{"delta":{"content":null}}]})", std::nullopt},
        {R"({})", std::nullopt},
        {"[1]", std::nullopt},
    };
    const StreamJob job = OpenAILLMStreamer::makeJob("m", std::nullopt, "", "");
    for (const Case &c : cases)
        EXPECT_EQ(job.decodeChunk(c.chunk).text, c.text) << c.chunk.constData();
}

TEST(AnthropicFormat, BodyAndHeaders)
{
    const StreamJob job = AnthropicLLMStreamer::makeJob("claude", QString("k"), 4096, "", "hi");
    EXPECT_EQ(
        job.body,
        R"({"model":"claude","messages":[{"role":"user","content":"hi"}],"stream":true,"system":"","max_tokens":4096})");
    EXPECT_EQ(job.headers, (HeaderList{{"x-api-key", "k"}, {"anthropic-version", "2023-06-01"}}));
    EXPECT_TRUE(AnthropicLLMStreamer::makeJob("claude", std::nullopt, 1, "", "").headers.isEmpty());
}

TEST(AnthropicFormat, EventText)
{
    struct Case
    {
        QByteArray event;
        std::optional<QString> text;
    } cases[] = {
        {R"({"type":"content_block_delta","delta":{"type":"text_delta","text":"a"}})", QString("a")},
        {R"({"type":"content_block_delta","delta":{"text":""}})", QString("")},
        {R"({"type":"content_block_delta","delta":{"partial_json":"{}"}})", std::nullopt},
        {R"({"type":"message_delta","delta":{"text":"no"}})", std::nullopt},
        {R"({"delta":{"text":"no type"}})", std::nullopt},
        {R"({"type":"ping"})", std::nullopt},
        {R"({"type":5})", std::nullopt},
    };
    const StreamJob job = AnthropicLLMStreamer::makeJob("m", std::nullopt, 1, "", "");
    for (const Case &c : cases) {
        const ChunkOutcome out = job.decodeChunk(c.event);
        EXPECT_EQ(out.text, c.text) << c.event.constData();
        EXPECT_FALSE(out.error.has_value());
    }
}

TEST(AnthropicFormat, ErrorEventEndsTheStreamWithTheServiceStatus)
{
    const StreamJob job = AnthropicLLMStreamer::makeJob("m", std::nullopt, 1, "", "");
    struct Case
    {
        QByteArray event;
        QString message;
        qint64 status;
    } cases[] = {
        {R"({"type":"error","error":{"type":"overloaded_error","message":"Overloaded"}})", "API Error: Overloaded",
         529},
        {R"({"type":"error","error":{"type":"rate_limit_error","message":"slow down"}})", "API Error: slow down", 429},
        {R"({"type":"error","error":{"type":"new_kind","message":"x"}})", "API Error: x", 200},
        {R"({"type":"error"})", "Request failed with status 200", 200},
    };
    for (const Case &c : cases) {
        const ChunkOutcome out = job.decodeChunk(c.event);
        ASSERT_TRUE(out.error.has_value()) << c.event.constData();
        EXPECT_EQ(out.error->message(), c.message);
        EXPECT_EQ(out.error->statusCode(), c.status);
        EXPECT_FALSE(out.text.has_value());
    }
}

TEST(GeminiFormat, BodyHeadersAndQuery)
{
    const StreamJob job = GeminiLLMStreamer::makeJob("gemini-2.5-flash", QString("g-key"), "s", "u");
    EXPECT_EQ(
        job.body,
        R"({"model":"gemini-2.5-flash","messages":[{"role":"system","content":"s"},{"role":"user","content":"u"}],"stream":true})");
    EXPECT_TRUE(job.headers.isEmpty()); // even with a key
    EXPECT_FALSE(job.carriesKey);
    EXPECT_EQ(job.queryItems, (QueryItems{{"alt", "sse"}}));
    EXPECT_TRUE(GeminiLLMStreamer::makeJob("g", std::nullopt, "", "").headers.isEmpty());
}

TEST(GeminiFormat, ChunkText)
{
    struct Case
    {
        QByteArray chunk;
        std::optional<QString> text;
    } cases[] = {
        {R"({"candidates":[{"content":{"parts":[{"text":"a"},{"text":"b"}]}},{"content":{"parts":[{"text":"c"}]}}]})",
         QString("ab")},
        {R"({"candidates":[{"content":{"parts":[{"inlineData":{}},{"text":"b"}]}}]})", QString("b")},
        {R"({"candidates":[{"content":{"parts":[]}}]})", QString("")},
        {R"({"candidates":[{"content":{"role":"model"}}]})", std::nullopt},
        {R"({"candidates":[{"finishReason":"STOP"}]})", std::nullopt},
        {R"({"candidates":[]})", std::nullopt},
        {R"({"usageMetadata":{}})", std::nullopt},
        {R"({"candidates":[{"content":{"parts":[{"text":1}]}}]})", std::nullopt},
    };
    const StreamJob job = GeminiLLMStreamer::makeJob("m", std::nullopt, "", "");
    for (const Case &c : cases)
        EXPECT_EQ(job.decodeChunk(c.chunk).text, c.text) << c.chunk.constData();
}

TEST(LLMStreamerRequest, QueryItemsFollowTheUrlsOwn)
{
    EXPECT_EQ(LLMStreamer::requestURL(QUrl("https://h/p"), {{"alt", "sse"}}).toString(), "https://h/p?alt=sse");
    EXPECT_EQ(LLMStreamer::requestURL(QUrl("https://h/p?x=1&y=2"), {{"alt", "sse"}}).toString(),
              "https://h/p?x=1&y=2&alt=sse");
    EXPECT_EQ(LLMStreamer::requestURL(QUrl("https://h/p?x=1"), {}).toString(), "https://h/p?x=1");
}

TEST(LLMStreamerRequest, HeadersAndPlainHttpRule)
{
    LLMEndpoint e;
    e.modelName = "m";
    e.apiKey = "secret";
    e.completionURL = [] { return QUrl("http://models.example.com/v1/chat/completions"); };
    const StreamJob job = LLMStreamer::makeJob(e, "", "");
    try {
        LLMStreamer::makeRequest(e, job, std::chrono::milliseconds(1000));
        FAIL() << "a key went over plain http";
    } catch (const LLMRequestError &err) {
        EXPECT_EQ(err.kind(), LLMRequestErrorCode::insecureTransport);
        EXPECT_FALSE(err.errorDescription().contains("secret"));
    }
    for (const char *loopback :
         {"http://127.0.0.1:11434/v1/chat/completions", "http://localhost/x", "http://[::1]:8/x"}) {
        e.completionURL = [loopback] { return QUrl(loopback); };
        const QNetworkRequest r = LLMStreamer::makeRequest(e, job, std::chrono::milliseconds(1000));
        EXPECT_EQ(r.rawHeader("Authorization"), "Bearer secret");
        EXPECT_EQ(r.rawHeader("Content-Type"), "application/json");
    }
    // Without a key plain http is the user's choice.
    e.apiKey.reset();
    e.completionURL = [] { return QUrl("http://models.example.com/v1/chat/completions"); };
    EXPECT_NO_THROW(LLMStreamer::makeRequest(e, LLMStreamer::makeJob(e, "", ""), std::chrono::milliseconds(1000)));
}

TEST(LLMStreamerRequest, MakerHeadersOnlyForMakerModels)
{
    LLMStreamer::setIdentificationHeaderSource([] { return HeaderList{{"X-Platform", "ios"}, {"X-ID", "abc"}}; });
    LLMEndpoint e;
    e.modelName = "m";
    e.completionURL = [] { return QUrl("https://api.example.com/v1/chat/completions"); };
    EXPECT_TRUE(LLMStreamer::makeRequest(e, LLMStreamer::makeJob(e, "", ""), std::chrono::milliseconds(1))
                    .rawHeader("X-ID")
                    .isEmpty());
    e.makerHosted = true;
    EXPECT_EQ(
        LLMStreamer::makeRequest(e, LLMStreamer::makeJob(e, "", ""), std::chrono::milliseconds(1)).rawHeader("X-ID"),
        "abc");
    LLMStreamer::setIdentificationHeaderSource({});
}

TEST(LLMStreamerModel, FormatByTheBuiltInRecordsOnly)
{
    IntelligenceProvider geminiOtherHost = providers::gemini();
    geminiOtherHost.host = "proxy.example.com";
    IntelligenceProvider anthropicHttp = *IntelligenceProvider::lookup("anthropic");
    anthropicHttp.hostScheme = IntelligenceProviderHostScheme::http;
    struct Case
    {
        IntelligenceProvider format;
        LLMRequestFormat want;
    } cases[] = {
        {providers::gemini(), LLMRequestFormat::gemini},
        {*IntelligenceProvider::lookup("anthropic"), LLMRequestFormat::anthropic},
        {*IntelligenceProvider::lookup("openai"), LLMRequestFormat::openai},
        {providers::grok(), LLMRequestFormat::openai},
        {providers::custom(), LLMRequestFormat::openai},
        {providers::maker(), LLMRequestFormat::openai},
        {geminiOtherHost, LLMRequestFormat::openai},
        {anthropicHttp, LLMRequestFormat::openai},
    };
    for (const Case &c : cases) {
        Model m;
        m.format = c.format;
        EXPECT_EQ(LLMStreamer::requestFormat(m), c.want)
            << c.format.id.toStdString() << " " << c.format.host.toStdString();
    }
}

TEST(LLMStreamerModel, NameKeyAndMakerHeaders)
{
    Model m;
    m.id = "nl-1";
    m.provider = providers::maker();
    m.maxTokens = 1234;
    LLMEndpoint e = LLMStreamer::endpoint(m, LLMRequestFormat::anthropic);
    EXPECT_EQ(e.modelName, "nl-1");
    EXPECT_TRUE(e.makerHosted);
    EXPECT_EQ(e.maxTokens, 1234);
    EXPECT_FALSE(e.apiKey.has_value());
    m.modelID = "gpt-5-mini";
    m.APIKey = "k";
    m.provider = *IntelligenceProvider::lookup("openai");
    e = LLMStreamer::endpoint(m, LLMRequestFormat::openai);
    EXPECT_EQ(e.modelName, "gpt-5-mini");
    EXPECT_FALSE(e.makerHosted);
    EXPECT_EQ(e.apiKey, QString("k"));
}
