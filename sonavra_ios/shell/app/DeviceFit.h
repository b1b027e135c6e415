#pragma once

#include "models/Model.h"

namespace sonavra {

// Whether the device has the memory to run the voice model: encoder-decoder models need a
// large-memory device, others fit when they are smaller than 1536 MB (a size that cannot be
// read counts as 0 MB). On a large-memory device every model fits.
bool canRunOnDevice(const Model &model, bool hasLargeMemory);
bool canRunOnDevice(const Model &model); // this machine

inline constexpr double kSmallDeviceModelLimit = 1536; // MB

} // namespace sonavra
