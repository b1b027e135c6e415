/*
 * Encodes a chat request as JSON and decodes a streamed answer made of candidates, each with
 * content and parts. stream() only fixes the format and hands over to LLMStreamer, whose makeJob
 * comes back to makeJob here for the body, query item and chunk decoder. No state is kept from one
 * chunk to the next.
 */
#include "language-models/GeminiLLMStreamer.h"

#include "language-models/JsonRead.h"
#include "language-models/JsonWriter.h"
#include "language-models/LLMStreamer.h"

#include <QJsonDocument>

namespace sonavra {

using namespace jsonread;

QByteArray GeminiLLMStreamer::RequestBody::toJson() const
{
    return JsonObjectWriter()
        .string("model", model)
        .raw("messages", LLMMessage::toJsonArray(messages))
        .boolean("stream", stream)
        .bytes();
}

std::optional<GeminiLLMStreamer::StreamResponse> GeminiLLMStreamer::StreamResponse::fromJson(const QByteArray &payload)
{
    const QJsonDocument doc = QJsonDocument::fromJson(payload);
    if (!doc.isObject())
        return std::nullopt;
    StreamResponse out;
    std::optional<QJsonArray> candidates;
    // A "candidates" of the wrong type rejects the payload, while {} or a null member gives a
    // valid response without candidates, and [] gives one with an empty list.
    if (!optArray(doc.object(), "candidates", candidates))
        return std::nullopt;
    if (!candidates)
        return out;
    QList<Candidate> list;
    for (const QJsonValue &cv : *candidates) {
        if (!cv.isObject())
            return std::nullopt;
        Candidate candidate;
        std::optional<QJsonObject> content;
        if (!optObject(cv.toObject(), "content", content))
            return std::nullopt;
        if (content) {
            Content c;
            std::optional<QJsonArray> parts;
            if (!optArray(*content, "parts", parts))
                return std::nullopt;
            if (parts) {
                QList<Part> partList;
                for (const QJsonValue &pv : *parts) {
                    if (!pv.isObject())
                        return std::nullopt;
                    Part part;
                    // A part without text stays in the list with no value; a text that is, say, a
                    // number rejects the whole payload.
                    if (!optString(pv.toObject(), "text", part.text))
                        return std::nullopt;
                    partList.append(part);
                }
                c.parts = partList;
            }
            candidate.content = c;
        }
        list.append(candidate);
    }
    out.candidates = list;
    return out;
}

std::optional<QString> GeminiLLMStreamer::chunkText(const StreamResponse &chunk)
{
    if (!chunk.candidates || chunk.candidates->isEmpty())
        return std::nullopt;
    // Later candidates are decoded but not shown, though a malformed one still makes fromJson
    // reject the chunk.
    const StreamResponse::Candidate &first = chunk.candidates->first();
    if (!first.content || !first.content->parts)
        return std::nullopt;
    // Parts "Hel", one without text, and "lo" give "Hello"; an empty parts list gives an empty
    // string, not nothing.
    QString text;
    for (const StreamResponse::Part &part : *first.content->parts) {
        if (part.text)
            text += *part.text;
    }
    return text;
}

HeaderList GeminiLLMStreamer::headers(const std::optional<QString> &)
{
    // What an endpoint of this format needs travels in its completion URL; a stored key would
    // otherwise reach whatever host the URL names, the maker's service by default.
    return {};
}

StreamJob GeminiLLMStreamer::makeJob(const QString &modelName, const std::optional<QString> &apiKey,
                                     const QString &systemPrompt, const QString &userMessage)
{
    RequestBody body;
    body.model = modelName;
    body.messages = {{"system", systemPrompt}, {"user", userMessage}};

    StreamJob job;
    job.body = body.toJson();
    job.headers = headers(apiKey);
    job.queryItems = {{"alt", "sse"}};
    // Has to agree with headers(): LLMStreamer::makeRequest applies its plain-http check only to
    // jobs that set this.
    job.carriesKey = false;
    job.decodeChunk = textChunkDecoder<StreamResponse>(&chunkText);
    return job;
}

LLMStream GeminiLLMStreamer::stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const
{
    // Passing an endpoint skips requestFormat(), which could choose another format from the model.
    return LLMStreamer().stream(LLMStreamer::endpoint(model, LLMRequestFormat::gemini), systemPrompt, userMessage);
}

} // namespace sonavra
