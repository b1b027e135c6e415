// The local Ollama provider reached through its provider host, the same OpenAI-format path as
// every custom endpoint. Its own program: the provider table reads its host settings once.
#include "support/LlmPeer.h"
#include "support/QtPrinters.h"

#include "language-models/LLMStreamer.h"
#include "models/ModelConfiguration.h"

#include <QCoroTask>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

TEST(OllamaProvider, DefaultHostIsLoopbackAndStreamsInOpenAIFormat)
{
    LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"},
                                    {"absentHeaders", QJsonArray{"Authorization"}},
                                    {"body", "openai/request-ollama.json"}},
                        QJsonObject{{"status", 200}, {"body", "openai/chat-stream.sse"}})});
    ASSERT_TRUE(peer.started());
    EXPECT_FALSE(qEnvironmentVariableIsSet("SONAVRA_PROVIDER_HOST_OLLAMA"));
    qputenv("SONAVRA_PROVIDER_HOST_OLLAMA", ("127.0.0.1:" + QString::number(peer.port())).toUtf8());

    ModelConfiguration config;
    config.id = "ollama-llama";
    config.name = "Llama";
    config.providerID = "ollama";
    config.modelID = "llama3.2";
    const std::optional<Model> model = config.makeModel(false);
    ASSERT_TRUE(model.has_value());
    EXPECT_EQ(model->completionURL().toString(), peer.baseUrl() + "/v1/chat/completions");
    EXPECT_EQ(LLMStreamer::requestFormat(*model), LLMRequestFormat::openai);

    // No key configured: the model is sent without one (an empty key would still send "Bearer ").
    Model keyless = *model;
    keyless.APIKey.reset();
    LLMStream stream = LLMStreamer().stream(keyless, "Rewrite the text.",
                                            QString::fromUtf8("Grüße, \"Anna\"\nzweite Zeile"));
    QStringList pieces;
    std::exception_ptr error;
    auto read = [&]() -> QCoro::Task<> {
        try {
            while (auto piece = co_await stream.next())
                pieces << *piece;
        } catch (...) {
            error = std::current_exception();
        }
    };
    QCoro::waitFor(read());
    EXPECT_FALSE(error);
    EXPECT_EQ(pieces.size(), 3);
}
