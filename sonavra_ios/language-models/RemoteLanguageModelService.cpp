/*
 * Fetches the model list over HTTP and keeps the last decodable body in the settings as a
 * fallback. fetch loads the cached list first, so if the address, the transfer, the status or the
 * decoding fails, it has that list to return. Cached and fresh bodies go through the same decoder.
 */
#include "language-models/RemoteLanguageModelService.h"

#include "foundation/Log.h"
#include "foundation/Net.h"
#include "language-models/LLMStreamer.h"
#include "foundation/Cancellation.h"
#include "models/RemoteModel.h"

#include <QSettings>

namespace sonavra {

QList<Model> RemoteLanguageModelService::decodeModels(const QByteArray &body)
{
    return RemoteModelsResponse::decode(body).makeModels();
}

std::optional<QList<Model>> RemoteLanguageModelService::cachedModels(const QSettings &defaults)
{
    const QVariant stored = defaults.value(defaultsKey);
    // Nothing stored and an undecodable entry both give no value, unlike a stored list that is
    // empty; fetch treats all three as an empty list.
    if (!stored.isValid())
        return std::nullopt;
    try {
        return decodeModels(stored.typeId() == QMetaType::QString ? stored.toString().toUtf8() : stored.toByteArray());
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

QUrl RemoteLanguageModelService::listURL() const
{
    QUrl base = m_options.base;
    if (base.isEmpty()) {
        const std::optional<IntelligenceProvider> maker = IntelligenceProvider::lookup(QStringLiteral("sonavra"));
        // With no provider found the host stays empty, and fetch then returns the cached list
        // without sending a request.
        base = QUrl("https://" + (maker ? maker->host : QString()));
    }
    // The path brings its own slash, so a base ending in one would give a double slash.
    return QUrl(base.toString() + "/models/language/cloud");
}

QCoro::Task<QList<Model>> RemoteLanguageModelService::fetch(QSettings &defaults) const
{
    const QList<Model> cached = cachedModels(defaults).value_or(QList<Model>());
    const QUrl url = listURL();
    if (!url.isValid() || url.host().isEmpty())
        co_return cached;

    Net::Request request;
    request.url = url;
    request.timeout = m_options.timeout;
    for (const auto &[name, value] : LLMStreamer::identificationHeaders())
        request.setHeader(name, value);

    const Net::Session session = Net::session();
    Net::DataResult result;
    try {
        result = co_await session.data(request);
    } catch (const Net::NetError &error) {
        // Cancellation is not logged as an error, but it also returns the cached list rather than
        // throwing.
        if (error.kind() != Net::NetError::Kind::cancelled)
            Log::error("RemoteLanguageModelService.fetch: " + error.localizedDescription());
        co_return cached;
    } catch (const std::exception &error) {
        if (!dynamic_cast<const CancelledError *>(&error))
            Log::error("RemoteLanguageModelService.fetch: " + QString::fromUtf8(error.what()));
        co_return cached;
    }
    // Any status outside 200 to 299 falls back to the cached list, a 304 included.
    if (result.status < 200 || result.status > 299) {
        Log::error("RemoteLanguageModelService.fetch: invalid response");
        co_return cached;
    }
    try {
        QList<Model> models = decodeModels(result.body);
        // Kept as text: the body decoded, so it is UTF-8 JSON, and every settings format keeps text.
        defaults.setValue(defaultsKey, QString::fromUtf8(result.body));
        defaults.sync();
        co_return models;
    } catch (const std::exception &error) {
        Log::error("RemoteLanguageModelService.fetch: " + QString::fromUtf8(error.what()));
        co_return cached;
    }
}

} // namespace sonavra
