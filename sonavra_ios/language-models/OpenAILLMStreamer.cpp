/*
 * Writes chat-completions requests and reads their answers. makeJob bundles the serialised body,
 * the headers and two decoders: one for streamed chunks, which carry their text in a delta, and
 * one for a whole body, which carries it in a message. stream only picks the endpoint and passes
 * the prompts on to LLMStreamer.
 */
#include "language-models/OpenAILLMStreamer.h"

#include "language-models/JsonRead.h"
#include "language-models/JsonWriter.h"
#include "language-models/LLMStreamer.h"

#include <QJsonDocument>

namespace sonavra {

using namespace jsonread;

QByteArray OpenAILLMStreamer::RequestBody::toJson() const
{
    JsonObjectWriter w;
    // toJsonArray already yields JSON text, so it goes in raw; string() would turn the array into
    // one quoted value.
    w.string("model", model).raw("messages", LLMMessage::toJsonArray(messages)).boolean("stream", stream);
    if (reasoningEffort)
        w.string("reasoning_effort", *reasoningEffort);
    return w.bytes();
}

std::optional<OpenAILLMStreamer::StreamResponse> OpenAILLMStreamer::StreamResponse::fromJson(const QByteArray &payload)
{
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return std::nullopt;
    StreamResponse out;
    std::optional<QJsonArray> choices;
    if (!optArray(doc.object(), "choices", choices))
        return std::nullopt;
    if (choices) {
        QList<Choice> list;
        for (const QJsonValue &cv : *choices) {
            if (!cv.isObject())
                return std::nullopt;
            Choice choice;
            std::optional<QJsonObject> delta;
            if (!optObject(cv.toObject(), "delta", delta))
                return std::nullopt;
            if (delta) {
                Delta d;
                if (!optString(*delta, "content", d.content))
                    return std::nullopt;
                choice.delta = d;
            }
            // A choice without a delta is kept too, so the first entry stays the first choice for
            // chunkText.
            list.append(choice);
        }
        out.choices = list;
    }
    return out;
}

std::optional<QString> OpenAILLMStreamer::chunkText(const StreamResponse &chunk)
{
    // No choices, an empty list and a missing delta all mean no text; an empty content string is
    // still returned as a string.
    if (!chunk.choices || chunk.choices->isEmpty())
        return std::nullopt;
    const StreamResponse::Choice &first = chunk.choices->first();
    if (!first.delta)
        return std::nullopt;
    return first.delta->content;
}

std::optional<QString> OpenAILLMStreamer::wholeText(const QByteArray &body)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue choices = doc.object().value("choices");
    if (!choices.isArray())
        return std::nullopt;
    const QJsonArray list = choices.toArray();
    // A completion with no choices is valid but has no text: {"choices":[]} gives an empty string,
    // while {} has failed the array test above and gives nothing.
    if (list.isEmpty())
        return QString();
    if (!list.first().isObject())
        return std::nullopt;
    std::optional<QJsonObject> message;
    std::optional<QString> content;
    if (!optObject(list.first().toObject(), "message", message))
        return std::nullopt;
    if (message && !optString(*message, "content", content))
        return std::nullopt;
    return content.value_or(QString());
}

std::optional<QString> OpenAILLMStreamer::reasoningEffort(const QString &modelName)
{
    // Names are compared whole and case matters, so "gpt-5-nano" gets "minimal" but "gpt-5-nano-x"
    // gets nothing, and its request has no reasoning_effort key.
    if (modelName == QLatin1String("gpt-5.5"))
        return QStringLiteral("none");
    if (modelName == QLatin1String("gpt-5") || modelName == QLatin1String("gpt-5-mini")
        || modelName == QLatin1String("gpt-5-nano"))
        return QStringLiteral("minimal");
    return std::nullopt;
}

HeaderList OpenAILLMStreamer::headers(const std::optional<QString> &apiKey)
{
    if (!apiKey)
        return {};
    return {{"Authorization", "Bearer " + apiKey->toUtf8()}};
}

StreamJob OpenAILLMStreamer::makeJob(const QString &modelName, const std::optional<QString> &apiKey,
                                     const QString &systemPrompt, const QString &userMessage)
{
    RequestBody body;
    body.model = modelName;
    body.messages = {{"system", systemPrompt}, {"user", userMessage}};
    body.reasoningEffort = reasoningEffort(modelName);

    StreamJob job;
    job.body = body.toJson();
    job.headers = headers(apiKey);
    // The same test as in headers(), so the flag is true exactly when the Authorization header is
    // present.
    job.carriesKey = apiKey.has_value();
    job.decodeChunk = textChunkDecoder<StreamResponse>(&chunkText);
    job.decodeWhole = &wholeText;
    return job;
}

LLMStream OpenAILLMStreamer::stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const
{
    return LLMStreamer().stream(LLMStreamer::endpoint(model, LLMRequestFormat::openai), systemPrompt, userMessage);
}

} // namespace sonavra
