#pragma once

#include "language-models/LLMStream.h"
#include "language-models/LLMStreaming.h"
#include "language-models/StreamJob.h"
#include "language-models/StreamTransport.h"

#include <QNetworkRequest>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

namespace sonavra {

enum class LLMRequestFormat { openai, anthropic, gemini };

// What one streaming call needs to know of a language model.
struct LLMEndpoint
{
    LLMRequestFormat format = LLMRequestFormat::openai;
    QString modelName;             // the provider-side name sent in the body
    std::optional<QString> apiKey; // the user's or the organisation's key
    qint64 maxTokens = 4096;       // completion tokens (Anthropic format only)
    // The completion URL; throws when none can be formed.
    std::function<QUrl()> completionURL;
    // Served by the maker API: the app's identification headers go along.
    bool makerHosted = false;
};

// The language-model client the rest of the app uses: builds the request of the model's
// format, posts it, reads the answer as server-sent events and streams the text out.
class LLMStreamer : public LLMStreaming
{
public:
    struct Options
    {
        std::chrono::milliseconds timeout{60000}; // no data for this long fails the request
        qsizetype maxErrorBody = 64 * 1024;       // bytes of an error body kept for its message
        qsizetype maxLine = 16 * 1024 * 1024;     // bytes of one event line held while it arrives
        StreamTransport transport;                // empty: the app's HTTP session
    };

    LLMStreamer() = default;
    explicit LLMStreamer(Options options) : m_options(std::move(options)) {}

    // Returns at once; the request runs in the background on the calling thread's event loop.
    LLMStream stream(const Model &model, const QString &systemPrompt, const QString &userMessage) const override;
    LLMStream stream(const LLMEndpoint &endpoint, const QString &systemPrompt, const QString &userMessage) const;

    // Gemini and Anthropic by their built-in provider records (all four fields); every other
    // format value, custom endpoints included, is the OpenAI format.
    static LLMRequestFormat requestFormat(const Model &model);
    static LLMEndpoint endpoint(const Model &model, LLMRequestFormat format);

    static StreamJob makeJob(const LLMEndpoint &endpoint, const QString &systemPrompt, const QString &userMessage);
    // What a successful answer without one event line says: the format's whole answer, from a
    // server that ignores "stream". Throws the provider's LLMError for an error body, and
    // LLMRequestError (unreadableAnswer) for anything else.
    static QString unstreamedAnswer(const StreamJob &job, const QByteArray &body, int status);
    // The completion URL with the extra query items after its own.
    static QUrl requestURL(const QUrl &base, const QueryItems &queryItems);
    // POST, JSON content type, the format's headers, the maker's identification headers for
    // maker-hosted models. Throws LLMRequestError, or what completionURL throws.
    static QNetworkRequest makeRequest(const LLMEndpoint &endpoint, const StreamJob &job,
                                       std::chrono::milliseconds timeout);

    // The maker API's identification headers; set by whoever owns them.
    static void setIdentificationHeaderSource(std::function<HeaderList()> source);
    static HeaderList identificationHeaders();

private:
    Options m_options;
};

} // namespace sonavra
