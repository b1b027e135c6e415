#pragma once
// Bounds for the engine bundle's files, which arrive by download and are never trusted.

#include <cstdint>

namespace sonavocab::limits {

// Largest token id of the phoneme inventory: acoustic models have well under a thousand tokens.
inline constexpr int64_t maxTokenId = 65535;
// Largest file read whole into memory.
inline constexpr int64_t maxFileBytes = 64 * 1024 * 1024;

} // namespace sonavocab::limits
