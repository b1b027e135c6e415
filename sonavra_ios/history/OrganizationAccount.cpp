#include "history/OrganizationAccount.h"

namespace sonavra {

std::optional<double> organizationRetentionFromVault()
{
    return std::nullopt;
}

} // namespace sonavra
