/*
 * Transcribes a take by uploading it to Deepgram's listen address. transcribe() first obtains a
 * key through the maker API, then encodes the samples, describes the wanted result in the query
 * built by listenURL(), and sends the audio as the request body through withRetry(). A successful
 * answer goes to decode(), which takes the text and the timed words from the first alternative of
 * the first channel. The only object state is the clock, which is handed to the key request and
 * the retries.
 */
#include "transcription/cloud/DeepgramBatchTranscriber.h"

#include "foundation/Net.h"
#include "transcription/CloudUpload.h"
#include "transcription/cloud/CloudEndpoints.h"
#include "transcription/cloud/CloudJson.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <QJsonArray>
#include <QUrlQuery>

namespace sonavra {

QString DeepgramBatchTranscriber::modelName(const Model &model)
{
    if (model == Model::deepgramNova3())
        return QStringLiteral("nova-3");
    if (model == Model::deepgramNova2())
        return QStringLiteral("nova-2");
    if (model == Model::deepgramNova2Medical())
        return QStringLiteral("nova-2-medical");
    return model.id;
}

QUrl DeepgramBatchTranscriber::listenURL(const QUrl &base, const Model &model, const TranscriptionConfig &config,
                                         bool isOgg)
{
    QUrl url = endpointURL(base, QStringLiteral("/v1/listen"));
    if (!url.isValid())
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("model"), modelName(model));
    for (const char *flag : {"punctuate", "paragraphs", "numerals", "smart_format"})
        query.addQueryItem(QString::fromLatin1(flag), QStringLiteral("true"));
    // "auto" is not a language code, so it turns into a detection request instead of a language
    // item.
    if (config.language == QLatin1String("auto"))
        query.addQueryItem(QStringLiteral("detect_language"), QStringLiteral("true"));
    else
        query.addQueryItem(QStringLiteral("language"), config.language);
    if (!isOgg)
        query.addQueryItem(QStringLiteral("encoding"), QStringLiteral("linear16"));
    if (config.diarize)
        query.addQueryItem(QStringLiteral("diarize_model"), QStringLiteral("latest"));
    // The item name depends on the model, and each vocabulary term becomes an item of its own:
    // terms a and b for nova-3 give keyterm=a&keyterm=b.
    const QString termName = model == Model::deepgramNova3() ? QStringLiteral("keyterm") : QStringLiteral("keywords");
    for (const QString &term : config.vocabulary)
        query.addQueryItem(termName, term);
    url.setQuery(CloudJson::encodedQuery(query));
    return url;
}

Transcript DeepgramBatchTranscriber::decode(const QByteArray &body)
{
    using namespace CloudJson;
    const QJsonObject root = objectOf(body);
    const QJsonObject results = requiredObject(root, "results");
    const QJsonArray channels = requiredArray(results, "channels");
    Transcript transcript;
    QList<QJsonObject> parsedChannels;
    for (const QJsonValue &channel : channels) {
        if (!channel.isObject())
            throw TranscriptionError(TranscriptionError::invalidData);
        parsedChannels.append(channel.toObject());
    }
    // All channels and alternatives are checked, though only the first of each is used, so a
    // malformed answer is refused as a whole. An alternative that is not an object turns into an
    // empty one and fails on its missing transcript.
    for (const QJsonObject &channel : parsedChannels) {
        const QJsonArray alternatives = requiredArray(channel, "alternatives");
        for (const QJsonValue &alternative : alternatives) {
            requiredString(alternative.toObject(), "transcript");
            if (alternative.toObject().contains(QLatin1String("words")))
                requiredArray(alternative.toObject(), "words");
        }
    }
    if (parsedChannels.isEmpty())
        return transcript;
    const QJsonArray alternatives = requiredArray(parsedChannels.first(), "alternatives");
    if (alternatives.isEmpty())
        return transcript;
    const QJsonObject best = alternatives.first().toObject();
    transcript.text = requiredString(best, "transcript");
    // Without "words" this is an empty array, and the transcript has text but no segments.
    for (const QJsonValue &entry : best.value(QLatin1String("words")).toArray()) {
        const QJsonObject word = entry.toObject();
        RecordingSegment segment;
        const QString raw = requiredString(word, "word");
        segment.text = optionalString(word, "punctuated_word").value_or(raw);
        // floatIfFinite() gives none for an absent or null time, just as for one out of range.
        // This check separates them: a missing time refuses the whole answer, an oversized one
        // only drops the segment.
        if (!word.value(QLatin1String("start")).isDouble() || !word.value(QLatin1String("end")).isDouble())
            throw TranscriptionError(TranscriptionError::invalidData);
        const std::optional<float> start = floatIfFinite(word, "start");
        const std::optional<float> end = floatIfFinite(word, "end");
        segment.confidence = floatIfFinite(word, "confidence");
        if (!start || !end)
            continue; // a time out of range: the word stays in the text, without a segment
        segment.start = *start;
        segment.end = *end;
        // The segment's speaker is the answer's number plus one, so 0 becomes 1; the comparison
        // keeps the addition from overflowing.
        if (const auto speaker = optionalInteger(word, "speaker"); speaker && *speaker < INT64_MAX)
            segment.speaker = *speaker + 1;
        transcript.segments.append(segment);
    }
    return transcript;
}

QCoro::Task<void> DeepgramBatchTranscriber::prepareForTranscription(const Model &, bool)
{
    // Failures are swallowed because nothing depends on this request: its key is dropped, and
    // transcribe() asks for another and reports its own errors.
    try {
        const QString path = QString::fromLatin1(MakerAPIKeys::deepgramPath);
        auto key = MakerAPIKeys::requestKey(path, MakerAPIKeys::kKeyAttempts, {}, m_timing);
        co_await std::move(key);
    } catch (...) {
    }
}

QCoro::Task<Transcript> DeepgramBatchTranscriber::transcribe(const Model &model, Samples samples,
                                                             TranscriptionConfig config, CancelToken cancel)
{
    const QString path = QString::fromLatin1(MakerAPIKeys::deepgramPath);
    auto keyTask = MakerAPIKeys::requestKey(path, MakerAPIKeys::kKeyAttempts, cancel, m_timing);
    // The key comes before the encoding, so a failed key request ends the call without that work.
    // It is fetched once, and the upload attempts below share it.
    const QString key = co_await std::move(keyTask);
    const UploadAudio upload = encodeAudio(samples, model);
    Net::Request request;
    request.url = listenURL(CloudEndpoints::current().deepgramAPI, model, config, upload.isOgg);
    if (!request.url.isValid())
        throw TranscriptionError(TranscriptionError::invalidURL);
    request.method = "POST";
    request.headers = {{"Authorization", "Token " + key.toUtf8()}, {"Content-Type", upload.contentType().toUtf8()}};
    request.body = upload.bytes;
    request.cancel = cancel;

    // The lambda owns a copy of the request and passes a further copy to each attempt, so a retry
    // starts from the same key, headers and body.
    auto sendAttempt = [request] { return sendForTranscript(request, &decode); };
    auto task = withRetry(QStringLiteral("Deepgram"), sendAttempt, cancel, m_timing);
    co_return co_await std::move(task);
}

} // namespace sonavra
