/*
 * Runs one streamed completion from model to text. stream() turns the model into an endpoint,
 * makeJob adds the body, headers and decoders of its format, and a detached runStream posts the
 * request and pushes decoded text into the channel that the returned LLMStream reads. Failures met
 * inside runStream reach the consumer through that channel, not as exceptions from stream(). The
 * source of identification headers is the one piece of state shared by all calls, and a mutex
 * guards it.
 */
#include "language-models/LLMStreamer.h"
#include "foundation/async/Detach.h"

#include "language-models/AnthropicLLMStreamer.h"
#include "language-models/GeminiLLMStreamer.h"
#include "language-models/OpenAILLMStreamer.h"
#include "language-models/ServerSentEvents.h"

#include "foundation/Net.h"
#include "foundation/Redact.h"

#include <QHostAddress>
#include <QMutex>
#include <QUrlQuery>

namespace sonavra {

namespace {

QMutex identificationMutex;
std::function<HeaderList()> &identificationSource()
{
    static std::function<HeaderList()> source;
    return source;
}

LLMRequestError unreadableAnswer()
{
    return LLMRequestError(LLMRequestErrorCode::unreadableAnswer,
                           QStringLiteral("The language model answered with neither an event stream nor a complete "
                                          "answer."));
}

// Sends one data line's result to the consumer; an error reported inside the stream ends it.
// Whether the line was a data line ("[DONE]" included).
bool deliver(detail::LLMStreamChannel &channel, const StreamJob &job, const QByteArray &line)
{
    const std::optional<QByteArray> payload = sseDataPayload(line);
    if (!payload)
        return line.startsWith("data:");
    // One outcome can carry an error, a text or neither; the error is checked first, so a text
    // beside it is not pushed.
    ChunkOutcome outcome = job.decodeChunk(*payload);
    if (outcome.error)
        throw *outcome.error;
    if (outcome.text)
        channel.push(*outcome.text);
    return true;
}

// The parameters are taken by value because the detached coroutine outlives the call that started
// it, and with it a temporary LLMStreamer such as the one GeminiLLMStreamer uses. Success ends in
// finish() and an exception in fail(), so a waiting consumer learns of the end either way.
QCoro::Task<> runStream(std::shared_ptr<detail::LLMStreamChannel> channel, LLMEndpoint endpoint, StreamJob job,
                        LLMStreamer::Options options)
{
    try {
        // Built inside the try so that a bad URL or a throwing completionURL ends the stream with
        // that error.
        const QNetworkRequest request = LLMStreamer::makeRequest(endpoint, job, options.timeout);
        if (channel->isCancelled())
            throw CancelledError();
        const std::function<void(std::function<void()>)> setAbort = [channel](std::function<void()> abort) {
            channel->setAbort(std::move(abort));
        };
        std::unique_ptr<StreamingReply> reply = co_await options.transport(request, job.body, setAbort);
        if (channel->isCancelled())
            throw CancelledError();

        const int status = reply->statusCode();
        if (status < 200 || status > 299) {
            // Keep only the start of an error body; its message sits at the top.
            QByteArray body;
            while (body.size() < options.maxErrorBody) {
                std::optional<QByteArray> piece = co_await reply->read();
                if (!piece)
                    break;
                body += *piece;
            }
            // With the default limit of 65536, pieces of 60000 and 10000 bytes end the loop at
            // 70000 and are cut to 65536; the rest of the reply is aborted unread.
            if (body.size() >= options.maxErrorBody) {
                body.truncate(options.maxErrorBody);
                reply->abort();
            }
            throw LLMError::fromBody(body, status);
        }

        SseLineSplitter splitter;
        // The body as long as no data line has come: a server that ignores "stream" answers
        // with one JSON body instead, read whole at the end. Bounded like one line.
        bool sawEvents = false;
        bool heldWhole = true;
        QByteArray unstreamed;
        while (true) {
            std::optional<QByteArray> piece = co_await reply->read();
            // Tested before the end-of-body check, so that a read cut short by an abort is not
            // taken for a complete answer.
            if (channel->isCancelled())
                throw CancelledError();
            if (!piece)
                break;
            if (!sawEvents && heldWhole) {
                // Once a piece would pass the limit the copy is dropped for good: a part of a JSON
                // body could not be decoded. The lines themselves are still split and delivered.
                heldWhole = unstreamed.size() + piece->size() <= options.maxLine;
                if (heldWhole)
                    unstreamed += *piece;
                else
                    unstreamed.clear();
            }
            for (const QByteArray &line : splitter.feed(*piece)) {
                // One piece may hold many lines, and the consumer may cancel between two of them.
                if (channel->isCancelled())
                    throw CancelledError();
                if (deliver(*channel, job, line) && !sawEvents) {
                    sawEvents = true;
                    unstreamed.clear();
                }
            }
            // Measured after the complete lines were taken out, so only the unfinished line
            // counts, and text before it has already reached the consumer.
            if (splitter.pending() > options.maxLine) {
                reply->abort();
                throw LLMRequestError(LLMRequestErrorCode::lineTooLong,
                                      "The language model's answer holds a line longer than "
                                          + QString::number(options.maxLine) + " bytes.");
            }
        }
        // The last line may lack its line break. deliver() stands left of the || because otherwise
        // a stream that had already shown events would skip this line and lose its text.
        if (const std::optional<QByteArray> last = splitter.finish())
            sawEvents = deliver(*channel, job, *last) || sawEvents;
        if (!sawEvents) {
            if (!heldWhole)
                throw unreadableAnswer();
            channel->push(LLMStreamer::unstreamedAnswer(job, unstreamed, status));
        }
        channel->finish();
    } catch (const Net::NetError &error) {
        // Aborting the request can surface as a transport error, which the consumer should see as
        // a cancellation.
        if (channel->isCancelled() || error.kind() == Net::NetError::Kind::cancelled)
            channel->fail(std::make_exception_ptr(CancelledError()));
        else // the transport's text can quote the URL, query keys included
            channel->fail(std::make_exception_ptr(
                Net::NetError(error.kind(), error.networkError(), redactSecrets(error.localizedDescription()))));
    } catch (...) {
        if (channel->isCancelled())
            channel->fail(std::make_exception_ptr(CancelledError()));
        else
            channel->fail(std::current_exception());
    }
}

} // namespace

StreamJob LLMStreamer::makeJob(const LLMEndpoint &e, const QString &systemPrompt, const QString &userMessage)
{
    // The openai case leaves the switch for the return below, which also serves a value outside
    // the enumeration.
    switch (e.format) {
    case LLMRequestFormat::gemini:
        return GeminiLLMStreamer::makeJob(e.modelName, e.apiKey, systemPrompt, userMessage);
    case LLMRequestFormat::anthropic:
        return AnthropicLLMStreamer::makeJob(e.modelName, e.apiKey, e.maxTokens, systemPrompt, userMessage);
    case LLMRequestFormat::openai:
        break;
    }
    return OpenAILLMStreamer::makeJob(e.modelName, e.apiKey, systemPrompt, userMessage);
}

QString LLMStreamer::unstreamedAnswer(const StreamJob &job, const QByteArray &body, int status)
{
    if (job.decodeWhole)
        if (std::optional<QString> text = job.decodeWhole(body))
            return *text;
    // Some servers report a failure with a success status and the usual error body.
    if (std::optional<LLMError> error = LLMError::fromErrorBody(body, status))
        throw *error;
    throw unreadableAnswer();
}

QUrl LLMStreamer::requestURL(const QUrl &base, const QueryItems &queryItems)
{
    if (queryItems.isEmpty())
        return base;
    QUrl url = base;
    // Starting from the URL's own query keeps its items: a=1 with alt=sse added becomes
    // a=1&alt=sse.
    QUrlQuery query(url);
    for (const auto &[name, value] : queryItems)
        query.addQueryItem(name, value);
    url.setQuery(query);
    // If the extended URL is invalid the base is returned, and makeRequest then judges that one.
    return url.isValid() ? url : base;
}

QNetworkRequest LLMStreamer::makeRequest(const LLMEndpoint &endpoint, const StreamJob &job,
                                         std::chrono::milliseconds timeout)
{
    if (!endpoint.completionURL)
        throw LLMRequestError(LLMRequestErrorCode::badURL, "The model has no completion URL.");
    const QUrl url = requestURL(endpoint.completionURL(), job.queryItems);
    if (!url.isValid() || url.host().isEmpty())
        throw LLMRequestError(LLMRequestErrorCode::badURL, "The model's completion URL is not usable.");
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("https") && scheme != QLatin1String("http"))
        throw LLMRequestError(LLMRequestErrorCode::badURL, "The model's completion URL is not an http(s) URL.");
    if (job.carriesKey && scheme == QLatin1String("http") && !Net::allowsPlainHttp(url.host()))
        throw LLMRequestError(LLMRequestErrorCode::insecureTransport,
                              "Refusing to send an API key over plain http to " + url.host()
                                  + ". Use https, or http only to this machine or the local network.");

    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::PreferNetwork);
    request.setTransferTimeout(int(timeout.count()));
    request.setRawHeader("Content-Type", "application/json");
    for (const auto &[name, value] : job.headers)
        request.setRawHeader(name, value);
    // These are set after the format's headers, and setRawHeader replaces, so a maker header wins
    // over one of the same name.
    if (endpoint.makerHosted) {
        for (const auto &[name, value] : identificationHeaders())
            request.setRawHeader(name, value);
    }
    return request;
}

void LLMStreamer::setIdentificationHeaderSource(std::function<HeaderList()> source)
{
    QMutexLocker lock(&identificationMutex);
    identificationSource() = std::move(source);
}

HeaderList LLMStreamer::identificationHeaders()
{
    // The source is copied under the lock and called outside it, so a slow source holds up no
    // other thread and one that sets a new source does not deadlock.
    std::function<HeaderList()> source;
    {
        QMutexLocker lock(&identificationMutex);
        source = identificationSource();
    }
    return source ? source() : HeaderList{};
}

LLMRequestFormat LLMStreamer::requestFormat(const Model &model)
{
    // Compares whole provider records, so a custom endpoint that merely resembles a built-in one
    // falls through to openai.
    if (model.format == providers::gemini())
        return LLMRequestFormat::gemini;
    if (model.format == IntelligenceProvider::lookup(QStringLiteral("anthropic")))
        return LLMRequestFormat::anthropic;
    return LLMRequestFormat::openai;
}

LLMEndpoint LLMStreamer::endpoint(const Model &model, LLMRequestFormat format)
{
    LLMEndpoint e;
    e.format = format;
    e.modelName = model.modelID.value_or(model.id);
    e.apiKey = model.APIKey;
    e.maxTokens = model.maxTokens;
    // The model is captured by value because the closure runs later, in makeRequest. Forming the
    // URL there also lets a failure end the stream instead of escaping from here.
    e.completionURL = [model] { return model.completionURL(); };
    e.makerHosted = model.provider == providers::maker();
    return e;
}

LLMStream LLMStreamer::stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const
{
    return stream(endpoint(model, requestFormat(model)), systemPrompt, userMessage);
}

LLMStream LLMStreamer::stream(const LLMEndpoint &endpoint, const QString &systemPrompt,
                              const QString &userMessage) const
{
    auto channel = std::make_shared<detail::LLMStreamChannel>();
    // A copy, so filling in the default transport leaves m_options unchanged and the coroutine
    // owns what it uses.
    Options options = m_options;
    if (!options.transport)
        options.transport = defaultTransport();
    detach(runStream(channel, endpoint, makeJob(endpoint, systemPrompt, userMessage), std::move(options)),
           QStringLiteral("language-model stream"));
    // The consumer and the coroutine share the channel; dropping the returned stream cancels it,
    // while the coroutine's share keeps it valid until it finishes.
    return LLMStream(channel);
}

} // namespace sonavra
