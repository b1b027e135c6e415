#include "shell/stores/VaultModeSecrets.h"

#include "shell/stores/ModeManager.h"

#include "foundation/Log.h"
#include "foundation/Vault.h"
#include "foundation/records/Organization.h"
#include "platform/keychain/SecretStore.h"

namespace sonavra {

namespace {

// The desktop's keyring has no collection to keep keys in: the user's to set up, not a fault of
// ours worth a crash report.
bool isMissingCollection(const std::exception &error)
{
    const auto *vault = dynamic_cast<const VaultError *>(&error);
    return vault && vault->kind() == VaultError::Kind::osstatus && vault->status() == keychain::status::noSuchKeychain;
}

} // namespace

QString VaultModeSecrets::account(const QString &modeKey)
{
    return QStringLiteral("modeAPIKey.") + modeKey;
}

std::optional<QString> VaultModeSecrets::read(const QString &modeKey)
{
    try {
        return Vault::getString(account(modeKey));
    } catch (const std::exception &error) {
        if (isMissingCollection(error))
            return std::nullopt; // no collection, no key
        throw;
    }
}

bool VaultModeSecrets::save(const QString &modeKey, const QString &value)
{
    try {
        if (value.isEmpty())
            Vault::remove(account(modeKey));
        else
            Vault::set(account(modeKey), value);
        return true;
    } catch (const std::exception &error) {
        if (isMissingCollection(error)) {
            Log::error(QStringLiteral("The API key of mode %1 was not stored: the keyring has no default "
                                      "collection. Create one (a \"Login\" keyring in the desktop's passwords "
                                      "and keys program) and enter the key again.")
                           .arg(modeKey));
            return false;
        }
        Log::write(QStringLiteral("Failed to store the API key of mode ") + modeKey, error);
        return false;
    }
}

void VaultModeSecrets::remove(const QString &modeKey)
{
    try {
        Vault::remove(account(modeKey));
    } catch (const std::exception &) {
        // Deleting a mode ignores a failed clean-up, as it does for the file.
    }
}

std::shared_ptr<ModeSecrets> ModeManager::keychainSecrets()
{
    return std::make_shared<VaultModeSecrets>();
}

std::optional<bool> storedSpeakerSeparationPolicy()
{
    try {
        const auto stored = Vault::get(VaultKey::organization);
        if (!stored)
            return std::nullopt;
        return OrganizationVaultData::fromJson(*stored).speakerSeparationEnabled;
    } catch (const std::exception &) {
        return std::nullopt; // an unreadable policy counts as none
    }
}

} // namespace sonavra
