#pragma once

#include "foundation/records/Organization.h"

#include <QString>
#include <optional>

namespace sonavra {

// The organisation policy stored in the Vault; none when there is none or it cannot be read.
std::optional<OrganizationVaultData> organizationPolicyFromVault();
// The policy's recording retention in seconds; none when it sets no limit or cannot be read.
std::optional<double> organizationRetentionFromVault();
// The Vault item that holds the organisation account's key (a JSON string).
inline constexpr const char *accountKeyVaultAccount = "accountKey";
// The organisation account's key; none when there is none. Throws VaultError when the
// keychain cannot be read.
std::optional<QString> accountKeyFromVault();

} // namespace sonavra
