/*
 * Keeps JSON values in the system keyring, one item per account, behind a process-wide cache
 * guarded by a mutex. A read tries the cache, then the keyring, and caches what it decodes; a
 * write or removal drops the cached copy before it calls the keyring, and a write caches the value
 * again only once the keyring has accepted it. Keyring failures become VaultError, except in the
 * bulk removals and the device identifier functions, which do not throw them on. The device
 * identifier adds a fallback to the standard defaults and then to a fresh UUID.
 */
#include "foundation/Vault.h"

#include "foundation/AppEnvironment.h"
#include "foundation/UserDefaults.h"
#include "platform/keychain/SecretStore.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QUuid>

namespace sonavra {

namespace {

// The mutex covers only the map and is not held during keyring calls, so a slow keyring does not
// block readers of cached values.
struct Cache
{
    QMutex mutex;
    QHash<QString, QJsonValue> entries;
};

Cache &cache()
{
    static Cache c;
    return c;
}

// An empty result means only that nothing is cached; the keyring may still hold the item.
std::optional<QJsonValue> cached(const QString &account)
{
    QMutexLocker lock(&cache().mutex);
    auto it = cache().entries.constFind(account);
    if (it == cache().entries.cend())
        return std::nullopt;
    return *it;
}

void remember(const QString &account, const QJsonValue &value)
{
    QMutexLocker lock(&cache().mutex);
    cache().entries.insert(account, value);
}

void forget(const QString &account)
{
    QMutexLocker lock(&cache().mutex);
    cache().entries.remove(account);
}

const keychain::SecretStore &store()
{
    // The service name is fixed at the first use, so the test-run state must be settled before any
    // keyring access.
    static const keychain::SecretStore s(Vault::service());
    return s;
}

} // namespace

// These names are the accounts under which items are stored: changing one leaves the existing item
// unreachable under its key.
QString accountName(VaultKey key)
{
    switch (key) {
    case VaultKey::organization:
        return QStringLiteral("organization");
    case VaultKey::deviceIdentifier:
        return QStringLiteral("deviceIdentifier");
    }
    return {};
}

VaultError::VaultError(Kind kind, qint32 status, QString message)
    : m_kind(kind), m_status(status), m_message(std::move(message))
{}

VaultError VaultError::osstatus(qint32 status, QString message)
{
    return VaultError(Kind::osstatus, status,
                      QStringLiteral("Keychain error %1").arg(status)
                          + (message.isEmpty() ? QString() : ": " + message));
}

bool VaultError::keyringDidNotAnswer() const
{
    // The kind is checked first because the status has a meaning only for osstatus errors; the
    // other kinds carry 0.
    return m_kind == Kind::osstatus && m_status == keychain::status::noAnswer;
}

VaultError VaultError::encodingFailed(QString message)
{
    return VaultError(Kind::encodingFailed, 0, std::move(message));
}

VaultError VaultError::decodingFailed(QString message)
{
    return VaultError(Kind::decodingFailed, 0, std::move(message));
}

QString Vault::service()
{
    return AppEnvironment::isRunningTests() ? QString(kTestService) : QString(kService);
}

QByteArray Vault::encode(const QJsonValue &value)
{
    if (value.isUndefined())
        return {};
    // A one-element array gives the JSON text of any value, a bare string literal included.
    QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // Drops the array's brackets: the string abc gives ["abc"], 7 bytes, of which the 5 bytes
    // "abc" remain, quotes included.
    return text.mid(1, text.size() - 2);
}

std::optional<QJsonValue> Vault::decode(const QByteArray &data)
{
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson("[" + data + "]", &error);
    // Exactly one element is required: empty data becomes "[]" and "1,2" becomes a two-element
    // array, and both are refused.
    if (error.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1)
        return std::nullopt;
    return doc.array().at(0);
}

std::optional<QJsonValue> Vault::get(const QString &account)
{
    if (auto value = cached(account))
        return value;
    keychain::Outcome outcome;
    const std::optional<QByteArray> data = store().find(account, &outcome);
    // A keyring without a default collection holds nothing of ours: absent, not a fault.
    if (outcome.status == keychain::status::itemNotFound || outcome.status == keychain::status::noSuchKeychain)
        return std::nullopt;
    if (!outcome.ok())
        throw VaultError::osstatus(outcome.status, outcome.message);
    if (!data)
        return std::nullopt;
    const std::optional<QJsonValue> value = decode(*data);
    if (!value)
        throw VaultError::decodingFailed(QStringLiteral("The keychain item for %1 is not JSON").arg(account));
    // Only a decoded value is cached. An absent item is not, so the next read asks the keyring
    // again and can find one stored since.
    remember(account, *value);
    return value;
}

std::optional<QString> Vault::getString(const QString &account)
{
    if (auto value = cached(account); value && value->isString())
        return value->toString();
    // A cached value that is not a string is dropped, so the keyring's current content decides
    // before this counts as a decoding failure.
    forget(account);
    const std::optional<QJsonValue> value = get(account);
    if (!value)
        return std::nullopt;
    if (!value->isString())
        throw VaultError::decodingFailed(QStringLiteral("The keychain item for %1 is not a string").arg(account));
    return value->toString();
}

void Vault::set(const QString &account, const QJsonValue &value)
{
    // Encoding comes first, so a value that cannot be encoded leaves both the cache and the stored
    // item as they were.
    const QByteArray data = encode(value);
    if (data.isEmpty())
        throw VaultError::encodingFailed(QStringLiteral("The value for %1 cannot be encoded").arg(account));
    // Until the keyring has answered, what it holds is unknown: a failed store must leave no
    // copy that later reads would take for a saved value.
    forget(account);
    const keychain::Outcome outcome = store().store(account, data, QStringLiteral("Sonavra: ") + account);
    if (!outcome.ok())
        throw VaultError::osstatus(outcome.status, outcome.message);
    remember(account, value);
}

void Vault::remove(const QString &account)
{
    // Forgotten before the keyring call, so that after a failed removal reads report what the
    // keyring holds, not a leftover copy.
    forget(account);
    const keychain::Outcome outcome = store().remove(account);
    // A keyring without a default collection holds nothing to remove either.
    if (!outcome.ok() && outcome.status != keychain::status::itemNotFound
        && outcome.status != keychain::status::noSuchKeychain)
        throw VaultError::osstatus(outcome.status, outcome.message);
}

void Vault::removeAll()
{
    // The list is written out by hand: a new VaultKey must be added here to be removed too.
    for (VaultKey key : {VaultKey::organization, VaultKey::deviceIdentifier}) {
        forget(accountName(key));
        store().remove(accountName(key));
    }
}

bool Vault::removeEveryItem()
{
    dropCache();
    const keychain::Outcome outcome = store().removeAll();
    // An empty service counts as success. Unlike in remove(), noSuchKeychain gives false here.
    return outcome.ok() || outcome.status == keychain::status::itemNotFound;
}

QString Vault::deviceIdentifier()
{
    try {
        if (auto value = getString(accountName(VaultKey::deviceIdentifier)))
            return *value;
    } catch (const VaultError &) {
        // Unreadable counts as absent; a new identifier is made below.
    }
    // Reached when the keyring gave no usable string. A non-empty string in the defaults is
    // adopted unchanged; otherwise a UUID is made, upper-cased because Qt writes it in lower case.
    QString identifier;
    const QVariant adopted = UserDefaults::standard().value(kInstallationIdentifierKey);
    if (adopted.typeId() == QMetaType::QString && !adopted.toString().isEmpty())
        identifier = adopted.toString();
    else
        identifier = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    try {
        set(VaultKey::deviceIdentifier, identifier);
    } catch (const VaultError &) {
        // The one value kept unsaved, on purpose: the identifier stays the same for this
        // process, and the next process tries to store it again.
        remember(accountName(VaultKey::deviceIdentifier), identifier);
    }
    return identifier;
}

std::optional<QString> Vault::knownDeviceIdentifier()
{
    if (const auto value = cached(accountName(VaultKey::deviceIdentifier)); value && value->isString())
        return value->toString();
    return std::nullopt;
}

void Vault::resetDeviceIdentifier()
{
    // The defaults key has to go as well, or the next deviceIdentifier() would adopt the old value
    // again. The keyring's outcome is not checked.
    forget(accountName(VaultKey::deviceIdentifier));
    store().remove(accountName(VaultKey::deviceIdentifier));
    UserDefaults::standard().remove(kInstallationIdentifierKey);
    UserDefaults::standard().sync();
}

void Vault::abandonPendingCallsAtQuit()
{
    keychain::abandonCallsAtQuit(std::chrono::seconds(3));
}

void Vault::dropCache()
{
    QMutexLocker lock(&cache().mutex);
    cache().entries.clear();
}

} // namespace sonavra
