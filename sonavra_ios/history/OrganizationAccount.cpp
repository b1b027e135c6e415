#include "history/OrganizationAccount.h"

namespace sonavra {

std::optional<OrganizationVaultData> organizationPolicyFromVault()
{
    return std::nullopt;
}

std::optional<double> organizationRetentionFromVault()
{
    if (const auto policy = organizationPolicyFromVault())
        return policy->retentionLimit();
    return std::nullopt;
}

std::optional<QString> accountKeyFromVault()
{
    return std::nullopt;
}

} // namespace sonavra
