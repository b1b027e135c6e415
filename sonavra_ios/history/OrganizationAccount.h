#pragma once

#include "foundation/records/Organization.h"

#include <QString>
#include <optional>

namespace sonavra {

// The organisation policy stored in the Vault; none when there is none or it cannot be read.
std::optional<OrganizationVaultData> organizationPolicyFromVault();
// The policy's recording retention in seconds; none when it sets no limit or cannot be read.
std::optional<double> organizationRetentionFromVault();
// The account key of the signed-in organisation account; none when there is none.
std::optional<QString> accountKeyFromVault();

} // namespace sonavra
