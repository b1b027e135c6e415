#pragma once

#include "language-models/LLMMessage.h"
#include "language-models/LLMStreaming.h"
#include "language-models/StreamJob.h"

#include <QList>
#include <QString>

#include <optional>

namespace sonavra {

// The messages request format: the system text travels in its own top-level field.
struct AnthropicLLMStreamer : LLMStreaming
{
    // Streams in this format whatever the model's own format says.
    LLMStream stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const override;

    static constexpr const char *apiVersion = "2023-06-01";

    struct RequestBody
    {
        QString model;
        QList<LLMMessage> messages;
        bool stream = true;
        QString system;
        qint64 maxTokens = 0; // "max_tokens"

        QByteArray toJson() const;
    };

    struct StreamResponse
    {
        struct Delta
        {
            std::optional<QString> text;
        };
        std::optional<QString> type;
        std::optional<Delta> delta;

        static std::optional<StreamResponse> fromJson(const QByteArray &payload);
    };

    // The delta text of a "content_block_delta" event; nothing for every other event.
    static std::optional<QString> chunkText(const StreamResponse &event);
    // An "error" event inside a successful answer, as the error that ends the stream. Its
    // status is the one the service documents for the error's type (overloaded_error 529,
    // rate_limit_error 429, api_error 500 …), else `httpStatus`.
    static LLMError streamError(const QByteArray &payload, qint64 httpStatus);
    // "x-api-key" and "anthropic-version" together when a key is set, neither otherwise.
    static HeaderList headers(const std::optional<QString> &apiKey);

    static StreamJob makeJob(const QString &modelName, const std::optional<QString> &apiKey, qint64 maxTokens,
                             const QString &systemPrompt, const QString &userMessage);
};

} // namespace sonavra
