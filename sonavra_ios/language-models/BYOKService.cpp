/*
 * Checks a provider key by starting a tiny completion, and lists models by fetching a provider's
 * JSON list and reducing it to ModelID values. A listing goes from fetchOpenAIModelIDs or
 * fetchAnthropicModelIDs, which set the address and headers, through fetchModelList for the
 * transfer, to a static function that decodes the body with decodeList. Each stage passes an empty
 * optional on, so a caller sees one kind of failure whatever the cause. The only state is the
 * options given at construction, which these methods read and do not change.
 */
#include "language-models/BYOKService.h"

#include "models/URLError.h"

#include "foundation/Log.h"
#include "foundation/Net.h"
#include "language-models/LLMError.h"
#include "language-models/LLMStreamer.h"
#include "foundation/Cancellation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>

namespace sonavra {

namespace {

// One entry of either provider's list. A missing or null "created" stays 0, and a missing or null
// name stays unset, so callers can choose a fallback.
struct ListItem
{
    QString id;
    std::optional<QString> displayName;
    qint64 created = 0;
};

// {"data":[{"id":…,"<nameKey>":…,"created":…}]}: "data" and each "id" required, the others
// optional; a member of the wrong type fails the whole list.
std::optional<QList<ListItem>> decodeList(const QByteArray &body, const QString &nameKey)
{
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return std::nullopt;
    const QJsonValue data = doc.object().value("data");
    if (!data.isArray())
        return std::nullopt;
    QList<ListItem> items;
    for (const QJsonValue &entry : data.toArray()) {
        if (!entry.isObject())
            return std::nullopt;
        const QJsonObject o = entry.toObject();
        ListItem item;
        if (!o.value("id").isString())
            return std::nullopt;
        item.id = o.value("id").toString();
        const QJsonValue name = o.value(nameKey);
        if (name.isString())
            item.displayName = name.toString();
        else if (!name.isUndefined() && !name.isNull())
            return std::nullopt;
        const QJsonValue created = o.value("created");
        if (created.isDouble()) {
            const double v = created.toDouble();
            // JSON numbers arrive as doubles, so the round trip through qint64 finds fractions:
            // 1700000000 survives it, while 1.5 becomes 1, differs, and fails the list.
            if (v != double(qint64(v)))
                return std::nullopt;
            item.created = qint64(v);
        } else if (!created.isUndefined() && !created.isNull()) {
            return std::nullopt;
        }
        items.append(item);
    }
    return items;
}

} // namespace

namespace {
// The body of a model list answered with 200; none for any other status, plain http outside
// this machine and the local network, or a failed request.
QCoro::Task<std::optional<QByteArray>> fetchModelList(const Net::Request &request, const QString &failure)
{
    // The callers put the API key in a request header, so the scheme is checked before anything is
    // sent.
    if (request.url.scheme() != QLatin1String("https") && !Net::allowsPlainHttp(request.url.host()))
        co_return std::nullopt;
    const Net::Session session = Net::session();
    Net::DataResult result;
    try {
        result = co_await session.data(request);
    } catch (const std::exception &error) {
        // A cancelled request is not worth a log entry, but it still gives none, like any other
        // failure.
        if (!isCancellation(std::current_exception()))
            Log::write(failure, error);
        co_return std::nullopt;
    }
    if (result.status != 200)
        co_return std::nullopt;
    co_return result.body;
}
} // namespace

QUrl BYOKService::base(const QString &providerID, const QUrl &configured) const
{
    if (!configured.isEmpty())
        return configured;
    const std::optional<IntelligenceProvider> provider = IntelligenceProvider::lookup(providerID);
    return QUrl("https://" + (provider ? provider->host : QString()));
}

QCoro::Task<KeyTestResult> BYOKService::checkAPIKey(const Model &model) const
{
    LLMStream stream = LLMStreamer().stream(model, QStringLiteral("Reply OK."), QStringLiteral("OK"));
    try {
        // The value is not looked at: getting past this await without an exception is the whole
        // test. The rest of the answer is not awaited.
        co_await stream.next();
        co_return KeyTestResult::accepted;
    } catch (const LLMError &error) {
        // 429 is tested apart because it lies below 500: 529 and 429 give unavailable, 401 gives
        // rejected.
        co_return error.statusCode() > 499 || error.statusCode() == 429 ? KeyTestResult::unavailable
                                                                        : KeyTestResult::rejected;
    } catch (const LLMRequestError &error) {
        // A success status whose body is not a stream: the key was taken all the same.
        if (error.kind() == LLMRequestErrorCode::unreadableAnswer)
            co_return KeyTestResult::accepted;
        Log::write("BYOK testAPIKey failed", error);
        co_return KeyTestResult::rejected;
    } catch (const std::exception &error) {
        // Cancellation is kept out of the log, yet the result is still rejected, so a caller that
        // cancels should not read it as a verdict on the key.
        if (!isCancellation(std::current_exception()))
            Log::write("BYOK testAPIKey failed", error);
        co_return KeyTestResult::rejected;
    }
}

// Folds unavailable into false; a caller that must tell a busy provider from a refused key needs
// checkAPIKey.
QCoro::Task<bool> BYOKService::testAPIKey(const Model &model) const
{
    const KeyTestResult result = co_await checkAPIKey(model);
    co_return result == KeyTestResult::accepted;
}

std::optional<QList<ModelID>> BYOKService::openAIModelIDs(const QByteArray &body)
{
    // The display name is decoded but not used below, where the id serves as the name too. A
    // "displayName" of the wrong type still fails the list.
    std::optional<QList<ListItem>> items = decodeList(body, QStringLiteral("displayName"));
    if (!items)
        return std::nullopt;
    static const QStringList prefixes = {"gpt-", "o1-", "o3-", "o4-"};
    static const QStringList words = {"realtime",   "audio", "search",   "codex",      "image",
                                      "transcribe", "tts",   "instruct", "chat-latest"};
    static const QRegularExpression dated(QStringLiteral("-\\d{4}-\\d{2}-\\d{2}"));
    QList<ListItem> kept;
    for (const ListItem &item : *items) {
        // An id must start with a listed prefix, contain none of the words anywhere, and hold no
        // date. So gpt-4o stays, gpt-4o-audio-preview falls to "audio", and gpt-4o-2024-08-06
        // falls to the date pattern. The match is case-sensitive.
        const bool prefixed = std::any_of(prefixes.begin(), prefixes.end(),
                                          [&](const QString &p) { return item.id.startsWith(p); });
        const bool special = std::any_of(words.begin(), words.end(),
                                         [&](const QString &w) { return item.id.contains(w); });
        if (prefixed && !special && !dated.match(item.id).hasMatch())
            kept.append(item);
    }
    // Stable, so models with equal times keep the provider's order. Entries without a time hold 0
    // and come after those with a positive one.
    std::stable_sort(kept.begin(), kept.end(),
                     [](const ListItem &a, const ListItem &b) { return a.created > b.created; });
    if (kept.isEmpty())
        return std::nullopt;
    QList<ModelID> ids;
    for (const ListItem &item : kept)
        ids.append(ModelID{item.id, item.id, ModelType::language});
    return ids;
}

std::optional<QList<ModelID>> BYOKService::anthropicModelIDs(const QByteArray &body)
{
    std::optional<QList<ListItem>> items = decodeList(body, QStringLiteral("display_name"));
    if (!items || items->isEmpty())
        return std::nullopt;
    QList<ModelID> ids;
    // Nothing is filtered or sorted here, unlike the OpenAI list; a model without a display name
    // shows its id.
    for (const ListItem &item : *items)
        ids.append(ModelID{item.id, item.displayName.value_or(item.id), ModelType::language});
    return ids;
}

QCoro::Task<std::optional<QList<ModelID>>> BYOKService::fetchOpenAIModelIDs(const QString &apiKey) const
{
    Net::Request request;
    request.url = QUrl(base(QStringLiteral("openai"), m_options.openAIBase).toString() + "/v1/models");
    request.timeout = m_options.listTimeout;
    request.setHeader("Authorization", "Bearer " + apiKey.toUtf8());
    const QString failure = QStringLiteral("BYOK OpenAI fetchModelIDs network error");
    const std::optional<QByteArray> list = co_await fetchModelList(request, failure);
    // Two different failures end as none here: no usable answer, and an answer in which no chat
    // model was left.
    co_return list ? openAIModelIDs(*list) : std::nullopt;
}

QCoro::Task<std::optional<QList<ModelID>>> BYOKService::fetchAnthropicModelIDs(const QString &apiKey) const
{
    Net::Request request;
    request.url = QUrl(base(QStringLiteral("anthropic"), m_options.anthropicBase).toString() + "/v1/models?limit=1000");
    request.timeout = m_options.listTimeout;
    // The same value as AnthropicLLMStreamer::apiVersion, written out separately: changing one
    // does not change the other.
    request.setHeader("anthropic-version", "2023-06-01");
    request.setHeader("x-api-key", apiKey.toUtf8());
    const QString failure = QStringLiteral("BYOK Anthropic fetchModelIDs network error");
    const std::optional<QByteArray> list = co_await fetchModelList(request, failure);
    co_return list ? anthropicModelIDs(*list) : std::nullopt;
}

} // namespace sonavra
