/*
 * Checks a voice model's engine and size against the device's memory class; the one-argument form
 * takes that class from AppEnvironment.
 */
#include "shell/app/DeviceFit.h"

#include "foundation/AppEnvironment.h"

namespace sonavra {

bool canRunOnDevice(const Model &model, bool hasLargeMemory)
{
    if (model.engine == EngineType::cohere)
        return hasLargeMemory;
    // The limit is exclusive: without large memory, 1535 MB passes and 1536 MB does not.
    return hasLargeMemory || model.sizeMB() < kSmallDeviceModelLimit;
}

bool canRunOnDevice(const Model &model)
{
    return canRunOnDevice(model, AppEnvironment::hasLargeMemory());
}

} // namespace sonavra
