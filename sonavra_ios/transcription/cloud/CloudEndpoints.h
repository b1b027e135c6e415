#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace sonavra {

// One regional host of the maker's N3 inference service.
struct N3Region
{
    QString id;   // "use1"
    QString host; // base URL without a trailing "/"

    bool operator==(const N3Region &) const = default;
};

// Where the cloud transcribers send their requests, and the deployment's secrets. Everything
// comes from the deployment (environment variables), never from the program text for secrets.
struct CloudEndpoints
{
    QUrl makerAPI;        // the maker API base URL
    QUrl deepgramAPI;     // Deepgram's REST host
    QUrl deepgramLive;    // Deepgram's live-listen WebSocket host
    QUrl elevenLabsLive;  // ElevenLabs' realtime WebSocket host
    QUrl legacyInference; // the maker's legacy inference host
    // Region hosts the maker's region list may name: a host must equal one of these or end in
    // "." plus one of them. Keeps an unauthenticated list from steering audio and keys elsewhere.
    QStringList makerDomains;
    QList<N3Region> builtInRegions; // used when no valid region list is stored
    QByteArray signingKey;          // the X-Signature key; empty leaves the header out

    // SONAVRA_API_BASE_URL, SONAVRA_DEEPGRAM_URL, SONAVRA_DEEPGRAM_LIVE_URL,
    // SONAVRA_ELEVENLABS_LIVE_URL, SONAVRA_INFERENCE_URL, SONAVRA_MAKER_DOMAINS (comma separated),
    // SONAVRA_API_SIGNING_KEY; each falls back to the maker's public hosts (no key).
    static CloudEndpoints fromDeployment();

    // The process-wide endpoints (fromDeployment() until replaced).
    static CloudEndpoints current();
    static void setCurrent(const CloudEndpoints &endpoints);
};

// True for https/wss URLs with a host, and for http/ws URLs to this machine only.
bool isAllowedTransport(const QUrl &url);
bool isLoopback(const QString &host);

// The base URL with path appended (the base's own path kept); invalid when it cannot be formed
// or would travel in plain text beyond this machine.
QUrl endpointURL(const QUrl &base, const QString &path);

} // namespace sonavra
