/*
 * Connects the cloud transcribers to the registry by kind: four kinds get a batch maker, and
 * Deepgram and ElevenLabs get a realtime one as well, each maker building a new object whenever it
 * is called.
 */
#include "transcription/cloud/CloudTranscribers.h"

#include "language-models/LLMStreamer.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/cloud/DeepgramBatchTranscriber.h"
#include "transcription/cloud/ElevenLabsBatchTranscriber.h"
#include "transcription/cloud/MakerAPIKeys.h"
#include "transcription/cloud/N3BatchTranscriber.h"
#include "transcription/cloud/RealtimeTranscribers.h"
#include "transcription/cloud/VantorLegacyBatchTranscriber.h"

#include <memory>

namespace sonavra {

void registerCloudTranscribers(TranscriberRegistry &registry)
{
    registry.setBatch(TranscriberKind::deepgram, [] { return std::make_shared<DeepgramBatchTranscriber>(); });
    registry.setBatch(TranscriberKind::elevenLabs, [] { return std::make_shared<ElevenLabsBatchTranscriber>(); });
    registry.setBatch(TranscriberKind::n3, [] { return std::make_shared<N3BatchTranscriber>(); });
    registry.setBatch(TranscriberKind::vantorLegacy, [] { return std::make_shared<VantorLegacyBatchTranscriber>(); });
    registry.setRealtime(TranscriberKind::deepgram, [] { return std::make_shared<DeepgramRealtimeTranscriber>(); });
    registry.setRealtime(TranscriberKind::elevenLabs, [] { return std::make_shared<ElevenLabsRealtimeTranscriber>(); });
    // Passes a function, not a list of headers, so that the identifier and signature are worked
    // out when it is called, with the endpoints current at that time.
    LLMStreamer::setIdentificationHeaderSource([] { return MakerAPIKeys::identificationHeaders(); });
}

} // namespace sonavra
