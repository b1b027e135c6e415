/*
 * Holds the process-wide registry, built on the first call to shared().
 */
#include "transcription/TranscriberRegistry.h"

namespace sonavra {

TranscriberRegistry &TranscriberRegistry::shared()
{
    static TranscriberRegistry registry;
    return registry;
}

} // namespace sonavra
