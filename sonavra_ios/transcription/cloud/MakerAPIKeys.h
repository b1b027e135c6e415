#pragma once

#include "foundation/Cancellation.h"
#include "foundation/Error.h"
#include "foundation/async/Clock.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <coroutine>
#include <deque>
#include <functional>
#include <optional>

namespace sonavra {

// Why the maker API gave no access key.
class APIKeyRequestError : public Error
{
public:
    enum class Kind { invalidResponse, rateLimited };
    using enum Kind;

    APIKeyRequestError(Kind kind) : m_kind(kind) {}
    Kind kind() const { return m_kind; }

    QString domain() const override { return QStringLiteral("APIKeyRequestError"); }
    qint64 code() const override { return qint64(m_kind); }
    QString localizedDescription() const override;

private:
    Kind m_kind;
};

namespace MakerAPIKeys {

using Headers = QList<QPair<QByteArray, QByteArray>>;

inline constexpr const char *deepgramPath = "/deepgram/v1/key";
inline constexpr const char *elevenLabsPath = "/elevenlabs/v1/key";
inline constexpr const char *n3Path = "/v2/inference/key";
inline constexpr const char *vantorPath = "/v1/inference/key";
inline constexpr int kKeyAttempts = 3;

// A short-lived key of one service. 403 and 429 fail at once with rateLimited; other statuses,
// undecodable answers and transport failures are tried again after 1 s, 2 s, ... up to attempts.
QCoro::Task<QString> requestKey(QString path, int attempts = kKeyAttempts, CancelToken cancel = {},
                                Clock &timing = Clock::system());

// X-ID, X-Platform and (when the deployment provides a signing key) X-Signature.
Headers identificationHeaders();

// The installation's identifier, made once and kept in the standard defaults store.
QString installationIdentifier();

// Hex HMAC-SHA256 of the identifier under the key.
QByteArray signature(const QString &identifier, const QByteArray &key);

} // namespace MakerAPIKeys

// One access key held for eight hours. Calls on one instance run one at a time, so a burst of
// callers shares a single fetch.
class CachedAPIKey
{
public:
    using Fetch = std::function<QCoro::Task<QString>()>;
    static constexpr std::chrono::seconds lifetime{28800};

    explicit CachedAPIKey(Fetch fetch, Clock &timing = Clock::system());

    QCoro::Task<QString> value();

    static CachedAPIKey &n3();
    static CachedAPIKey &vantor();

private:
    struct Turn;
    Fetch m_fetch;
    Clock &m_timing;
    std::optional<QString> m_key;
    std::optional<std::chrono::nanoseconds> m_setAt; // monotonic; none means never
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waiting;
};

} // namespace sonavra
