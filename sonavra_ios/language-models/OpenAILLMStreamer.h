#pragma once

#include "language-models/LLMMessage.h"
#include "language-models/LLMStreaming.h"
#include "language-models/StreamJob.h"

#include <QList>
#include <QString>

#include <optional>

namespace sonavra {

// The chat-completions request format.
struct OpenAILLMStreamer : LLMStreaming
{
    // Streams in this format whatever the model's own format says.
    LLMStream stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const override;

    struct RequestBody
    {
        QString model;
        QList<LLMMessage> messages;
        bool stream = true;
        std::optional<QString> reasoningEffort; // "reasoning_effort"; left out when absent

        QByteArray toJson() const;
    };

    struct StreamResponse
    {
        struct Delta
        {
            std::optional<QString> content;
        };
        struct Choice
        {
            std::optional<Delta> delta;
        };
        std::optional<QList<Choice>> choices;

        // Nothing when the payload is not JSON of this shape.
        static std::optional<StreamResponse> fromJson(const QByteArray &payload);
    };

    // The first choice's delta content.
    static std::optional<QString> chunkText(const StreamResponse &chunk);
    // The first choice's message content of a whole chat completion ({"choices":[{"message":
    // {"content":…}}]}), empty when it holds none; nothing when the body is not one.
    static std::optional<QString> wholeText(const QByteArray &body);
    // "gpt-5.5" → "none"; "gpt-5", "gpt-5-mini", "gpt-5-nano" → "minimal"; else none.
    static std::optional<QString> reasoningEffort(const QString &modelName);
    // "Authorization: Bearer <key>" when a key is set (an empty key counts as set).
    static HeaderList headers(const std::optional<QString> &apiKey);

    static StreamJob makeJob(const QString &modelName, const std::optional<QString> &apiKey,
                             const QString &systemPrompt, const QString &userMessage);
};

} // namespace sonavra
