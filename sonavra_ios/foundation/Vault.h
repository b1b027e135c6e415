#pragma once

#include "foundation/Error.h"

#include <QJsonValue>
#include <QString>

#include <optional>

namespace sonavra {

enum class VaultKey { organization, deviceIdentifier };

QString accountName(VaultKey key); // "organization", "deviceIdentifier"

class VaultError : public Error
{
public:
    enum class Kind { osstatus, encodingFailed, decodingFailed };

    static VaultError osstatus(qint32 status, QString message);
    static VaultError encodingFailed(QString message);
    static VaultError decodingFailed(QString message);

    Kind kind() const { return m_kind; }
    qint32 status() const { return m_status; } // the keychain status for osstatus, else 0
    // A keyring that is there but did not answer in time, as against none or one that refused.
    bool keyringDidNotAnswer() const;

    QString domain() const override { return QStringLiteral("VaultError"); }
    qint64 code() const override { return m_kind == Kind::osstatus ? m_status : qint64(m_kind); }
    QString localizedDescription() const override { return m_message; }

private:
    VaultError(Kind kind, qint32 status, QString message);
    Kind m_kind;
    qint32 m_status;
    QString m_message;
};

// Small secrets (the organization policy, the device identifier, API keys of modes and custom
// models) kept JSON-encoded as items of the Secret Service. Service "com.Corvane.sonavra-ios.vault",
// or "com.Corvane.sonavra-ios.tests.vault" in test runs, so tests never touch the user's items.
// An in-memory cache sits in front; it is only an accelerator. A locked or missing keyring is an
// error (VaultError::osstatus); nothing is ever written anywhere else. Thread-safe.
class Vault
{
public:
    static QString service();

    // The stored value, or nothing. Throws VaultError (osstatus, decodingFailed).
    static std::optional<QJsonValue> get(const QString &account);
    static std::optional<QJsonValue> get(VaultKey key) { return get(accountName(key)); }
    // A string value (stored as a JSON string literal, quotes included); a stored non-string is
    // a decoding failure.
    static std::optional<QString> getString(const QString &account);

    // Stores the value, replacing the item's secret in place. Throws VaultError.
    static void set(const QString &account, const QJsonValue &value);
    static void set(VaultKey key, const QJsonValue &value) { set(accountName(key), value); }

    // Removes the value; nothing to remove is not an error. Throws VaultError.
    static void remove(const QString &account);
    static void remove(VaultKey key) { remove(accountName(key)); }

    // Every key's item and cache entry, failures ignored.
    static void removeAll();
    // Every item of the service, whatever its account (the mode and model API keys too), and
    // the whole cache; false when the keyring could not be reached.
    static bool removeEveryItem();

    // The device identifier (upper-case UUID): from the keychain, else adopted from the standard
    // defaults' "installationIdentifier", else new; stored on first use. Never fails.
    static QString deviceIdentifier();
    // The device identifier if this process has it already; never asks the keyring, so it
    // answers at once on any thread.
    static std::optional<QString> knownDeviceIdentifier();
    // Forgets it (cache, keychain item, defaults key), so the next call makes a new one.
    static void resetDeviceIdentifier();

    // Forgets the in-memory copies (the cache may drop entries at any time anyway).
    static void dropCache();

    // At quit: reads of the keyring still waiting end now and later ones fail at once; a save
    // or removal under way gets a few seconds to reach a keyring that answers.
    static void abandonPendingCallsAtQuit();

    static QByteArray encode(const QJsonValue &value);
    static std::optional<QJsonValue> decode(const QByteArray &data);

    static constexpr const char *kService = "com.Corvane.sonavra-ios.vault";
    static constexpr const char *kTestService = "com.Corvane.sonavra-ios.tests.vault";
    static constexpr const char *kInstallationIdentifierKey = "installationIdentifier";
};

} // namespace sonavra
