#include "transcription/cloud/N3BatchTranscriber.h"

#include "foundation/Log.h"
#include "foundation/MultipartBody.h"
#include "foundation/Net.h"
#include "transcription/cloud/CloudJson.h"
#include "foundation/UserDefaults.h"
#include "foundation/records/Language.h"
#include "foundation/Cancellation.h"
#include "transcription/CloudUpload.h"
#include "transcription/cloud/MakerAPIKeys.h"
#include "transcription/cloud/N3RegionService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <memory>

namespace sonavra {

QString caseName(const TranscriptionError &error)
{
    switch (error.kind()) {
    case TranscriptionError::httpStatus:
        return QStringLiteral("httpStatus(%1)").arg(error.statusCode());
    case TranscriptionError::invalidURL:
        return QStringLiteral("invalidURL");
    case TranscriptionError::unsupportedModel:
        return QStringLiteral("unsupportedModel");
    case TranscriptionError::invalidData:
        return QStringLiteral("invalidData");
    case TranscriptionError::modelUnavailable:
        return QStringLiteral("modelUnavailable");
    case TranscriptionError::networkUnavailable:
        return QStringLiteral("networkUnavailable");
    case TranscriptionError::noRegionsAvailable:
        return QStringLiteral("noRegionsAvailable");
    case TranscriptionError::unknown:
        return QStringLiteral("unknown");
    case TranscriptionError::unsupportedProvider:
        return QStringLiteral("unsupportedProvider");
    }
    return QStringLiteral("unknown");
}

namespace {

std::function<void()> &refreshLauncher()
{
    // Fire and forget: a task dropped while running frees itself when it ends, and the refresh
    // never throws.
    static std::function<void()> launcher = [] { (void)N3RegionService::refreshIfNeeded(); };
    return launcher;
}

} // namespace

N3BatchTranscriber::N3BatchTranscriber() : m_key(CachedAPIKey::n3()) {}

void N3BatchTranscriber::setRefreshLauncher(std::function<void()> launcher)
{
    refreshLauncher() = std::move(launcher);
}

QString N3BatchTranscriber::vocabularyPrompt(const QString &language, const QStringList &vocabulary)
{
    const QString leadIn = Language::lookup(language).vocabularyString;
    if (vocabulary.size() >= kVocabularyFileThreshold)
        return leadIn;
    QStringList taken;
    qsizetype length = 0;
    for (const QString &word : vocabulary) {
        const qsizetype next = length + word.size() + (taken.isEmpty() ? 0 : 2);
        if (next > kPromptBudget)
            break;
        length = next;
        taken.append(word);
    }
    if (taken.isEmpty())
        return leadIn;
    return leadIn + u' ' + taken.join(QStringLiteral(", ")) + u'.';
}

QByteArray N3BatchTranscriber::rawDeflate(const QByteArray &data)
{
    // qCompress gives a 4-byte length, the 2-byte zlib header, the DEFLATE stream and a 4-byte
    // Adler-32; the stream alone is what the service reads.
    const QByteArray wrapped = qCompress(data, 9);
    if (wrapped.size() < 4 + 2 + 4)
        throw TranscriptionError(TranscriptionError::invalidData);
    return wrapped.mid(6, wrapped.size() - 6 - 4);
}

QByteArray N3BatchTranscriber::compressedVocabulary(const QStringList &vocabulary)
{
    return rawDeflate(QJsonDocument(QJsonArray::fromStringList(vocabulary)).toJson(QJsonDocument::Compact));
}

QByteArray N3BatchTranscriber::formBody(const QString &boundary, const QByteArray &audio, bool isOgg,
                                        const TranscriptionConfig &config)
{
    MultipartBody form(boundary);
    form.addFile(audio, QStringLiteral("audio"), isOgg ? QStringLiteral("audio.ogg") : QStringLiteral("audio.wav"),
                 isOgg ? QStringLiteral("audio/ogg") : QStringLiteral("audio/wav"));
    form.addField(Language::normalizedCode(config.language), QStringLiteral("language"));
    form.addField(vocabularyPrompt(config.language, config.vocabulary), QStringLiteral("asr_prompt"));
    if (config.vocabulary.size() >= kVocabularyFileThreshold)
        form.addFile(compressedVocabulary(config.vocabulary), QStringLiteral("vocabulary"), QStringLiteral("vocab.bin"),
                     QStringLiteral("application/octet-stream"));
    if (config.prompt && !config.prompt->isEmpty())
        form.addField(*config.prompt, QStringLiteral("llm_prompt"));
    return form.finish();
}

QCoro::Task<void> N3BatchTranscriber::prepareForTranscription(const Model &, bool)
{
    try {
        co_await m_key.value();
    } catch (...) {
    }
    refreshLauncher()();
}

QCoro::Task<Transcript> N3BatchTranscriber::sendGenerate(QString host, QString apiKey, QByteArray body,
                                                         QByteArray contentType, CancelToken cancel)
{
    QUrl url(host, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw TranscriptionError(TranscriptionError::invalidURL);
    url.setPath(url.path() + QStringLiteral("/generate"));
    Net::Request request;
    request.url = url;
    request.method = "POST";
    request.headers = {{"Content-Type", contentType}, {"Authorization", "Bearer " + apiKey.toUtf8()}};
    request.body = body;
    request.cancel = cancel;
    const Net::DataResult result = co_await sendOnce(request);
    if (result.status < 200 || result.status > 299)
        throw TranscriptionError::http(result.status);

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(result.body, &error);
    const QJsonObject root = document.object();
    const QJsonValue text = root.value(QLatin1String("text"));
    const QJsonValue transcription = root.value(QLatin1String("transcription"));
    auto isOptionalString = [](const QJsonValue &v) { return v.isUndefined() || v.isNull() || v.isString(); };
    if (error.error != QJsonParseError::NoError || !document.isObject() || !isOptionalString(text)
        || !isOptionalString(transcription)) {
        Log::write(QStringLiteral("N3 JSON decode failed"),
                   LogError::fromText(error.error != QJsonParseError::NoError
                                          ? error.errorString()
                                          : QStringLiteral("unexpected JSON shape")));
        throw TranscriptionError(TranscriptionError::invalidData);
    }
    Transcript transcript;
    if (text.isString())
        transcript.text = text.toString();
    else if (transcription.isString())
        transcript.text = transcription.toString();
    else
        throw TranscriptionError(TranscriptionError::invalidData);
    co_return transcript;
}

QCoro::Task<Transcript> N3BatchTranscriber::transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                                       CancelToken cancel)
{
    const UploadAudio upload = encodeAudio(samples, model);
    MultipartBody boundarySource;
    const QString boundary = boundarySource.boundary();
    const QByteArray body = formBody(boundary, upload.bytes, upload.isOgg, config);
    const QString key = co_await m_key.value();
    const QList<N3Region> regions = N3RegionService::orderedRegions();
    if (regions.isEmpty())
        throw TranscriptionError(TranscriptionError::noRegionsAvailable);
    const QByteArray contentType = boundarySource.contentType();

    for (qsizetype i = 0; i < regions.size(); ++i) {
        std::exception_ptr failure;
        try {
            auto task = sendGenerate(regions[i].host, key, body, contentType, cancel);
            co_return co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (cancel.isCancelled() || isCancellation(failure))
            throw CancelledError();
        const TranscriptionError mapped = TranscriptionError::from(failure);
        if (!N3RegionService::isFailoverError(mapped))
            throw mapped;
        Log::write(QStringLiteral("N3 region ") + regions[i].id + QStringLiteral(" failed (") + caseName(mapped)
                   + QStringLiteral("); falling over"));
        UserDefaults::standard().remove(QLatin1String(N3RegionService::probedAtKey));
        UserDefaults::standard().sync();
        if (i + 1 == regions.size())
            throw mapped;
    }
    throw TranscriptionError(TranscriptionError::noRegionsAvailable);
}

} // namespace sonavra
