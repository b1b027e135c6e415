#pragma once

#include <vector>

namespace sonavra {

// Audio samples in the working format: 32-bit float, 16 kHz, one channel, nominally -1..1.
using Samples = std::vector<float>;

} // namespace sonavra
