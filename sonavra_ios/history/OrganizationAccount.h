#pragma once

#include <optional>

namespace sonavra {

// The organisation policy's recording retention in seconds; none when no policy can be read.
std::optional<double> organizationRetentionFromVault();

} // namespace sonavra
