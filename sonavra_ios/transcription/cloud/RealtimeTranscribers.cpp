/*
 * Adapts two live speech services, Deepgram and ElevenLabs, to one shared socket session. For
 * each, a protocol builder packs the connection request, audio encoder, end-of-audio message and
 * parser into a RealtimeProtocol, and transcribe passes that with the sample channel to
 * runRealtimeSession. The URL builders return an empty URL for an unusable base, which
 * socketRequest turns into an invalidURL error once a request is asked for. The parsers return no
 * segment for messages without usable text and throw for malformed ones.
 */
#include "transcription/cloud/RealtimeTranscribers.h"

#include "foundation/TextUtilities.h"

#include "recording/audio/AudioProcessor.h"
#include "foundation/records/Language.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/CloudEndpoints.h"
#include "transcription/cloud/CloudJson.h"
#include "transcription/cloud/DeepgramBatchTranscriber.h"
#include "transcription/cloud/MakerAPIKeys.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrlQuery>

#include <cmath>

namespace sonavra {

namespace {

constexpr std::chrono::milliseconds kConnectTimeout{60000};

QNetworkRequest socketRequest(const QUrl &url)
{
    // Catches the empty URL that listenURL and connectionURL return for a bad base, so both
    // services report it the same way.
    if (!url.isValid())
        throw TranscriptionError(TranscriptionError::invalidURL);
    QNetworkRequest request(url);
    request.setTransferTimeout(int(kConnectTimeout.count()));
    return request;
}

} // namespace

// ---- Deepgram

QUrl DeepgramRealtimeTranscriber::listenURL(const QUrl &base, const Model &model, const TranscriptionConfig &config)
{
    QUrl url = endpointURL(base, QStringLiteral("/v1/listen"));
    // A joined URL with another scheme, such as https, is refused here, before a key is attached
    // to a request.
    if (!url.isValid() || (url.scheme() != QLatin1String("wss") && url.scheme() != QLatin1String("ws")))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("model"), DeepgramBatchTranscriber::modelName(model));
    query.addQueryItem(QStringLiteral("encoding"), QStringLiteral("linear16"));
    // Raw PCM carries no header, so this rate must match the samples; nothing here resamples them.
    query.addQueryItem(QStringLiteral("sample_rate"), QString::number(config.sampleRate));
    query.addQueryItem(QStringLiteral("channels"), QStringLiteral("1"));
    query.addQueryItem(QStringLiteral("smart_format"), QStringLiteral("true"));
    query.addQueryItem(QStringLiteral("interim_results"), QStringLiteral("true"));
    // "auto" is a setting rather than a language code, so it becomes a request for detection and
    // is not sent as a language.
    if (config.language == QLatin1String("auto"))
        query.addQueryItem(QStringLiteral("detect_language"), QStringLiteral("true"));
    else
        query.addQueryItem(QStringLiteral("language"), config.language);
    // Nova-3 takes vocabulary as keyterm, the other models as keywords. The parameter is repeated
    // once per term.
    const QString termName = model == Model::deepgramNova3() ? QStringLiteral("keyterm") : QStringLiteral("keywords");
    // At most 20 terms are sent: a list of 25 loses its last five, a shorter one goes whole.
    for (const QString &term : config.vocabulary.mid(0, 20))
        query.addQueryItem(termName, term);
    url.setQuery(CloudJson::encodedQuery(query));
    return url;
}

// Checks the fields before it looks at the type, so a malformed message throws even if its type
// would have been skipped. Only the first alternative is read.
std::optional<RealtimeSegment> DeepgramRealtimeTranscriber::parse(const WebSocketActor::Message &message)
{
    using namespace CloudJson;
    if (message.isBinary)
        return std::nullopt;
    const QJsonObject root = objectOf(message.data);
    const QString type = requiredString(root, "type");
    std::optional<QString> transcript;
    // A missing or null channel is allowed, as is an empty list of alternatives; both leave the
    // transcript unset and the message is skipped below.
    if (root.contains(QLatin1String("channel")) && !root.value(QLatin1String("channel")).isNull()) {
        const QJsonArray alternatives = requiredArray(requiredObject(root, "channel"), "alternatives");
        if (!alternatives.isEmpty())
            transcript = requiredString(alternatives.first().toObject(), "transcript");
    }
    const QJsonValue isFinal = root.value(QLatin1String("is_final"));
    // Missing and null pass and later count as not final. A value of another type, such as the
    // string "true", is rejected, since toBool would quietly read it as false.
    if (!(isFinal.isUndefined() || isFinal.isNull() || isFinal.isBool()))
        throw TranscriptionError(TranscriptionError::invalidData);
    const auto start = optionalFloat(root, "start");
    const auto duration = optionalFloat(root, "duration");
    if (type != QLatin1String("Results") || !transcript || transcript->isEmpty())
        return std::nullopt;
    RealtimeSegment segment;
    segment.text = *transcript;
    segment.isFinal = isFinal.toBool(false);
    segment.start = start;
    // Both times fit a float, their sum need not: a piece whose end overflows keeps its text
    // and start but no end, so it can still be stored.
    if (start && duration) {
        // The sum is made in double so that overflow shows at the cast: 3e38 plus 1e38 is 4e38,
        // above the largest float of about 3.4e38, so end stays unset.
        const double end = double(*start) + double(*duration);
        if (std::isfinite(float(end)))
            segment.end = float(end);
    }
    return segment;
}

RealtimeProtocol DeepgramRealtimeTranscriber::protocol(const Model &model, const TranscriptionConfig &config)
{
    RealtimeProtocol protocol;
    protocol.name = QStringLiteral("Deepgram");
    protocol.keyPath = QString::fromLatin1(MakerAPIKeys::deepgramPath);
    // Model and config are captured by value because the session calls this after protocol has
    // returned. The endpoint is looked up at that time too.
    protocol.request = [model, config](const QString &key) {
        QNetworkRequest request = socketRequest(listenURL(CloudEndpoints::current().deepgramLive, model, config));
        // The key goes in the handshake header as a second subprotocol after "token", which keeps
        // it out of the URL.
        request.setRawHeader("Sec-WebSocket-Protocol", "token, " + key.toUtf8());
        return request;
    };
    protocol.audio = [](const Samples &samples) {
        return WebSocketActor::Message{true, AudioProcessor::pcm16Data(samples)};
    };
    // Sent as text, unlike the binary audio. clientCloses keeps its default of false, so the
    // service closes the socket after its last results.
    protocol.endOfAudio = {false, QByteArray(R"({"type":"CloseStream"})")};
    protocol.parse = &DeepgramRealtimeTranscriber::parse;
    return protocol;
}

Channel<RealtimeSegment> DeepgramRealtimeTranscriber::transcribe(const Model &model, Channel<Samples> samples,
                                                                 TranscriptionConfig config)
{
    return runRealtimeSession(protocol(model, config), samples, m_timing);
}

// ---- ElevenLabs

QUrl ElevenLabsRealtimeTranscriber::connectionURL(const QUrl &base, const QString &key,
                                                  const TranscriptionConfig &config)
{
    QUrl url = endpointURL(base, QStringLiteral("/v1/speech-to-text/realtime"));
    if (!url.isValid() || (url.scheme() != QLatin1String("wss") && url.scheme() != QLatin1String("ws")))
        return {};
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("token"), key);
    // The format is fixed at pcm_16000 and config.sampleRate is not read, so samples must already
    // be at 16 kHz. With the vad strategy the service commits text itself after a pause, here one
    // second.
    const QList<QPair<const char *, const char *>> fixed{
        {"model_id", "scribe_v2_realtime"}, {"audio_format", "pcm_16000"},         {"include_timestamps", "true"},
        {"commit_strategy", "vad"},         {"vad_silence_threshold_secs", "1.0"}, {"vad_threshold", "0.4"},
        {"min_speech_duration_ms", "100"},  {"min_silence_duration_ms", "100"},    {"tag_audio_events", "false"},
    };
    for (const auto &[name, value] : fixed)
        query.addQueryItem(QString::fromLatin1(name), QString::fromLatin1(value));
    if (config.language != QLatin1String("auto"))
        query.addQueryItem(QStringLiteral("language_code"), Language::normalizedCode(config.language));
    // Counts accepted terms only, so overlong ones do not use up the limit: if 5 of the first 55
    // terms are too long, the other 50 are all sent.
    int terms = 0;
    for (const QString &term : config.vocabulary) {
        if (terms == 50)
            break;
        if (perceivedLength(term) > 20)
            continue;
        query.addQueryItem(QStringLiteral("keyterms"), term);
        ++terms;
    }
    url.setQuery(CloudJson::encodedQuery(query));
    return url;
}

QByteArray ElevenLabsRealtimeTranscriber::audioChunk(const QByteArray &pcm, bool commit)
{
    // Base64 has no quotes or backslashes, so it can be placed in the JSON without escaping. Empty
    // audio with commit gives
    // {"message_type":"input_audio_chunk","audio_base_64":"","commit":true}.
    QByteArray json = R"({"message_type":"input_audio_chunk","audio_base_64":")" + pcm.toBase64() + '"';
    if (commit)
        json += R"(,"commit":true)";
    return json + '}';
}

std::optional<RealtimeSegment> ElevenLabsRealtimeTranscriber::parse(const WebSocketActor::Message &message)
{
    using namespace CloudJson;
    if (message.isBinary)
        return std::nullopt;
    const QJsonObject root = objectOf(message.data);
    const QString type = requiredString(root, "message_type");
    const auto text = optionalString(root, "text");
    // Messages without text leave here, whatever their type.
    if (!text || text->isEmpty())
        return std::nullopt;
    // The match is exact, so any type other than these two is skipped even when it carries text.
    const bool committed = type == QLatin1String("committed_transcript");
    if (!committed && type != QLatin1String("partial_transcript"))
        return std::nullopt;
    const QString cleaned = cleanTranscriptAnnotations(*text);
    // Cleaning can leave nothing, for example when the whole text is a bracketed note, and an
    // empty segment must not reach the channel.
    if (cleaned.isEmpty())
        return std::nullopt;
    RealtimeSegment segment;
    segment.text = cleaned;
    segment.isFinal = committed;
    return segment;
}

RealtimeProtocol ElevenLabsRealtimeTranscriber::protocol(const TranscriptionConfig &config)
{
    RealtimeProtocol protocol;
    protocol.name = QStringLiteral("ElevenLabs");
    protocol.keyPath = QString::fromLatin1(MakerAPIKeys::elevenLabsPath);
    protocol.request = [config](const QString &key) {
        return socketRequest(connectionURL(CloudEndpoints::current().elevenLabsLive, key, config));
    };
    protocol.audio = [](const Samples &samples) {
        return WebSocketActor::Message{false, audioChunk(AudioProcessor::pcm16Data(samples), false)};
    };
    // An empty chunk with commit set asks the service to finalise audio it has not yet committed
    // by itself.
    protocol.endOfAudio = {false, audioChunk({}, true)};
    protocol.parse = &ElevenLabsRealtimeTranscriber::parse;
    // The session has to close this socket: after the grace wait, or after the longer
    // finalTextBound wait while a partial piece is still unconfirmed.
    protocol.clientCloses = true;
    return protocol;
}

Channel<RealtimeSegment> ElevenLabsRealtimeTranscriber::transcribe(const Model &, Channel<Samples> samples,
                                                                   TranscriptionConfig config)
{
    return runRealtimeSession(protocol(config), samples, m_timing);
}

} // namespace sonavra
