/*
 * Builds a StreamJob for the Anthropic messages format from a model name, an optional key and the
 * prompts, and gives it the decoder for the events that come back. makeJob serialises the request
 * and fixes the headers up front; its decodeChunk later parses a payload into a StreamResponse and
 * yields text, an error, or neither. No state is kept between payloads, so one event's outcome
 * never depends on an earlier one.
 */
#include "language-models/AnthropicLLMStreamer.h"

#include "language-models/JsonRead.h"
#include "language-models/JsonWriter.h"
#include "language-models/LLMStreamer.h"

#include <QHash>
#include <QJsonDocument>

namespace sonavra {

using namespace jsonread;

QByteArray AnthropicLLMStreamer::RequestBody::toJson() const
{
    return JsonObjectWriter()
        .string("model", model)
        .raw("messages", LLMMessage::toJsonArray(messages))
        .boolean("stream", stream)
        .string("system", system)
        .integer("max_tokens", maxTokens)
        .bytes();
}

std::optional<AnthropicLLMStreamer::StreamResponse> AnthropicLLMStreamer::StreamResponse::fromJson(
    const QByteArray &payload)
{
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return std::nullopt;
    StreamResponse out;
    if (!optString(doc.object(), "type", out.type))
        return std::nullopt;
    std::optional<QJsonObject> delta;
    if (!optObject(doc.object(), "delta", delta))
        return std::nullopt;
    // An event without a delta is still a valid one: it decodes with delta unset, and chunkText
    // then gives no text for it.
    if (delta) {
        Delta d;
        if (!optString(*delta, "text", d.text))
            return std::nullopt;
        out.delta = d;
    }
    return out;
}

std::optional<QString> AnthropicLLMStreamer::chunkText(const StreamResponse &event)
{
    if (event.type != QStringLiteral("content_block_delta") || !event.delta)
        return std::nullopt;
    return event.delta->text;
}

LLMError AnthropicLLMStreamer::streamError(const QByteArray &payload, qint64 httpStatus)
{
    static const QHash<QString, qint64> statusByType = {
        {"invalid_request_error", 400}, {"authentication_error", 401},
        {"billing_error", 402},         {"permission_error", 403},
        {"not_found_error", 404},       {"request_too_large", 413},
        {"rate_limit_error", 429},      {"api_error", 500},
        {"timeout_error", 504},         {"overloaded_error", 529},
    };
    // The error's type wins over the HTTP status. A payload typed overloaded_error with httpStatus
    // 200 ends up as 529, while an unlisted type keeps 200. A payload that is not JSON passes
    // through the empty objects Qt returns, so its type is empty and httpStatus stands.
    qint64 status = httpStatus;
    const QJsonObject error = QJsonDocument::fromJson(payload).object().value("error").toObject();
    const QString type = error.value("type").toString();
    if (statusByType.contains(type))
        status = statusByType.value(type);
    return LLMError::fromBody(payload, status);
}

HeaderList AnthropicLLMStreamer::headers(const std::optional<QString> &apiKey)
{
    if (!apiKey)
        return {};
    return {{"x-api-key", apiKey->toUtf8()}, {"anthropic-version", apiVersion}};
}

StreamJob AnthropicLLMStreamer::makeJob(const QString &modelName, const std::optional<QString> &apiKey,
                                        qint64 maxTokens, const QString &systemPrompt, const QString &userMessage)
{
    RequestBody body;
    body.model = modelName;
    body.messages = {{"user", userMessage}};
    body.system = systemPrompt;
    body.maxTokens = maxTokens;

    StreamJob job;
    job.body = body.toJson();
    job.headers = headers(apiKey);
    // Tells an absent key from an empty one: an empty string still counts as a key here, just as
    // headers() still sends it.
    job.carriesKey = apiKey.has_value();
    // Captures nothing, so the job can outlive the arguments of this call. A payload that does not
    // decode returns the untouched outcome and does not end the stream as an error.
    job.decodeChunk = [](const QByteArray &payload) {
        ChunkOutcome outcome;
        const auto event = StreamResponse::fromJson(payload);
        if (!event)
            return outcome;
        if (event->type == QStringLiteral("error"))
            outcome.error = streamError(payload, 200);
        else
            outcome.text = chunkText(*event);
        return outcome;
    };
    return job;
}

LLMStream AnthropicLLMStreamer::stream(const Model &model, const QString &systemPrompt,
                                       const QString &userMessage) const
{
    return LLMStreamer().stream(LLMStreamer::endpoint(model, LLMRequestFormat::anthropic), systemPrompt, userMessage);
}

} // namespace sonavra
