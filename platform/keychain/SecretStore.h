#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace sonavra::keychain {

// Keychain-style status codes, so that callers see the same numbers on every platform.
namespace status {
inline constexpr qint32 success = 0;
inline constexpr qint32 itemNotFound = -25300;          // no item for the account
inline constexpr qint32 interactionNotAllowed = -25308; // the keyring is locked; we never prompt
inline constexpr qint32 notAvailable = -25291;          // no Secret Service on the session bus
inline constexpr qint32 noAnswer = -25318;              // a Secret Service is there but did not answer in time
inline constexpr qint32 noSuchKeychain = -25294;        // the service has no default keyring
inline constexpr qint32 authFailed = -25293;            // the service refused us
inline constexpr qint32 userCanceled = -128;            // the call was cancelled
inline constexpr qint32 decode = -26275;                // the service answered something unreadable
inline constexpr qint32 internalComponent = -2070;      // any other failure of the service
} // namespace status

struct Outcome
{
    qint32 status = status::success;
    QString message; // why, for logs; empty on success
    bool ok() const { return status == status::success; }
};

// For the program's quit: every read of the keyring still waiting ends at once with
// userCanceled, and so does every later one; saves and removals get `writesGrace` to finish
// first. A keyring that does not answer then never holds the quit for long.
void abandonCallsAtQuit(std::chrono::milliseconds writesGrace);

// The longest one call of SecretStore waits for the keyring, whatever number of messages it
// takes: the bus's own time-out for a single message, so a keyring that does not answer costs a
// caller one time-out and never a sum of them.
inline constexpr std::chrono::seconds callBound{25};

// Generic-password items in the default collection of the Secret Service, identified by the
// attributes service and account. Every call asks whoever owns the service's name on the bus at
// that moment, so a keyring daemon replaced while the program runs is the one used next. A locked or missing keyring is an error, never a reason to
// fall back to anything else, and no call ever asks the user to unlock.
class SecretStore
{
public:
    explicit SecretStore(QString service);

    const QString &service() const { return m_service; }

    // The item's secret; std::nullopt with status itemNotFound when there is none.
    std::optional<QByteArray> find(const QString &account, Outcome *outcome) const;
    // Creates the item or replaces the secret of the existing one in place.
    Outcome store(const QString &account, const QByteArray &secret, const QString &label) const;
    // itemNotFound when there was nothing to remove.
    Outcome remove(const QString &account) const;
    // Every item of the service, whatever its account; itemNotFound when there was none.
    Outcome removeAll() const;

private:
    QString m_service;
};

} // namespace sonavra::keychain
