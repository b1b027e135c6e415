// The streaming loop and the three request formats against the local HTTP peer.
#include "support/LlmPeer.h"
#include "support/QtPrinters.h"
#include "support/TempDir.h"

#include "language-models/LLMError.h"
#include "language-models/LLMStreamer.h"
#include "models/ModelConfiguration.h"

#include <QCoroTask>
#include <QCoroTimer>
#include <QFile>
#include <QTimer>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

const QString kSystem = "Rewrite the text.";
const QString kUser = QString::fromUtf8("Grüße, \"Anna\"\nzweite Zeile");

struct Collected
{
    QStringList pieces;
    std::exception_ptr error;
};

// Reads the stream to its end; `onPiece` may cancel it.
Collected collect(LLMStream &stream, std::function<void(LLMStream &, int)> onPiece = {})
{
    Collected out;
    auto task = [&]() -> QCoro::Task<> {
        try {
            while (auto piece = co_await stream.next()) {
                out.pieces.append(*piece);
                if (onPiece)
                    onPiece(stream, int(out.pieces.size()));
            }
        } catch (...) {
            out.error = std::current_exception();
        }
    };
    QCoro::waitFor(task());
    return out;
}

template <typename E>
std::optional<E> errorAs(const std::exception_ptr &error)
{
    if (!error)
        return std::nullopt;
    try {
        std::rethrow_exception(error);
    } catch (const E &e) {
        return e;
    } catch (...) {
    }
    return std::nullopt;
}

QString describe(const std::exception_ptr &error)
{
    if (!error)
        return "no error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
    return "unknown";
}

LLMEndpoint endpoint(const LlmPeer &peer, LLMRequestFormat format, const QString &name, std::optional<QString> key,
                     const QString &path)
{
    LLMEndpoint e;
    e.format = format;
    e.modelName = name;
    e.apiKey = std::move(key);
    const QString url = peer.baseUrl() + path;
    e.completionURL = [url] { return QUrl(url); };
    return e;
}

QJsonObject respondStream(const QString &fixture, QJsonObject extra = {})
{
    extra["body"] = fixture;
    if (!extra.contains("status"))
        extra["status"] = 200;
    return extra;
}

struct FormatCase
{
    const char *label;
    LLMRequestFormat format;
    QString model;
    QString path;         // completion path
    QString expectedPath; // what the peer must see
    QJsonObject headers;  // headers the peer requires
    QJsonArray absent;    // headers the peer refuses
    QString request;      // golden request body
    QString stream;       // answer fixture
    QStringList pieces;
};

QList<FormatCase> formatCases()
{
    const QString hello = QString::fromUtf8(" Grüße 👋");
    return {
        {"openai", LLMRequestFormat::openai, "gpt-5-mini", "/v1/chat/completions", "/v1/chat/completions",
         QJsonObject{{"Authorization", "Bearer sk-test"}, {"Content-Type", "application/json"}},
         QJsonArray{"x-api-key", "anthropic-version", "x-goog-api-key"}, "openai/request-golden.json",
         "openai/chat-stream.sse", QStringList{"", "Hallo", hello}},
        {"anthropic", LLMRequestFormat::anthropic, "claude-sonnet-4-5", "/v1/messages", "/v1/messages",
         QJsonObject{
             {"x-api-key", "sk-test"}, {"anthropic-version", "2023-06-01"}, {"Content-Type", "application/json"}},
         QJsonArray{"Authorization", "x-goog-api-key"}, "anthropic/request-golden.json",
         "anthropic/messages-stream.sse", QStringList{"Hallo", hello}},
        {"gemini", LLMRequestFormat::gemini, "gemini-2.5-flash", "/v1/gemini/generate?project=p1",
         "/v1/gemini/generate?project=p1&alt=sse",
         // The model's key stays home: this format sends no key header at all.
         QJsonObject{{"Content-Type", "application/json"}},
         QJsonArray{"Authorization", "x-api-key", "anthropic-version", "x-goog-api-key"}, "gemini/request-golden.json",
         "gemini/stream.sse", QStringList{"Hallo", hello, ""}},
    };
}

struct Delivery
{
    const char *label;
    QJsonObject respond; // merged into the answer
};

QList<Delivery> deliveries()
{
    return {
        {"whole", {}},
        {"byte-by-byte-start", QJsonObject{{"split", QJsonArray{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}}}},
        {"every-7", QJsonObject{{"every", 7}, {"pause", 0.002}}},
        {"every-13-crlf", QJsonObject{{"every", 13}, {"crlf", true}, {"pause", 0.002}}},
        {"every-1-crlf", QJsonObject{{"every", 1}, {"crlf", true}, {"pause", 0.0}}},
    };
}

} // namespace

TEST(LLMStreamerPeer, EveryFormatEveryDelivery)
{
    for (const FormatCase &fc : formatCases()) {
        for (const Delivery &d : deliveries()) {
            QJsonObject respond = respondStream(fc.stream, d.respond);
            LlmPeer peer({route(QJsonObject{{"method", "POST"},
                                            {"path", fc.expectedPath},
                                            {"headers", fc.headers},
                                            {"absentHeaders", fc.absent},
                                            {"body", fc.request}},
                                respond)});
            ASSERT_TRUE(peer.started());
            LLMStream stream = LLMStreamer().stream(endpoint(peer, fc.format, fc.model, "sk-test", fc.path), kSystem,
                                                    kUser);
            const Collected got = collect(stream);
            EXPECT_FALSE(got.error) << fc.label << "/" << d.label << ": " << describe(got.error).toStdString();
            EXPECT_EQ(got.pieces, fc.pieces) << fc.label << "/" << d.label;
            EXPECT_EQ(peer.requests().size(), 1) << fc.label << "/" << d.label;
        }
    }
}

TEST(LLMStreamerPeer, LineRulesOnTheWire)
{
    // No blank after "data:", a blank before it, wrong types, [DONE] in the middle and an
    // unterminated last line.
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}},
                        respondStream("openai/edge-lines.sse", QJsonObject{{"every", 5}, {"pause", 0.001}}))});
    ASSERT_TRUE(peer.started());
    LLMStream stream = LLMStreamer().stream(
        endpoint(peer, LLMRequestFormat::openai, "gpt-4o", std::nullopt, "/v1/chat/completions"), "", "");
    const Collected got = collect(stream);
    EXPECT_FALSE(got.error) << describe(got.error).toStdString();
    EXPECT_EQ(got.pieces, (QStringList{"one", "two", "three", "four"}));
}

TEST(LLMStreamerPeer, OllamaAndCustomEndpointsAreTheOpenAIPath)
{
    // The local Ollama default: plain http to loopback, no key, no Authorization header.
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"},
                                    {"headers", QJsonObject{{"Content-Type", "application/json"}}},
                                    {"absentHeaders", QJsonArray{"Authorization", "x-api-key"}},
                                    {"body", "openai/request-ollama.json"}},
                        respondStream("openai/chat-stream.sse"))});
    ASSERT_TRUE(peer.started());
    LLMEndpoint e = endpoint(peer, LLMRequestFormat::openai, "llama3.2", std::nullopt, "/v1/chat/completions");
    LLMStream stream = LLMStreamer().stream(e, kSystem, kUser);
    const Collected got = collect(stream);
    EXPECT_FALSE(got.error) << describe(got.error).toStdString();
    EXPECT_EQ(got.pieces.size(), 3);
}

TEST(LLMStreamerPeer, ErrorStatusesBecomeLLMError)
{
    struct Case
    {
        LLMRequestFormat format;
        int status;
        QString body;
        QString message;
        bool chunked;
    } cases[] = {
        {LLMRequestFormat::openai, 401, "openai/error-401.json",
         "API Error: Incorrect API key provided: sk-test. You can find your API key at "
         "https://platform.openai.com/account/api-keys.",
         false},
        {LLMRequestFormat::anthropic, 401, "anthropic/error-401.json", "API Error: invalid x-api-key", true},
        {LLMRequestFormat::gemini, 400, "gemini/error-400.json",
         "API Error: API key not valid. Please pass a valid API key.", false},
        {LLMRequestFormat::openai, 503, "common/error-503.html", "Request failed with status 503", true},
        {LLMRequestFormat::openai, 429, "", "Request failed with status 429", false},
        {LLMRequestFormat::openai, 300, "openai/chat-stream.sse", "Request failed with status 300", false},
    };
    for (const Case &c : cases) {
        QJsonObject respond{{"status", c.status},
                            {"chunked", c.chunked},
                            {"headers", QJsonObject{{"Content-Type", "application/json"}}}};
        if (!c.body.isEmpty())
            respond["body"] = c.body;
        const QString path = c.format == LLMRequestFormat::gemini ? "/x?alt=sse" : "/x";
        LlmPeer peer({route(QJsonObject{{"path", path}}, respond)});
        ASSERT_TRUE(peer.started());
        LLMStream stream = LLMStreamer().stream(endpoint(peer, c.format, "m", "sk-test", "/x"), "", "");
        const Collected got = collect(stream);
        EXPECT_TRUE(got.pieces.isEmpty());
        const auto err = errorAs<LLMError>(got.error);
        ASSERT_TRUE(err.has_value()) << c.status << ": " << describe(got.error).toStdString();
        EXPECT_EQ(err->message(), c.message);
        EXPECT_EQ(err->statusCode(), c.status);
    }
}

TEST(LLMStreamerPeer, Status299IsAStream)
{
    LlmPeer peer(
        {route(QJsonObject{{"path", "/a"}}, respondStream("openai/chat-stream.sse", QJsonObject{{"status", 299}}))});
    ASSERT_TRUE(peer.started());
    LLMStream a = LLMStreamer().stream(endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/a"), "", "");
    EXPECT_EQ(collect(a).pieces.size(), 3);
}

// Some servers ignore "stream" and answer with one chat completion: that is the answer. A body
// that is neither events nor such an answer ends the stream with an error, never as an empty
// success that would pass for a rewrite.
TEST(LLMStreamerPeer, AnAnswerThatIsNoStreamIsReadWholeOrRefused)
{
    const QString whole = QString::fromUtf8("Hallo Grüße 👋\nzweite Zeile");
    const QJsonObject json{{"Content-Type", "application/json"}};
    const QJsonObject html{{"Content-Type", "text/html"}};
    enum class Ends { text, llmError, unreadable };
    struct Case
    {
        const char *label;
        LLMRequestFormat format;
        QJsonObject respond;
        Ends ends;
        QString expected; // the text, or the error's message
    } cases[] = {
        {"chat completion", LLMRequestFormat::openai,
         QJsonObject{{"body", "openai/chat-completion.json"}, {"headers", json}, {"chunked", false}}, Ends::text,
         whole},
        {"chat completion on many lines, in pieces", LLMRequestFormat::openai,
         QJsonObject{{"body", "openai/chat-completion-pretty.json"}, {"headers", json}, {"every", 7}, {"pause", 0.0}},
         Ends::text, whole},
        {"chat completion without content", LLMRequestFormat::openai,
         QJsonObject{{"text", R"({"object":"chat.completion","choices":[{"message":{"role":"assistant",
             "content":null},"finish_reason":"stop"}]})"},
                     {"headers", json}},
         Ends::text, ""},
        {"error body with a success status", LLMRequestFormat::openai,
         QJsonObject{{"body", "openai/error-401.json"}, {"headers", json}}, Ends::llmError,
         "API Error: Incorrect API key provided: sk-test. You can find your API key at "
         "https://platform.openai.com/account/api-keys."},
        {"html page", LLMRequestFormat::openai, QJsonObject{{"body", "common/error-503.html"}, {"headers", html}},
         Ends::unreadable, ""},
        {"empty body", LLMRequestFormat::openai, QJsonObject{{"text", ""}, {"chunked", false}}, Ends::unreadable, ""},
        {"other JSON", LLMRequestFormat::openai,
         QJsonObject{{"text", R"({"choices":[{"message":"hello"}]})"}, {"headers", json}}, Ends::unreadable, ""},
        {"events without data", LLMRequestFormat::openai, QJsonObject{{"text", "event: ping\n: keep-alive\n\n"}},
         Ends::unreadable, ""},
        // Only the chat-completions format has a whole form to read.
        {"chat completion to the Anthropic format", LLMRequestFormat::anthropic,
         QJsonObject{{"body", "openai/chat-completion.json"}, {"headers", json}}, Ends::unreadable, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QJsonObject respond = c.respond;
        respond["status"] = 200;
        LlmPeer peer({route(QJsonObject{{"path", "/x"}}, respond)});
        ASSERT_TRUE(peer.started());
        LLMStream stream = LLMStreamer().stream(endpoint(peer, c.format, "m", "sk-test", "/x"), "", "");
        const Collected got = collect(stream);
        switch (c.ends) {
        case Ends::text:
            EXPECT_FALSE(got.error) << describe(got.error).toStdString();
            EXPECT_EQ(got.pieces, QStringList{c.expected});
            break;
        case Ends::llmError: {
            EXPECT_TRUE(got.pieces.isEmpty());
            const auto err = errorAs<LLMError>(got.error);
            ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
            EXPECT_EQ(err->message(), c.expected);
            EXPECT_EQ(err->statusCode(), 200);
            break;
        }
        case Ends::unreadable: {
            EXPECT_TRUE(got.pieces.isEmpty());
            const auto err = errorAs<LLMRequestError>(got.error);
            ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
            EXPECT_EQ(err->kind(), LLMRequestErrorCode::unreadableAnswer);
            EXPECT_FALSE(err->localizedDescription().isEmpty());
            break;
        }
        }
    }
}

TEST(LLMStreamerPeer, AnAnswerThatIsNoStreamIsHeldOnlyUpToTheLineLimit)
{
    // 4 MiB of lines, none of them an event: not held whole, and not taken for an answer.
    LlmPeer peer({route(QJsonObject{{"path", "/x"}}, QJsonObject{{"status", 200},
                                                                 {"text", QString(1023, 'a') + "\n"},
                                                                 {"repeat", 4096},
                                                                 {"every", 65536},
                                                                 {"pause", 0.0}})});
    ASSERT_TRUE(peer.started());
    LLMStreamer::Options options;
    options.maxLine = 64 * 1024;
    LLMStream stream = LLMStreamer(options).stream(endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/x"),
                                                   "", "");
    const Collected got = collect(stream);
    const auto err = errorAs<LLMRequestError>(got.error);
    ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
    EXPECT_EQ(err->kind(), LLMRequestErrorCode::unreadableAnswer);
}

TEST(LLMStreamerPeer, AnthropicErrorEventIsAnErrorAfterThePartialText)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/messages"}}, respondStream("anthropic/error-midstream.sse"))});
    ASSERT_TRUE(peer.started());
    LLMStream stream = LLMStreamer().stream(
        endpoint(peer, LLMRequestFormat::anthropic, "claude", "sk-test", "/v1/messages"), kSystem, kUser);
    const Collected got = collect(stream);
    EXPECT_EQ(got.pieces, QStringList{"Hal"});
    const auto err = errorAs<LLMError>(got.error);
    ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
    EXPECT_EQ(err->message(), "API Error: Overloaded");
    EXPECT_EQ(err->statusCode(), 529);
}

TEST(LLMStreamerPeer, CutStreamKeepsTheTextAndEndsWithTheTransportError)
{
    // Cut in the middle of the second text delta, inside its "ü".
    QFile fixture(fixturePath("language-models/anthropic/messages-stream.sse"));
    ASSERT_TRUE(fixture.open(QIODevice::ReadOnly));
    const int cut = int(fixture.readAll().indexOf("\xc3\xbc")) + 1;
    LlmPeer peer(
        {route(QJsonObject{{"path", "/v1/messages"}},
               respondStream("anthropic/messages-stream.sse",
                             QJsonObject{{"end", "cut"}, {"cutAfter", cut}, {"every", 100}, {"pause", 0.002}}))});
    ASSERT_TRUE(peer.started());
    LLMStream stream = LLMStreamer().stream(
        endpoint(peer, LLMRequestFormat::anthropic, "claude", std::nullopt, "/v1/messages"), "", "");
    const Collected got = collect(stream);
    EXPECT_EQ(got.pieces, QStringList{"Hallo"});
    ASSERT_TRUE(got.error);
    EXPECT_FALSE(errorAs<LLMError>(got.error).has_value()) << describe(got.error).toStdString();
    EXPECT_FALSE(errorAs<CancelledError>(got.error).has_value());
}

TEST(LLMStreamerPeer, StalledStreamCancelledByTheConsumer)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}},
                        respondStream("openai/chat-stream.sse", QJsonObject{{"end", "stall"}, {"cutAfter", 500}}))});
    ASSERT_TRUE(peer.started());
    LLMStream stream = LLMStreamer().stream(
        endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "", "");
    // Cancel once the stall has set in: two pieces arrived, then nothing more comes.
    const Collected got = collect(stream, [](LLMStream &s, int n) {
        if (n == 2)
            QTimer::singleShot(100, [&s] { s.cancel(); });
    });
    EXPECT_EQ(got.pieces, (QStringList{"", "Hallo"}));
    EXPECT_TRUE(errorAs<CancelledError>(got.error).has_value()) << describe(got.error).toStdString();
}

TEST(LLMStreamerPeer, CancelWhileTheHeadIsAwaitedSendsNothing)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}}, QJsonObject{{"stallHead", true}})});
    ASSERT_TRUE(peer.started());
    LLMStream stream = LLMStreamer().stream(
        endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "", "");
    QTimer::singleShot(200, [&] { stream.cancel(); });
    const Collected got = collect(stream);
    EXPECT_TRUE(got.pieces.isEmpty());
    EXPECT_TRUE(errorAs<CancelledError>(got.error).has_value()) << describe(got.error).toStdString();
}

TEST(LLMStreamerPeer, SilentStreamTimesOut)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}},
                        respondStream("openai/chat-stream.sse", QJsonObject{{"end", "stall"}, {"cutAfter", 500}}))});
    ASSERT_TRUE(peer.started());
    LLMStreamer::Options options;
    options.timeout = std::chrono::milliseconds(1000);
    LLMStream stream = LLMStreamer(options).stream(
        endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "", "");
    const Collected got = collect(stream);
    EXPECT_EQ(got.pieces, (QStringList{"", "Hallo"}));
    ASSERT_TRUE(got.error);
    EXPECT_FALSE(errorAs<CancelledError>(got.error).has_value()) << describe(got.error).toStdString();
    EXPECT_FALSE(errorAs<LLMError>(got.error).has_value());
}

TEST(LLMStreamerPeer, LargeErrorBodyIsCapped)
{
    // 4 MiB of error page: only the start is kept, and the answer is not read to its end.
    LlmPeer peer({route(QJsonObject{{"path", "/x"}},
                        QJsonObject{{"status", 500}, {"body", "common/error-503.html"}, {"repeat", 40000}})});
    ASSERT_TRUE(peer.started());
    LLMStreamer::Options options;
    options.maxErrorBody = 4096;
    LLMStream stream = LLMStreamer(options).stream(endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/x"),
                                                   "", "");
    const Collected got = collect(stream);
    const auto err = errorAs<LLMError>(got.error);
    ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
    EXPECT_EQ(err->message(), "Request failed with status 500");
}

TEST(LLMStreamerPeer, EndlessLineIsCapped)
{
    // 4 MiB without a line break.
    LlmPeer peer({route(
        QJsonObject{{"path", "/x"}},
        QJsonObject{
            {"status", 200}, {"text", QString(1024, 'a')}, {"repeat", 4096}, {"every", 65536}, {"pause", 0.0}})});
    ASSERT_TRUE(peer.started());
    LLMStreamer::Options options;
    options.maxLine = 64 * 1024;
    LLMStream stream = LLMStreamer(options).stream(endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/x"),
                                                   "", "");
    const Collected got = collect(stream);
    const auto err = errorAs<LLMRequestError>(got.error);
    ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
    EXPECT_EQ(err->kind(), LLMRequestErrorCode::lineTooLong);
}

TEST(LLMStreamerPeer, KeyNeverGoesOverPlainHttpToAnotherHost)
{
    LLMEndpoint e;
    e.modelName = "m";
    e.apiKey = "sk-secret";
    e.completionURL = [] { return QUrl("http://llm.example.invalid/v1/chat/completions"); };
    LLMStream stream = LLMStreamer().stream(e, "", "");
    const Collected got = collect(stream);
    const auto err = errorAs<LLMRequestError>(got.error);
    ASSERT_TRUE(err.has_value()) << describe(got.error).toStdString();
    EXPECT_EQ(err->kind(), LLMRequestErrorCode::insecureTransport);
}

TEST(LLMStreamerPeer, DroppingTheStreamStopsTheRequest)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}},
                        respondStream("openai/chat-stream.sse", QJsonObject{{"end", "stall"}, {"cutAfter", 500}}))});
    ASSERT_TRUE(peer.started());
    {
        LLMStream stream = LLMStreamer().stream(
            endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "", "");
        collect(stream, [](LLMStream &s, int n) {
            if (n == 2)
                s.cancel();
        });
    }
    // The peer's stalled handler returns once the connection is gone; a second request works.
    LLMStream again = LLMStreamer().stream(
        endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "", "");
    const Collected got = collect(again, [](LLMStream &s, int n) {
        if (n == 2)
            QTimer::singleShot(50, [&s] { s.cancel(); });
    });
    EXPECT_EQ(got.pieces.size(), 2);
}

TEST(LLMStreamerPeer, CustomConfigurationStreamsThroughItsOwnEndpoint)
{
    // A user's OpenAI-compatible server on this machine, with a key and extra query items.
    LlmPeer peer({route(QJsonObject{{"path", "/api/v1/chat/completions?tenant=a%20b"},
                                    {"headers", QJsonObject{{"Authorization", "Bearer sk-test"}}},
                                    {"absentHeaders", QJsonArray{"X-ID", "X-Platform"}},
                                    {"body", "openai/request-golden.json"}},
                        respondStream("openai/chat-stream.sse"))});
    ASSERT_TRUE(peer.started());
    ModelConfiguration config;
    config.id = "5A0E2C1B-0000-4000-8000-000000000001";
    config.name = "My server";
    config.providerID = "custom";
    config.modelID = "gpt-5-mini";
    config.APIKey = "sk-test";
    config.hostScheme = "http";
    config.hostURL = "127.0.0.1";
    config.hostPort = peer.port();
    config.completionPath = "/api/v1/chat/completions";
    config.queryParams = QMap<QString, QString>{{"tenant", "a b"}};
    const std::optional<Model> model = config.makeModel(false);
    ASSERT_TRUE(model.has_value());
    LLMStream stream = LLMStreamer().stream(*model, kSystem, kUser);
    const Collected got = collect(stream);
    EXPECT_FALSE(got.error) << describe(got.error).toStdString();
    EXPECT_EQ(got.pieces.size(), 3);
}

TEST(LLMStreamerPeer, MakerModelsCarryTheIdentificationHeaders)
{
    LLMStreamer::setIdentificationHeaderSource([] { return HeaderList{{"X-ID", "install-1"}, {"X-Platform", "ios"}}; });
    LlmPeer peer({route(QJsonObject{{"path", "/v1/messages"},
                                    {"headers", QJsonObject{{"X-ID", "install-1"}, {"X-Platform", "ios"}}},
                                    {"absentHeaders", QJsonArray{"x-api-key", "anthropic-version", "Authorization"}}},
                        respondStream("anthropic/messages-stream.sse"))});
    ASSERT_TRUE(peer.started());
    Model m;
    m.id = "claude-maker";
    m.provider = providers::maker();
    m.format = *IntelligenceProvider::lookup("anthropic");
    m.hostScheme = "http";
    m.hostURL = "127.0.0.1";
    m.hostPort = peer.port();
    m.completionPath = "/v1/messages";
    LLMStream stream = LLMStreamer().stream(m, kSystem, kUser);
    const Collected got = collect(stream);
    LLMStreamer::setIdentificationHeaderSource({});
    EXPECT_FALSE(got.error) << describe(got.error).toStdString();
    EXPECT_EQ(got.pieces.size(), 2);
}

TEST(LLMStreamerPeer, OneClientServesSeveralStreamsAtOnce)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}},
                        respondStream("openai/chat-stream.sse", QJsonObject{{"every", 40}, {"pause", 0.005}})),
                  route(QJsonObject{{"path", "/v1/messages"}},
                        respondStream("anthropic/messages-stream.sse", QJsonObject{{"every", 40}, {"pause", 0.005}}))});
    ASSERT_TRUE(peer.started());
    const LLMStreamer client;
    LLMStream a = client.stream(endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "",
                                "");
    LLMStream b = client.stream(endpoint(peer, LLMRequestFormat::anthropic, "m", std::nullopt, "/v1/messages"), "", "");
    LLMStream c = client.stream(endpoint(peer, LLMRequestFormat::openai, "m", std::nullopt, "/v1/chat/completions"), "",
                                "");
    // Read them interleaved, one piece of each in turn.
    QList<QStringList> pieces(3);
    QList<LLMStream *> streams{&a, &b, &c};
    std::exception_ptr error;
    auto read = [&]() -> QCoro::Task<> {
        try {
            QList<bool> open{true, true, true};
            while (open.contains(true)) {
                for (int i = 0; i < 3; ++i) {
                    if (!open[i])
                        continue;
                    if (auto piece = co_await streams[i]->next())
                        pieces[i] << *piece;
                    else
                        open[i] = false;
                }
            }
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(read());
    EXPECT_FALSE(error) << describe(error).toStdString();
    EXPECT_EQ(pieces[0].size(), 3);
    EXPECT_EQ(pieces[1], (QStringList{"Hallo", QString::fromUtf8(" Grüße 👋")}));
    EXPECT_EQ(pieces[2], pieces[0]);
    EXPECT_EQ(peer.requests(3).size(), 3);
}
