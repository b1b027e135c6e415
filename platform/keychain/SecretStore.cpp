// libsecret (GLib) comes first: Qt's keyword macros clash with member names in GIO headers.
#include <libsecret/secret.h>

#include "platform/keychain/SecretStore.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace sonavra::keychain {

namespace {

// The schema's name is saved with each item and, without the flag that turns this off, compared in
// searches. Changing it or the attribute names would leave items already in the keyring unfound.
// The entry with a null name ends the attribute list.
const SecretSchema *schema()
{
    static const SecretSchema s = {
        "com.Corvane.sonavra-ios.GenericPassword",
        SECRET_SCHEMA_NONE,
        {
            {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {"account", SECRET_SCHEMA_ATTRIBUTE_STRING},
            {nullptr, SecretSchemaAttributeType(0)},
        },
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
    };
    return &s;
}

// These deleters let unique_ptr release GLib and libsecret values on every return path. unique_ptr
// skips them for null, so they need no test of their own.
struct GErrorFree
{
    void operator()(GError *e) const { g_error_free(e); }
};
struct GObjectUnref
{
    void operator()(gpointer o) const { g_object_unref(o); }
};
struct HashUnref
{
    void operator()(GHashTable *t) const { g_hash_table_unref(t); }
};
struct ListFree
{
    // Drops the reference held on each element as well as freeing the list itself.
    void operator()(GList *l) const { g_list_free_full(l, g_object_unref); }
};
struct ValueUnref
{
    void operator()(SecretValue *v) const { secret_value_unref(v); }
};

using ErrorPtr = std::unique_ptr<GError, GErrorFree>;
using ServicePtr = std::unique_ptr<SecretService, GObjectUnref>;
using CollectionPtr = std::unique_ptr<SecretCollection, GObjectUnref>;
using HashPtr = std::unique_ptr<GHashTable, HashUnref>;
using ListPtr = std::unique_ptr<GList, ListFree>;
using ValuePtr = std::unique_ptr<SecretValue, ValueUnref>;

// Every call of ours to the Secret Service passes one of these, so that a quit can end the calls
// still waiting for a keyring that does not answer. They live as long as the process.
GCancellable *readsAtQuit()
{
    // Nothing resets it, so once cancelled it also ends calls that begin later.
    static GCancellable *const c = g_cancellable_new();
    return c;
}
GCancellable *writesAtQuit()
{
    static GCancellable *const c = g_cancellable_new();
    return c;
}

// Runs when a quit cancellable fires and passes the cancel on to the single call given as user
// data.
void cancelOther(GCancellable *, gpointer other)
{
    g_cancellable_cancel(G_CANCELLABLE(other));
}

// One call's cancellable: cancelled with the quit's (reads' or writes') and once the call has
// waited callBound for the keyring in all.
class Call
{
public:
    explicit Call(GCancellable *atQuit) : m_atQuit(atQuit), m_cancellable(g_cancellable_new())
    {
        // If the quit has already come, cancelOther runs at once and the call starts out
        // cancelled.
        m_link = g_cancellable_connect(m_atQuit, G_CALLBACK(cancelOther), m_cancellable, nullptr);
        // The thread is started in the constructor's body, when the mutex, condition and flags it
        // uses are already built.
        m_bound = std::thread([this] {
            std::unique_lock lock(m_mutex);
            // The predicate covers a call that finishes before this thread starts to wait, whose
            // notification would otherwise be missed, and it ignores spurious wake-ups.
            if (!m_done.wait_for(lock, callBound, [this] { return m_finished; })) {
                // Set before the cancel, so that whoever sees the cancelled error finds the flag
                // in place and can tell the time bound from a quit.
                m_ranOut = true;
                g_cancellable_cancel(m_cancellable);
            }
        });
    }
    ~Call()
    {
        {
            // Under the lock the flag cannot change between the thread's check and its going to
            // sleep, which would cost a full callBound in the join below.
            std::lock_guard lock(m_mutex);
            m_finished = true;
        }
        m_done.notify_all();
        // The thread may still be about to cancel m_cancellable, so it has to end before the
        // unref; destroying a thread that was not joined would also terminate the process.
        m_bound.join();
        // This waits for a cancelOther that is running in another thread, so after it no handler
        // can reach the cancellable released next.
        g_cancellable_disconnect(m_atQuit, m_link);
        g_object_unref(m_cancellable);
    }
    // The thread and the quit handler hold pointers into this call, so it must not be copied.
    Call(const Call &) = delete;
    Call &operator=(const Call &) = delete;

    GCancellable *cancellable() const { return m_cancellable; }
    // The failure as the caller sees it: a call cut at its bound is a keyring that did not answer.
    Outcome outcome(const GError *error, const char *doing) const;

private:
    GCancellable *m_atQuit;
    GCancellable *m_cancellable;
    gulong m_link = 0;
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_finished = false;
    std::atomic<bool> m_ranOut = false;
    std::thread m_bound;
};

// Translates a GLib error to a status. The domain is compared first, because each domain numbers
// its codes separately and the same number means different things in them. Codes without a case of
// their own become internalComponent, and the message keeps the library's text after what was
// being done.
Outcome fromError(const GError *error, const char *doing)
{
    const QString message = QString::fromLatin1(doing) + QStringLiteral(": ") + QString::fromUtf8(error->message);
    if (error->domain == SECRET_ERROR) {
        switch (error->code) {
        case SECRET_ERROR_IS_LOCKED:
            return {status::interactionNotAllowed, message};
        case SECRET_ERROR_NO_SUCH_OBJECT:
            return {status::itemNotFound, message};
        case SECRET_ERROR_PROTOCOL:
            return {status::decode, message};
        default:
            return {status::internalComponent, message};
        }
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
        case G_DBUS_ERROR_DISCONNECTED:
            return {status::notAvailable, message};
        case G_DBUS_ERROR_NO_REPLY:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
            return {status::noAnswer, message};
        case G_DBUS_ERROR_ACCESS_DENIED:
        case G_DBUS_ERROR_AUTH_FAILED:
            return {status::authFailed, message};
        default:
            return {status::internalComponent, message};
        }
    }
    if (error->domain == G_IO_ERROR) {
        switch (error->code) {
        // Call::outcome() has already taken out the cancels caused by the time bound, so what
        // arrives here from a Call is a quit.
        case G_IO_ERROR_CANCELLED:
            return {status::userCanceled, message};
        case G_IO_ERROR_NOT_FOUND:
        case G_IO_ERROR_CONNECTION_REFUSED:
        case G_IO_ERROR_CLOSED:
        case G_IO_ERROR_BROKEN_PIPE:
        case G_IO_ERROR_NOT_CONNECTED:
        case G_IO_ERROR_DBUS_ERROR:
            return {status::notAvailable, message};
        case G_IO_ERROR_TIMED_OUT:
            return {status::noAnswer, message};
        case G_IO_ERROR_PERMISSION_DENIED:
            return {status::authFailed, message};
        default:
            return {status::internalComponent, message};
        }
    }
    return {status::internalComponent, message};
}

Outcome Call::outcome(const GError *error, const char *doing) const
{
    // Both tests are needed: the bound can run out just as the call fails for another reason, and
    // then that reason is reported.
    if (m_ranOut && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED))
        return {
            status::noAnswer,
            QString::fromLatin1(doing)
                + QStringLiteral(": Timeout was reached (the keyring gave no answer in %1 s)").arg(callBound.count())};
    return fromError(error, doing);
}

// The default collection, unlocked; otherwise the reason why not. The service is opened afresh
// for the call rather than taken from libsecret's shared one, which keeps the bus name of the
// daemon it first met and would go on asking it after another daemon took its place.
CollectionPtr openCollection(const Call &call, ServicePtr *serviceOut, Outcome *outcome)
{
    GError *raw = nullptr;
    GCancellable *cancellable = call.cancellable();
    ServicePtr service(secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_NONE, cancellable, &raw));
    if (!service) {
        ErrorPtr error(raw);
        *outcome = error ? call.outcome(error.get(), "Secret Service unavailable")
                         : Outcome{status::notAvailable, QStringLiteral("Secret Service unavailable")};
        return nullptr;
    }
    CollectionPtr collection(secret_collection_for_alias_sync(service.get(), SECRET_COLLECTION_DEFAULT,
                                                              SECRET_COLLECTION_NONE, cancellable, &raw));
    // The error decides and not the null result: a default alias that points to no collection also
    // gives null, but without an error, and is reported separately below.
    if (raw) {
        ErrorPtr error(raw);
        *outcome = call.outcome(error.get(), "Secret Service unavailable");
        // An unreachable service shows up here when the connection was made lazily.
        return nullptr;
    }
    if (!collection) {
        *outcome = {status::noSuchKeychain, QStringLiteral("The Secret Service has no default keyring")};
        return nullptr;
    }
    // A locked keyring is reported as such; no unlocking is tried here, so the user is not
    // prompted.
    if (secret_collection_get_locked(collection.get())) {
        *outcome = {status::interactionNotAllowed, QStringLiteral("The default keyring is locked")};
        return nullptr;
    }
    *serviceOut = std::move(service);
    *outcome = {};
    return collection;
}

// A null account leaves the attribute out, so a search matches all accounts of the service. An
// account that is empty but not null is put in and matches only items saved with an empty one.
HashPtr attributesFor(const QString &service, const QString &account)
{
    // The table owns its keys and values and frees them with g_free, hence the copies: the buffers
    // from toUtf8() are gone at the end of each statement.
    HashPtr attributes(g_hash_table_new_full(g_str_hash, g_str_equal, g_free, g_free));
    g_hash_table_insert(attributes.get(), g_strdup("service"), g_strdup(service.toUtf8().constData()));
    if (!account.isNull())
        g_hash_table_insert(attributes.get(), g_strdup("account"), g_strdup(account.toUtf8().constData()));
    return attributes;
}

ListPtr search(const Call &call, SecretCollection *collection, const QString &service, const QString &account,
               bool withSecrets, Outcome *outcome)
{
    GCancellable *cancellable = call.cancellable();
    GError *raw = nullptr;
    const HashPtr attributes = attributesFor(service, account);
    // Without SECRET_SEARCH_ALL the search stops at one match, and removing a whole service would
    // leave items behind.
    const auto flags = SecretSearchFlags(SECRET_SEARCH_ALL | (withSecrets ? SECRET_SEARCH_LOAD_SECRETS : 0));
    ListPtr items(secret_collection_search_sync(collection, schema(), attributes.get(), flags, cancellable, &raw));
    // No match gives a null list without an error, so callers have to check the outcome before
    // they read null as "not found".
    if (raw) {
        ErrorPtr error(raw);
        *outcome = call.outcome(error.get(), "Keyring search failed");
        return nullptr;
    }
    *outcome = {};
    return items;
}

} // namespace

// Returns at once: reads are cancelled here, writes after writesGrace from a detached thread. If
// the process ends sooner, that thread ends with it.
void abandonCallsAtQuit(std::chrono::milliseconds writesGrace)
{
    // What is read now has no one left to use it.
    g_cancellable_cancel(readsAtQuit());
    // A secret being saved gets a moment to reach a keyring that answers; the waiting thread
    // touches nothing but the cancellable, which outlives the process's own objects.
    std::thread([writesGrace] {
        std::this_thread::sleep_for(writesGrace);
        g_cancellable_cancel(writesAtQuit());
    }).detach();
}

SecretStore::SecretStore(QString service) : m_service(std::move(service)) {}

// Gives the secret of the first match, or none with the reason in outcome. The caller may pass
// null for outcome; a local one then takes its place, because the steps below read it to decide
// whether to go on.
std::optional<QByteArray> SecretStore::find(const QString &account, Outcome *outcome) const
{
    Outcome local;
    Outcome &result = outcome ? *outcome : local;
    const Call call(readsAtQuit());
    // Declared before the collection, so that it is released after it.
    ServicePtr service;
    const CollectionPtr collection = openCollection(call, &service, &result);
    if (!collection)
        return std::nullopt;
    // The secret is loaded by the search itself, so secret_item_get_secret() below only hands out
    // what is already there.
    const ListPtr items = search(call, collection.get(), m_service, account, true, &result);
    if (!result.ok())
        return std::nullopt;
    if (!items) {
        result = {status::itemNotFound, {}};
        return std::nullopt;
    }
    auto *item = static_cast<SecretItem *>(items->data);
    // An item can be locked by itself in an unlocked keyring, and its secret is then not loaded;
    // tested first, so that this is not reported as a missing secret.
    if (secret_item_get_locked(item)) {
        result = {status::interactionNotAllowed, QStringLiteral("The keychain item is locked")};
        return std::nullopt;
    }
    const ValuePtr value(secret_item_get_secret(item));
    if (!value) {
        result = {status::decode, QStringLiteral("The keychain item has no secret")};
        return std::nullopt;
    }
    gsize length = 0;
    const gchar *bytes = secret_value_get(value.get(), &length);
    // The bytes belong to value, so they are copied before it is released. The length is passed
    // along because a secret may contain nul bytes.
    return QByteArray(bytes, qsizetype(length));
}

Outcome SecretStore::store(const QString &account, const QByteArray &secret, const QString &label) const
{
    Outcome result;
    // Tied to the writes' cancellable, so a save under way at a quit still has the grace period.
    const Call call(writesAtQuit());
    ServicePtr service;
    const CollectionPtr collection = openCollection(call, &service, &result);
    if (!collection)
        return result;
    const HashPtr attributes = attributesFor(m_service, account);
    const ValuePtr value(secret_value_new(secret.constData(), gssize(secret.size()), "application/octet-stream"));
    GError *raw = nullptr;
    // REPLACE updates the matching item in place: there is never a moment without the secret.
    std::unique_ptr<SecretItem, GObjectUnref> item(
        secret_item_create_sync(collection.get(), schema(), attributes.get(), label.toUtf8().constData(), value.get(),
                                SECRET_ITEM_CREATE_REPLACE, call.cancellable(), &raw));
    if (raw) {
        ErrorPtr error(raw);
        return call.outcome(error.get(), "Storing in the keyring failed");
    }
    return {};
}

Outcome SecretStore::removeAll() const
{
    // QString() is null and not merely empty, which makes the search leave the account out and
    // match the whole service.
    return remove(QString());
}

Outcome SecretStore::remove(const QString &account) const
{
    Outcome result;
    const Call call(writesAtQuit());
    ServicePtr service;
    const CollectionPtr collection = openCollection(call, &service, &result);
    if (!collection)
        return result;
    // Secrets are not loaded, since deleting needs only the items.
    const ListPtr items = search(call, collection.get(), m_service, account, false, &result);
    if (!result.ok())
        return result;
    if (!items)
        return {status::itemNotFound, {}};
    // The first failure ends the loop: items before it are gone, the rest stay, and a repeated
    // call searches afresh and finds those. One Call covers the search and all deletions, so they
    // share a single time bound.
    for (GList *l = items.get(); l; l = l->next) {
        GError *raw = nullptr;
        if (!secret_item_delete_sync(static_cast<SecretItem *>(l->data), call.cancellable(), &raw)) {
            ErrorPtr error(raw);
            return error ? call.outcome(error.get(), "Removing from the keyring failed")
                         : Outcome{status::internalComponent, QStringLiteral("Removing from the keyring failed")};
        }
    }
    return {};
}

} // namespace sonavra::keychain
