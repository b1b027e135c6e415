/*
 * Transcribes a whole take with a single JSON request to the older voice model service. transcribe
 * awaits the API key, builds the body from the WAV data and the config, and sends it through a
 * retry wrapper; transcriptOf and decode then turn the answer into a Transcript that holds only
 * text. prepareForTranscription merely fetches the key early, so calling it first is optional.
 */
#include "transcription/cloud/VantorLegacyBatchTranscriber.h"

#include "recording/audio/AudioProcessor.h"
#include "foundation/Net.h"
#include "transcription/cloud/CloudJson.h"
#include "foundation/records/Language.h"
#include "transcription/CloudUpload.h"
#include "transcription/cloud/CloudEndpoints.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace sonavra {

namespace {

QByteArray jsonString(const QString &text)
{
    // QJsonDocument holds only an array or an object, so the text is wrapped in an array and the
    // brackets are cut off again: hello becomes ["hello"] and then "hello", with Qt doing the
    // escaping.
    QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}

QByteArray jsonBool(bool value)
{
    return value ? "true" : "false";
}

// A decoding failure, which the retry wrapper reports as unknown.
class UndecodableAnswer : public std::exception
{
public:
    const char *what() const noexcept override { return "The answer does not decode"; }
};

} // namespace

VantorLegacyBatchTranscriber::VantorLegacyBatchTranscriber(Clock &timing)
    : m_key(CachedAPIKey::vantor()), m_timing(timing)
{}

QByteArray VantorLegacyBatchTranscriber::requestBody(const QByteArray &wav, const TranscriptionConfig &config)
{
    // Trimmed so that a prompt of blanks counts as empty and the key is left out below.
    const QString prompt =
        Language::vocabularyPrompt(config.language, config.vocabulary, config.translateToEnglish).trimmed();
    QByteArray body = "{\"audio_base64\":" + jsonString(QString::fromLatin1(wav.toBase64()))
                      + ",\"language\":" + jsonString(Language::normalizedCode(config.language))
                      + ",\"word_timestamps\":false,\"vad_enabled\":true,\"translate\":"
                      + jsonBool(config.translateToEnglish);
    if (!prompt.isEmpty())
        body += ",\"prompt\":" + jsonString(prompt);
    return body + '}';
}

QString VantorLegacyBatchTranscriber::decode(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject root = document.object();
    // Valid JSON that is not an object, such as a list, is refused as well; root is just an empty
    // object in that case.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        throw UndecodableAnswer();
    const QJsonValue result = root.value(QLatin1String("result"));
    const QJsonValue text = root.value(QLatin1String("text"));
    // Checked even when result supplies the text, so {"result":{"text":"a"},"text":5} still
    // throws.
    if (!(text.isUndefined() || text.isNull() || text.isString()))
        throw UndecodableAnswer();
    // A present result wins over the top-level text: {"result":{"text":"a"},"text":"b"} gives a.
    // If result is malformed there is no fallback to text.
    if (!result.isUndefined() && !result.isNull()) {
        if (!result.isObject() || !result.toObject().value(QLatin1String("text")).isString())
            throw UndecodableAnswer();
        return result.toObject().value(QLatin1String("text")).toString();
    }
    if (text.isString())
        return text.toString();
    // The answer decoded but both places are missing or null, which is reported differently from
    // an undecodable one.
    throw TranscriptionError(TranscriptionError::invalidData);
}

QCoro::Task<void> VantorLegacyBatchTranscriber::prepareForTranscription(const Model &, bool)
{
    try {
        // A failure is dropped here because transcribe awaits the key again and lets the error
        // through there.
        co_await m_key.value();
    } catch (...) {
    }
}

namespace {

Transcript transcriptOf(const QByteArray &body)
{
    Transcript transcript;
    transcript.text = VantorLegacyBatchTranscriber::decode(body);
    return transcript;
}

} // namespace

QCoro::Task<Transcript> VantorLegacyBatchTranscriber::transcribe(const Model &, Samples samples,
                                                                 TranscriptionConfig config, CancelToken cancel)
{
    const QString key = co_await m_key.value();
    Net::Request request;
    request.url = endpointURL(CloudEndpoints::current().legacyInference, QStringLiteral("/v1/c/run"));
    if (!request.url.isValid())
        throw TranscriptionError(TranscriptionError::invalidURL);
    request.method = "POST";
    request.headers = {{"Authorization", "Bearer " + key.toUtf8()}, {"Content-Type", "application/json"}};
    request.body = requestBody(AudioProcessor::wavData(samples), config);
    request.cancel = cancel;

    // The lambda holds its own copy of the request, so each attempt sends the same body without
    // encoding the audio again.
    auto sendAttempt = [request] { return sendForTranscript(request, &transcriptOf); };
    auto task = withRetry(QStringLiteral("Cerebrium"), sendAttempt, cancel, m_timing);
    co_return co_await std::move(task);
}

} // namespace sonavra
