/*
 * Identifies this installation to the maker API and fetches service keys from it. requestKey()
 * posts to a key path with the identification headers and repeats failed attempts with growing
 * waits. CachedAPIKey wraps such a fetch and reuses its key for a limited time. Its callers take
 * turns, so those arriving during a fetch wait for it and, if it succeeded, find its key instead
 * of sending a request of their own.
 */
#include "transcription/cloud/MakerAPIKeys.h"

#include "foundation/Net.h"
#include "transcription/cloud/CloudJson.h"
#include "foundation/UserDefaults.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"
#include "transcription/cloud/CloudEndpoints.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QMutex>
#include <QTimer>
#include <QUuid>

namespace sonavra {

QString APIKeyRequestError::localizedDescription() const
{
    auto tr = [](const char *text) { return QCoreApplication::translate("APIKeyRequestError", text); };
    return m_kind == rateLimited ? tr("Too many requests. Please try again in a moment.")
                                 : tr("Something went wrong. Please try again.");
}

namespace MakerAPIKeys {

QString installationIdentifier()
{
    static QMutex mutex;
    // Covers both the lookup and the write, so two first calls cannot each make an identifier and
    // go on with different ones.
    QMutexLocker locker(&mutex);
    const QString key = QStringLiteral("installationIdentifier");
    QSettings &defaults = UserDefaults::standard();
    const QVariant stored = defaults.value(key);
    if (stored.typeId() == QMetaType::QString && !stored.toString().isEmpty())
        return stored.toString();
    const QString made = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    defaults.setValue(key, made);
    defaults.sync();
    return made;
}

QByteArray signature(const QString &identifier, const QByteArray &key)
{
    return QMessageAuthenticationCode::hash(identifier.toUtf8(), key, QCryptographicHash::Sha256).toHex();
}

Headers identificationHeaders()
{
    const QString identifier = installationIdentifier();
    Headers headers{{"X-ID", identifier.toUtf8()}, {"X-Platform", "ios"}};
    const QByteArray key = CloudEndpoints::current().signingKey;
    if (!key.isEmpty())
        headers.append({"X-Signature", signature(identifier, key)});
    return headers;
}

namespace {

// One attempt: the key, or a thrown APIKeyRequestError / transport error.
QCoro::Task<QString> attempt(Net::Request request)
{
    const Net::DataResult result = co_await sendOnce(request);
    // Both statuses become rateLimited, the kind requestKey() does not repeat; the other bad
    // answers are retried while attempts remain.
    if (result.status == 403 || result.status == 429)
        throw APIKeyRequestError(APIKeyRequestError::rateLimited);
    if (result.status < 200 || result.status > 299)
        throw APIKeyRequestError(APIKeyRequestError::invalidResponse);
    const QJsonDocument document = QJsonDocument::fromJson(result.body);
    // For a body that is not an object, object() is empty, so the key is merely undefined until
    // the check below.
    const QJsonValue key = document.object().value(QLatin1String("key"));
    if (!document.isObject() || !key.isString())
        throw APIKeyRequestError(APIKeyRequestError::invalidResponse);
    co_return key.toString();
}

bool isRateLimited(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const APIKeyRequestError &e) {
        return e.kind() == APIKeyRequestError::rateLimited;
    } catch (...) {
        return false;
    }
}

} // namespace

QCoro::Task<QString> requestKey(QString path, int attempts, CancelToken cancel, Clock &timing)
{
    Net::Request request;
    request.url = endpointURL(CloudEndpoints::current().makerAPI, path);
    if (!request.url.isValid())
        throw APIKeyRequestError(APIKeyRequestError::invalidResponse);
    request.method = "POST";
    request.headers = identificationHeaders();
    request.headers.prepend({"Content-Type", "application/json"});
    request.cancel = cancel;

    for (int n = 1;; ++n) {
        // Kept outside the handler because co_await is not allowed inside a catch block, and the
        // wait below needs it.
        std::exception_ptr failure;
        try {
            auto task = attempt(request);
            co_return co_await std::move(task);
        } catch (...) {
            failure = std::current_exception();
        }
        if (cancel.isCancelled() || isCancellation(failure) || isRateLimited(failure) || n >= attempts)
            std::rethrow_exception(failure);
        // The wait doubles each time: 1 s after the first failure, 2 s after the second, 4 s after
        // the third. None follows the last attempt, whose error has already been rethrown above.
        auto wait = timing.sleep(std::chrono::seconds(1 << (n - 1)), cancel);
        co_await std::move(wait);
    }
}

} // namespace MakerAPIKeys

// Holds the instance's turn for one call; the next waiter is resumed through the event loop.
struct CachedAPIKey::Turn
{
    CachedAPIKey &owner;
    // A free turn is taken without suspending; await_resume() then marks it busy.
    bool await_ready() const noexcept { return !owner.m_busy; }
    void await_suspend(std::coroutine_handle<> handle) { owner.m_waiting.push_back(handle); }
    void await_resume() { owner.m_busy = true; }
};

CachedAPIKey::CachedAPIKey(Fetch fetch, Clock &timing) : m_fetch(std::move(fetch)), m_timing(timing) {}

QCoro::Task<QString> CachedAPIKey::value()
{
    co_await Turn{*this};
    struct Release
    {
        CachedAPIKey &owner;
        // Runs when the fetch fails as well as on success, so the next waiting caller still gets
        // its turn.
        ~Release()
        {
            owner.m_busy = false;
            if (!owner.m_waiting.empty()) {
                const auto next = owner.m_waiting.front();
                owner.m_waiting.pop_front();
                // Staying busy until the timer fires keeps a new caller from slipping in ahead of
                // the one being resumed. The resume needs a running event loop on this thread.
                owner.m_busy = true; // handed straight to the next caller
                QTimer::singleShot(0, [next] { next.resume(); });
            }
        }
    } release{*this};
    // Checked only once the turn is obtained, so a caller that waited sees the key its predecessor
    // just stored.
    if (m_key && m_setAt && m_timing.now() - *m_setAt < lifetime)
        co_return *m_key;
    auto fetch = m_fetch();
    const QString key = co_await std::move(fetch);
    // Stored only after success: a failed fetch leaves the cache as it was, and the next caller
    // tries again. The lifetime counts from the arrival of the key, not from the request.
    m_key = key;
    m_setAt = m_timing.now();
    co_return key;
}

CachedAPIKey &CachedAPIKey::n3()
{
    // One instance serves the whole process, so its fetch takes no caller's cancel token: the key
    // is shared among them.
    static CachedAPIKey instance([] { return MakerAPIKeys::requestKey(QString::fromLatin1(MakerAPIKeys::n3Path)); });
    return instance;
}

CachedAPIKey &CachedAPIKey::vantor()
{
    static CachedAPIKey instance(
        [] { return MakerAPIKeys::requestKey(QString::fromLatin1(MakerAPIKeys::vantorPath)); });
    return instance;
}

} // namespace sonavra
