/*
 * Derives from a model record what the rest of the app needs: its endpoint URL, display names,
 * size in MB, file locations and hash. It also turns API addresses typed by a user into complete
 * endpoint URLs, and manages the base address for model downloads. The catalogue's download URLs
 * are built on a base that is read once and stays fixed. An override set later affects them only
 * through rebasedDownloadURL(), which swaps that prefix.
 */
#include "models/Model.h"

#include "foundation/Net.h"

#include "foundation/records/PathComponent.h"
#include "models/ModelPaths.h"
#include "models/URLError.h"

#include <QHashFunctions>
#include <QHostAddress>
#include <QUrlQuery>

#include <cmath>

namespace sonavra {

namespace providers {

IntelligenceProvider builtIn(const QString &id)
{
    auto found = IntelligenceProvider::lookup(id);
    Q_ASSERT(found);
    // The assertion is gone in release builds; an unknown id then gives a record named after the
    // id, with no host, which completionURL() rejects.
    return found.value_or(IntelligenceProvider{id, id, {}, IntelligenceProviderHostScheme::https});
}

IntelligenceProvider maker()
{
    return builtIn(QStringLiteral("sonavra"));
}
IntelligenceProvider gemini()
{
    return builtIn(QStringLiteral("gemini"));
}
IntelligenceProvider grok()
{
    return builtIn(QStringLiteral("grok"));
}
IntelligenceProvider ollama()
{
    return builtIn(QStringLiteral("ollama"));
}

IntelligenceProvider custom()
{
    return {QStringLiteral("custom"), QStringLiteral("Custom"), {}, IntelligenceProviderHostScheme::https};
}

IntelligenceProvider n3Display()
{
    return {QStringLiteral("n3"), QStringLiteral("N3"), {}, IntelligenceProviderHostScheme::https};
}

} // namespace providers

namespace {

const QString defaultCompletionPath = QStringLiteral("/v1/chat/completions");

// Plain http would carry the user's key and text in clear; only this machine and the local
// network may be reached so.
QUrl checked(const QUrl &url)
{
    // Strict parsing leaves a malformed address invalid instead of repairing it, so such input
    // ends up here as an error.
    if (!url.isValid() || url.host().isEmpty())
        throw URLError(URLError::Code::badURL, url.toString());
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) == 0 && !Net::allowsPlainHttp(url.host()))
        throw URLError(URLError::Code::plainHttpOutsideLocalNetwork, url.host());
    return url;
}

} // namespace

QList<QPair<QString, QString>> Model::makeQueryItems() const
{
    QList<QPair<QString, QString>> items;
    // QMap iterates in key order, so the same parameters give the same query string whatever order
    // they were entered in.
    if (queryParams)
        for (auto it = queryParams->cbegin(); it != queryParams->cend(); ++it)
            items.append({it.key(), it.value()});
    return items;
}

// A custom host wins over the provider. Without one, the address comes from the provider record
// and the query parameters are not used.
QUrl Model::completionURL() const
{
    const QString path = completionPath.value_or(defaultCompletionPath);
    if (hostURL) {
        QUrl url;
        url.setScheme(hostScheme.value_or(QStringLiteral("https")));
        url.setHost(*hostURL, QUrl::StrictMode);
        if (hostPort)
            url.setPort(*hostPort);
        url.setPath(path, QUrl::StrictMode);
        if (queryParams && !queryParams->isEmpty()) {
            QUrlQuery query;
            query.setQueryItems(makeQueryItems());
            url.setQuery(query);
        }
        if (hostURL->isEmpty())
            throw URLError(URLError::Code::badURL, *hostURL);
        return checked(url);
    }
    // These three providers share the maker's host; the path tells the requests apart. A model
    // with the path "/anthropic/v1/messages" therefore still goes to the maker, not to the company
    // whose format it speaks.
    if (provider == providers::maker() || provider == providers::gemini() || provider == providers::grok())
        return checked(QUrl(QStringLiteral("https://") + providers::maker().host + path, QUrl::StrictMode));
    const QString scheme = provider == providers::ollama() ? QStringLiteral("http") : QStringLiteral("https");
    return checked(QUrl(scheme + QStringLiteral("://") + provider.host + path, QUrl::StrictMode));
}

// The first match wins, so the order matters: "large-distil" is also an English model, but shows
// as "Whisper Large (Lite)", while "medium.en" shows as "Whisper Medium (English)".
QString Model::displayName() const
{
    if (id.contains(QLatin1String("distil")))
        return name + QStringLiteral(" (Lite)");
    if (language == QLatin1String("en"))
        return name + QStringLiteral(" (English)");
    if (engine != EngineType::cloud)
        return name;
    if (provider == providers::custom())
        return name + QStringLiteral(" (Custom)");
    if (provider == providers::ollama())
        return name + QStringLiteral(" (Ollama)");
    return name;
}

IntelligenceProvider Model::displayProvider() const
{
    // The key is tested before the N3 ids, so a non-empty key on a provider other than the maker's
    // shows as custom whatever the id.
    if (APIKey && !APIKey->isEmpty() && provider != providers::maker())
        return providers::custom();
    if (id == QLatin1String("nv-1") || id == QLatin1String("nl-1"))
        return providers::n3Display();
    return format;
}

// Expects exactly a number, blanks and a unit: "1.5 GB" gives 1.5 * 1024 = 1536, "494 MB" gives
// 494. The unit is upper-cased first, so "0 kB" is accepted and gives 0, the same value as text
// that doesn't parse.
double Model::sizeMB() const
{
    const QStringList pieces = size.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return 0;
    bool ok = false;
    const double number = pieces[0].toDouble(&ok);
    if (!ok || !std::isfinite(number))
        return 0;
    const QString unit = pieces[1].toUpper();
    if (unit == QLatin1String("KB"))
        return number / 1024;
    if (unit == QLatin1String("MB"))
        return number;
    if (unit == QLatin1String("GB"))
        return number * 1024;
    return 0;
}

QString Model::fileName() const
{
    switch (type) {
    case ModelType::voice:
        // An sdk model is named by its bare id because it is a folder. Other voice models follow
        // the ggml naming, so "tiny" becomes "ggml-tiny.bin", the same name its download URL ends
        // in.
        return engine == EngineType::sdk ? id : QStringLiteral("ggml-") + id + QStringLiteral(".bin");
    case ModelType::language:
        return id + QStringLiteral(".gguf");
    case ModelType::vad:
    case ModelType::segmentation:
    case ModelType::embedding:
        return id + QStringLiteral(".onnx");
    }
    return id;
}

std::optional<QString> Model::localURL() const
{
    // The id becomes part of a path below, so one that is not a plain component must be refused
    // before any path is built.
    if (!isSafePathComponent(id))
        return std::nullopt;
    switch (engine) {
    case EngineType::cohere:
        return modelpaths::modelsFolder() + QLatin1Char('/') + id;
    case EngineType::sdk: {
        if (!sdkRepo || !isSafePathComponent(*sdkRepo))
            return std::nullopt;
        QString path = modelpaths::modelsFolder() + QStringLiteral("/sdkinc/") + *sdkRepo;
        // Models that share a repository folder are kept apart by id, as in
        // "sdkinc/sdk-parakeet/nvidia_parakeet-v3_494MB". When the id is the repository name
        // itself, the folder isn't nested a second time.
        if (id != *sdkRepo)
            path += QLatin1Char('/') + id;
        return path;
    }
    case EngineType::ggml:
    case EngineType::cloud:
        return modelpaths::rootDataFolder() + QLatin1Char('/') + fileName();
    }
    return std::nullopt;
}

std::optional<QString> Model::localFolderURL() const
{
    if (engine != EngineType::cohere || !isSafePathComponent(id))
        return std::nullopt;
    return modelpaths::compiledModelsFolder() + QLatin1Char('/') + id;
}

bool Model::isVersionPathComponent(const QString &piece)
{
    // Accepts "v1" and "v12"; refuses "v" alone, "1" and "v1beta".
    if (piece.size() < 2 || piece.front() != QLatin1Char('v'))
        return false;
    for (qsizetype i = 1; i < piece.size(); ++i)
        if (!piece.at(i).isNumber())
            return false;
    return true;
}

// Completes a path only when it is empty or ends in a version: "/v1/" loses its slash and becomes
// "/v1/chat/completions", and "/" becomes the default path. "/anthropic/v1/messages" is already an
// endpoint, and a path such as "/api" is taken as meant; both are kept.
QString Model::normalizedCompletionPath(const QString &input)
{
    QString path = input;
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    if (path.isEmpty())
        return defaultCompletionPath;
    if (path.endsWith(QLatin1String("/messages")) || path.endsWith(QLatin1String("/chat/completions")))
        return path;
    const QStringList pieces = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (!pieces.isEmpty() && isVersionPathComponent(pieces.last()))
        return path + QStringLiteral("/chat/completions");
    return path;
}

QUrl Model::normalizedHostURL(const QString &typed)
{
    const QString text = typed.contains(QLatin1String("://")) ? typed : QStringLiteral("https://") + typed;
    QUrl url(text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        throw URLError(URLError::Code::badURL, typed);
    url.setPath(normalizedCompletionPath(url.path()));
    return url;
}

namespace {

template <typename T>
size_t hashOptional(const std::optional<T> &value, size_t seed)
{
    // The flag mixes in whether a value is present, so an absent field and a present but empty one
    // take different inputs.
    return value ? qHashMulti(seed, true, *value) : qHashMulti(seed, false);
}

size_t hashOptionalMap(const std::optional<QMap<QString, QString>> &map, size_t seed)
{
    if (!map)
        return qHashMulti(seed, false);
    seed = qHashMulti(seed, true);
    for (auto it = map->cbegin(); it != map->cend(); ++it)
        seed = qHashMulti(seed, it.key(), it.value());
    return seed;
}

size_t hashOptionalList(const std::optional<QStringList> &list, size_t seed)
{
    if (!list)
        return qHashMulti(seed, false);
    return qHashRange(list->cbegin(), list->cend(), qHashMulti(seed, true));
}

} // namespace

// Equality compares all fields, and equal models must hash alike, so mix in nothing here that
// equality ignores. Each step passes its result on as the next seed.
size_t qHash(const Model &m, size_t seed) noexcept
{
    seed = qHashMulti(seed, m.id, m.name);
    seed = hashOptional(m.description, seed);
    seed = qHashMulti(seed, rawValue(m.type), rawValue(m.engine), m.language, m.translation, m.maxTokens, m.speed,
                      m.accuracy, m.size);
    seed = hashOptional(m.hostScheme, seed);
    seed = hashOptional(m.hostURL, seed);
    seed = hashOptional(m.hostPort, seed);
    seed = hashOptional(m.modelID, seed);
    seed = hashOptional(m.APIKey, seed);
    seed = qHashMulti(seed, m.promptTemplate);
    seed = hashOptionalList(m.stopWords, seed);
    seed = qHashMulti(seed, m.provider, m.format);
    seed = hashOptional(m.completionPath, seed);
    seed = hashOptionalMap(m.queryParams, seed);
    seed = qHashRange(m.bundledLanguageModelIDs.cbegin(), m.bundledLanguageModelIDs.cend(), seed);
    seed = qHashMulti(seed, m.experimental, m.homiesOnly, m.legacy, m.deprecated, m.isNew, m.belongsToOrganization,
                      m.supportsRealtime, m.supportsDiarization, m.supportsOpus);
    return hashOptional(m.sdkRepo, seed);
}

namespace {
// SONAVRA_MODEL_DOWNLOAD_HOST: a host ("models.example.org", "mirror:8443", reached over https)
// or a base URL ("http://127.0.0.1:8080/models").
QString configuredDownloadBase()
{
    const QString configured = qEnvironmentVariable("SONAVRA_MODEL_DOWNLOAD_HOST").trimmed();
    if (configured.isEmpty())
        return QStringLiteral("https://models.sonavra.com");
    QString base = configured.contains(QLatin1String("://")) ? configured : QStringLiteral("https://") + configured;
    // Paths are appended with their own leading slash, so a base that kept its trailing one would
    // give a double slash.
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

QString &downloadBaseOverride()
{
    // An empty value means that no override is set. The setter writes through the returned
    // reference.
    static QString value;
    return value;
}
} // namespace

QString catalogueDownloadBase()
{
    // Reading the variable once keeps this prefix equal to the one in the catalogue's URLs, which
    // rebasedDownloadURL() relies on to recognise them.
    static const QString base = configuredDownloadBase();
    return base;
}

QString modelDownloadBase()
{
    const QString &override = downloadBaseOverride();
    return override.isEmpty() ? catalogueDownloadBase() : override;
}

void setModelDownloadBase(const QString &base)
{
    QString value = base.trimmed();
    while (value.endsWith(QLatin1Char('/')))
        value.chop(1);
    downloadBaseOverride() = value;
}

QString rebasedDownloadURL(const QString &url)
{
    const QString catalogue = catalogueDownloadBase() + QLatin1Char('/');
    const QString current = modelDownloadBase();
    if (current + QLatin1Char('/') == catalogue || !url.startsWith(catalogue))
        return url;
    return current + QLatin1Char('/') + url.mid(catalogue.size());
}

QString modelDownloadHost()
{
    // The authority keeps an explicit port, so "mirror:8443" comes back whole.
    return QUrl(catalogueDownloadBase()).authority();
}

} // namespace sonavra
