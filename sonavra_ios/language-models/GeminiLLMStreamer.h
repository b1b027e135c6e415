#pragma once

#include "language-models/LLMMessage.h"
#include "language-models/LLMStreaming.h"
#include "language-models/StreamJob.h"

#include <QList>
#include <QString>

#include <optional>

namespace sonavra {

// A chat-style request whose streamed answer comes in the candidates-and-parts shape, with
// server-sent events asked for by the query item alt=sse.
struct GeminiLLMStreamer : LLMStreaming
{
    // Streams in this format whatever the model's own format says.
    LLMStream stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const override;

    struct RequestBody
    {
        QString model;
        QList<LLMMessage> messages;
        bool stream = true;

        QByteArray toJson() const;
    };

    struct StreamResponse
    {
        struct Part
        {
            std::optional<QString> text;
        };
        struct Content
        {
            std::optional<QList<Part>> parts;
        };
        struct Candidate
        {
            std::optional<Content> content;
        };
        std::optional<QList<Candidate>> candidates;

        static std::optional<StreamResponse> fromJson(const QByteArray &payload);
    };

    // The texts of the first candidate's parts joined; nothing without candidates, content
    // or parts.
    static std::optional<QString> chunkText(const StreamResponse &chunk);
    // No key header: the model's key is not sent by this format.
    static HeaderList headers(const std::optional<QString> &apiKey);

    static StreamJob makeJob(const QString &modelName, const std::optional<QString> &apiKey,
                             const QString &systemPrompt, const QString &userMessage);
};

} // namespace sonavra
