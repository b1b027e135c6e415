/*
 * Transcribes a take by posting it as a multipart form to the maker API, so it sends
 * identification headers and requests no service key. transcribe() encodes the samples, lets
 * appendForm() write the fields, and has withRetry() send the finished request. The answer goes
 * through decode(), which turns word entries into segments and maps speaker names to numbers with
 * speakerNumber().
 */
#include "transcription/cloud/ElevenLabsBatchTranscriber.h"

#include "foundation/MultipartBody.h"
#include "foundation/Net.h"
#include "foundation/TextUtilities.h"
#include "foundation/records/Language.h"
#include "transcription/CloudUpload.h"
#include "transcription/cloud/CloudEndpoints.h"
#include "transcription/cloud/CloudJson.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <limits>

namespace sonavra {

QStringList ElevenLabsBatchTranscriber::keyterms(const QStringList &vocabulary)
{
    QStringList terms;
    for (const QString &entry : vocabulary) {
        if (terms.size() == 100)
            break;
        // An entry over a limit is skipped whole, not shortened, and does not count towards the
        // 100. Only spaces separate words here, and a run of them counts as one.
        if (perceivedLength(entry) > 49 || entry.split(u' ', Qt::SkipEmptyParts).size() > 5)
            continue;
        terms.append(entry);
    }
    return terms;
}

void ElevenLabsBatchTranscriber::appendForm(MultipartBody &form, const QByteArray &audio, bool isOgg,
                                            const TranscriptionConfig &config)
{
    // addField() takes the value first and the name second.
    form.addField(QStringLiteral("scribe_v2"), QStringLiteral("model_id"));
    form.addFile(audio, QStringLiteral("file"), isOgg ? QStringLiteral("audio.ogg") : QStringLiteral("audio.wav"),
                 isOgg ? QStringLiteral("audio/ogg") : QStringLiteral("audio/wav"));
    const QString code = Language::normalizedCode(config.language);
    // An empty code or "auto" leaves language_code out of the form.
    if (!code.isEmpty() && code != QLatin1String("auto"))
        form.addField(code, QStringLiteral("language_code"));
    for (const QString &term : keyterms(config.vocabulary))
        form.addField(term, QStringLiteral("keyterms"));
    form.addField(QStringLiteral("word"), QStringLiteral("timestamps_granularity"));
    if (config.diarize)
        form.addField(QStringLiteral("true"), QStringLiteral("diarize"));
}

std::optional<qint64> ElevenLabsBatchTranscriber::speakerNumber(const QString &speakerId)
{
    QString rest = speakerId;
    rest.remove(QStringLiteral("speaker_"));
    if (rest.isEmpty())
        return std::nullopt;
    const qsizetype digitsFrom = (rest.front() == u'+' || rest.front() == u'-') ? 1 : 0;
    if (digitsFrom == rest.size())
        return std::nullopt;
    // Digits are checked one by one because toLongLong() also accepts surrounding spaces;
    // "speaker_ 2" gives none.
    for (qsizetype i = digitsFrom; i < rest.size(); ++i)
        if (rest[i] < u'0' || rest[i] > u'9')
            return std::nullopt;
    bool ok = false;
    const qint64 number = rest.toLongLong(&ok);
    // The number must leave room for the added 1; digits beyond the qint64 range have already
    // cleared ok.
    if (!ok || number == std::numeric_limits<qint64>::max())
        return std::nullopt;
    return number + 1;
}

Transcript ElevenLabsBatchTranscriber::decode(const QByteArray &body)
{
    using namespace CloudJson;
    const QJsonObject root = objectOf(body);
    Transcript transcript;
    transcript.text = requiredString(root, "text");
    if (!root.contains(QLatin1String("words")) || root.value(QLatin1String("words")).isNull())
        return transcript;
    for (const QJsonValue &entry : requiredArray(root, "words")) {
        if (!entry.isObject())
            throw TranscriptionError(TranscriptionError::invalidData);
        const QJsonObject word = entry.toObject();
        // The fields are read before the filter below, so a wrong type is refused even in an entry
        // that yields no segment.
        const QString text = requiredString(word, "text");
        const auto type = optionalString(word, "type");
        const auto start = floatIfFinite(word, "start");
        const auto end = floatIfFinite(word, "end");
        const auto speakerId = optionalString(word, "speaker_id");
        // Entries of another type or with no type, and words without a usable start or end, give
        // no segment; the full text above is unaffected.
        if (type != QLatin1String("word") || !start || !end)
            continue;
        RecordingSegment segment;
        segment.text = text;
        segment.start = *start;
        segment.end = *end;
        if (speakerId)
            segment.speaker = speakerNumber(*speakerId);
        transcript.segments.append(segment);
    }
    return transcript;
}

QCoro::Task<Transcript> ElevenLabsBatchTranscriber::transcribe(const Model &model, Samples samples,
                                                               TranscriptionConfig config, CancelToken cancel)
{
    const UploadAudio upload = encodeAudio(samples, model);
    Net::Request request;
    request.url = endpointURL(CloudEndpoints::current().makerAPI, QStringLiteral("/elevenlabs/v1/transcribe"));
    if (!request.url.isValid())
        throw TranscriptionError(TranscriptionError::invalidURL);
    MultipartBody form;
    appendForm(form, upload.bytes, upload.isOgg, config);
    request.method = "POST";
    request.headers = MakerAPIKeys::identificationHeaders();
    // The content type carries the boundary that separates the parts, so header and body must come
    // from the same form.
    request.headers.append({"Content-Type", form.contentType()});
    request.body = form.finish();
    request.cancel = cancel;

    // Retries resend the finished body from the copied request; the form is not built again.
    auto sendAttempt = [request] { return sendForTranscript(request, &decode); };
    auto task = withRetry(QStringLiteral("ElevenLabs"), sendAttempt, cancel, m_timing);
    co_return co_await std::move(task);
}

} // namespace sonavra
