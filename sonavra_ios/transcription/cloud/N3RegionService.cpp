#include "transcription/cloud/N3RegionService.h"

#include "foundation/Log.h"
#include "foundation/Net.h"
#include "transcription/cloud/CloudJson.h"
#include "foundation/UserDefaults.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <chrono>
#include <memory>

namespace sonavra::N3RegionService {

namespace {

constexpr std::chrono::milliseconds kProbeTimeout{3000};

bool isUnderDomain(const QString &host, const QStringList &domains)
{
    const QString lower = host.toLower();
    return std::any_of(domains.begin(), domains.end(), [&](const QString &domain) {
        return !domain.isEmpty() && (lower == domain || lower.endsWith(u'.' + domain));
    });
}

QSettings &defaults()
{
    return UserDefaults::standard();
}

} // namespace

double systemWallClock()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

std::optional<N3Region> validated(const QString &id, const QString &host, const QStringList &makerDomains)
{
    if (id.isEmpty())
        return std::nullopt;
    QString trimmed = host;
    if (trimmed.endsWith(u'/'))
        trimmed.chop(1);
    const QUrl url(trimmed, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const bool secure = url.scheme() == QLatin1String("https");
    const bool local = url.scheme() == QLatin1String("http") && isLoopback(url.host());
    if (!(secure || local) || !isUnderDomain(url.host(), makerDomains))
        return std::nullopt;
    return N3Region{id, trimmed};
}

std::optional<Config> decode(const QByteArray &body, const QStringList &makerDomains)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    const QJsonObject root = document.object();
    if (error.error != QJsonParseError::NoError || !document.isObject() || !root.value("regions").isArray()
        || !root.value("default").isString())
        return std::nullopt;
    Config config;
    config.defaultId = root.value("default").toString();
    for (const QJsonValue &entry : root.value("regions").toArray()) {
        const QJsonObject region = entry.toObject();
        if (!entry.isObject() || !region.value("id").isString() || !region.value("host").isString())
            return std::nullopt;
        if (auto valid = validated(region.value("id").toString(), region.value("host").toString(), makerDomains))
            config.regions.append(*valid);
    }
    return config;
}

Config loadConfig()
{
    const CloudEndpoints endpoints = CloudEndpoints::current();
    const QVariant stored = defaults().value(QLatin1String(configKey));
    if (stored.isValid()) {
        const QByteArray body = stored.typeId() == QMetaType::QByteArray ? stored.toByteArray()
                                                                         : stored.toString().toUtf8();
        if (auto config = decode(body, endpoints.makerDomains); config && !config->regions.isEmpty())
            return *config;
    }
    Config builtIn;
    builtIn.defaultId = QStringLiteral("use1");
    for (const N3Region &region : endpoints.builtInRegions)
        if (auto valid = validated(region.id, region.host, endpoints.makerDomains))
            builtIn.regions.append(*valid);
    return builtIn;
}

QList<N3Region> orderedRegions()
{
    const Config config = loadConfig();
    auto find = [&](const QString &id) -> const N3Region * {
        for (const N3Region &region : config.regions)
            if (region.id == id)
                return &region;
        return nullptr;
    };

    const QVariant forced = defaults().value(QLatin1String(forcedKey));
    if (forced.typeId() == QMetaType::QString)
        if (const N3Region *region = find(forced.toString()))
            return {*region};

    QList<N3Region> ordered;
    QSet<QString> taken;
    for (const QVariant &entry : defaults().value(QLatin1String(rankedKey)).toList()) {
        if (entry.typeId() != QMetaType::QString || taken.contains(entry.toString()))
            continue;
        if (const N3Region *region = find(entry.toString())) {
            ordered.append(*region);
            taken.insert(region->id);
        }
    }
    if (!ordered.isEmpty()) {
        // Regions the last probe did not rank still serve as the last resort of a fail-over.
        for (const N3Region &region : config.regions)
            if (!taken.contains(region.id)) {
                ordered.append(region);
                taken.insert(region.id);
            }
        return ordered;
    }

    for (const N3Region &region : config.regions)
        if (region.id == config.defaultId)
            ordered.append(region);
    for (const N3Region &region : config.regions)
        if (region.id != config.defaultId)
            ordered.append(region);
    return ordered;
}

bool isFailoverError(const TranscriptionError &error)
{
    switch (error.kind()) {
    case TranscriptionError::httpStatus: {
        const int code = error.statusCode();
        return code >= 500 || code == 404 || code == 408 || code == 429;
    }
    case TranscriptionError::invalidURL:
    case TranscriptionError::networkUnavailable:
        return true;
    default:
        return false;
    }
}

namespace {

// Elapsed seconds of a 200 answer to "<host>/ping"; none for anything else.
QCoro::Task<std::optional<double>> probe(N3Region region, CancelToken cancel)
{
    QUrl url(region.host);
    if (!url.isValid())
        co_return std::nullopt;
    url.setPath(url.path() + QStringLiteral("/ping"));
    Net::Request request;
    request.url = url;
    request.timeout = kProbeTimeout;
    request.cancel = cancel;
    QElapsedTimer timer;
    timer.start();
    try {
        const Net::DataResult result = co_await sendOnce(request);
        if (result.status != 200)
            co_return std::nullopt;
        co_return double(timer.nsecsElapsed()) / 1e9;
    } catch (...) {
        co_return std::nullopt;
    }
}

QCoro::Task<void> fetchConfig()
{
    const CloudEndpoints endpoints = CloudEndpoints::current();
    const QUrl url = endpointURL(endpoints.makerAPI, QString::fromLatin1(regionsPath));
    if (!url.isValid()) {
        Log::write(QStringLiteral("N3 region config fetch failed: ")
                   + TranscriptionError(TranscriptionError::invalidURL).localizedDescription());
        co_return;
    }
    Net::DataResult result;
    try {
        // A list of a few regions: anything far larger or slower is not that list.
        auto task = Net::fetch(url, Net::FetchLimits{Net::kDefaultTimeout, std::chrono::seconds(30), 1024 * 1024});
        result = co_await std::move(task);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("N3 region config fetch failed: ") + LogError::from(error).description);
        co_return;
    }
    if (result.status < 200 || result.status > 299)
        co_return;
    const auto config = decode(result.body, endpoints.makerDomains);
    if (!config) {
        Log::write(QStringLiteral("N3 region config fetch failed: ")
                   + TranscriptionError(TranscriptionError::invalidData).localizedDescription());
        co_return;
    }
    if (config->regions.isEmpty())
        co_return;
    // The store is JSON text; a body that decoded as JSON is UTF-8, so it round-trips unchanged.
    defaults().setValue(QLatin1String(configKey), QString::fromUtf8(result.body));
    defaults().sync();
}

struct Probed
{
    QString id;
    double seconds = 0;
    int finished = 0; // order of completion
};

QCoro::Task<void> probeOne(N3Region region, CancelToken cancel, std::shared_ptr<QList<Probed>> results,
                           std::shared_ptr<int> finishedCount)
{
    auto task = probe(region, cancel);
    const auto seconds = co_await std::move(task);
    const int order = (*finishedCount)++;
    if (seconds)
        results->append({region.id, *seconds, order});
}

QCoro::Task<void> probeAll(WallClock now, CancelToken cancel)
{
    const Config config = loadConfig();
    auto results = std::make_shared<QList<Probed>>();
    auto finished = std::make_shared<int>(0);
    std::vector<QCoro::Task<void>> probes;
    for (const N3Region &region : config.regions)
        probes.push_back(probeOne(region, cancel, results, finished));
    for (auto &task : probes)
        co_await task;
    if (results->isEmpty()) {
        Log::write(QStringLiteral("N3 region probe failed for all regions; keeping selection"));
        co_return;
    }
    std::stable_sort(results->begin(), results->end(), [](const Probed &a, const Probed &b) {
        return a.seconds < b.seconds || (a.seconds == b.seconds && a.finished < b.finished);
    });
    QStringList ids;
    for (const Probed &entry : *results)
        ids.append(entry.id);
    defaults().setValue(QLatin1String(rankedKey), ids);
    defaults().setValue(QLatin1String(probedAtKey), now());
    defaults().sync();
}

} // namespace

QCoro::Task<void> refreshIfNeeded(WallClock now)
{
    CancelToken probes; // outstanding probes end with the refresh
    struct End
    {
        CancelToken token;
        ~End() { token.cancel(); }
    } end{probes};
    try {
        const QVariant stamp = defaults().value(QLatin1String(probedAtKey));
        const double probedAt = stamp.isValid() ? stamp.toDouble() : 0;
        if (now() - probedAt >= kProbeValidity) {
            auto fetch = fetchConfig();
            co_await std::move(fetch);
            auto all = probeAll(now, probes);
            co_await std::move(all);
            co_return;
        }
        const QList<N3Region> regions = orderedRegions();
        if (!regions.isEmpty()) {
            auto warm = probe(regions.first(), probes);
            co_await std::move(warm);
        }
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("N3 region refresh failed"), error);
    }
}

} // namespace sonavra::N3RegionService
