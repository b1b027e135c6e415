#pragma once

namespace sonavra {

class TranscriberRegistry;

// Registers the on-device back-ends: whisper.cpp models and the speech layer's models.
void registerLocalTranscribers(TranscriberRegistry &registry);

} // namespace sonavra
