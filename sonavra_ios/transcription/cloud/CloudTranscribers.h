#pragma once

namespace sonavra {

class TranscriberRegistry;

// Registers the cloud back-ends (Deepgram, ElevenLabs, the maker's N3 and legacy models) and
// hands the maker API's identification headers to the language-model client.
void registerCloudTranscribers(TranscriberRegistry &registry);

} // namespace sonavra
