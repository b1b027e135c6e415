/*
 * Decides which hosts the cloud requests go to and refuses addresses that would send them
 * unencrypted beyond this machine. The settings are read from the environment on the first call to
 * current(), unless setCurrent() came earlier, and kept in one process-wide value behind a mutex.
 * Callers get copies, so a later setCurrent() does not alter what they already hold. Request code
 * joins a base URL and a path with endpointURL() and must check that the result is valid.
 */
#include "transcription/cloud/CloudEndpoints.h"

#include <QHostAddress>
#include <QMutex>

#include <optional>

namespace sonavra {

namespace {

// A variable that is set but empty counts as unset and gives the fallback.
QUrl urlSetting(const char *variable, const char *fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return QUrl(value.isEmpty() ? QString::fromLatin1(fallback) : value);
}

QMutex &lock()
{
    static QMutex mutex;
    return mutex;
}

// Touch the returned value only while holding lock(); it is empty until the first current() or
// setCurrent().
std::optional<CloudEndpoints> & override()
{
    static std::optional<CloudEndpoints> value;
    return value;
}

} // namespace

CloudEndpoints CloudEndpoints::fromDeployment()
{
    CloudEndpoints endpoints;
    endpoints.makerAPI = urlSetting("SONAVRA_API_BASE_URL", "https://api.sonavra.com");
    endpoints.deepgramAPI = urlSetting("SONAVRA_DEEPGRAM_URL", "https://api.deepgram.com");
    endpoints.deepgramLive = urlSetting("SONAVRA_DEEPGRAM_LIVE_URL", "wss://api.deepgram.com");
    endpoints.elevenLabsLive = urlSetting("SONAVRA_ELEVENLABS_LIVE_URL", "wss://api.elevenlabs.io");
    endpoints.legacyInference = urlSetting("SONAVRA_INFERENCE_URL", "https://inference.sonavra.com");
    const QString domains = qEnvironmentVariable("SONAVRA_MAKER_DOMAINS");
    endpoints.makerDomains = domains.isEmpty() ? QStringList{QStringLiteral("sonavra.com")}
                                               : domains.split(u',', Qt::SkipEmptyParts);
    for (QString &domain : endpoints.makerDomains)
        domain = domain.trimmed().toLower();
    endpoints.builtInRegions = {
        {QStringLiteral("use1"), QStringLiteral("https://use1.inference.sonavra.com")},
        {QStringLiteral("usw"), QStringLiteral("https://usw.inference.sonavra.com")},
        {QStringLiteral("eu"), QStringLiteral("https://eu.inference.sonavra.com")},
        {QStringLiteral("jp"), QStringLiteral("https://jp.inference.sonavra.com")},
    };
    endpoints.signingKey = qgetenv("SONAVRA_API_SIGNING_KEY");
    return endpoints;
}

CloudEndpoints CloudEndpoints::current()
{
    QMutexLocker locker(&lock());
    // fromDeployment() runs with the mutex held, so it must not call current() or setCurrent():
    // QMutex is not recursive.
    if (!override())
        override() = fromDeployment();
    return *override();
}

void CloudEndpoints::setCurrent(const CloudEndpoints &endpoints)
{
    QMutexLocker locker(&lock());
    override() = endpoints;
}

bool isLoopback(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

bool isAllowedTransport(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        return true;
    return (scheme == QLatin1String("http") || scheme == QLatin1String("ws")) && isLoopback(url.host());
}

QUrl endpointURL(const QUrl &base, const QString &path)
{
    if (!isAllowedTransport(base))
        return {};
    QUrl url = base;
    QString basePath = url.path();
    // The path brings its own leading slash, so "/api/" plus "/v1/listen" gives "/api/v1/listen"
    // without a double slash.
    while (basePath.endsWith(u'/'))
        basePath.chop(1);
    url.setPath(basePath + path);
    return url.isValid() ? url : QUrl();
}

} // namespace sonavra
