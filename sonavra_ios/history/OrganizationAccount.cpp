/*
 * Reads the organisation's policy, its retention limit and the account key from the Vault. The two
 * policy readers turn an exception into no value, while accountKeyFromVault() lets it through, so
 * its callers must be ready to catch.
 */
#include "history/OrganizationAccount.h"

#include "foundation/Vault.h"

namespace sonavra {

std::optional<OrganizationVaultData> organizationPolicyFromVault()
{
    try {
        const std::optional<QJsonValue> stored = Vault::get(VaultKey::organization);
        if (!stored)
            return std::nullopt;
        return OrganizationVaultData::fromJson(*stored);
    } catch (const std::exception &) {
        return std::nullopt; // an unreadable or undecodable policy counts as none
    }
}

std::optional<double> organizationRetentionFromVault()
{
    if (const auto policy = organizationPolicyFromVault())
        return policy->retentionLimit();
    return std::nullopt;
}

std::optional<QString> accountKeyFromVault()
{
    return Vault::getString(QString::fromLatin1(accountKeyVaultAccount));
}

} // namespace sonavra
