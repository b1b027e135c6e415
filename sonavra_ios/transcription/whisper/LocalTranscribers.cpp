/*
 * Gives the registry factories rather than objects: each call of one makes a new transcriber,
 * which uses its kind's process-wide shared engine; only the sdk kind gets a realtime back-end
 * here.
 */
#include "transcription/whisper/LocalTranscribers.h"

#include "transcription/TranscriberRegistry.h"
#include "transcription/sdk/SdkTranscribers.h"
#include "transcription/whisper/WhisperBatchTranscriber.h"

namespace sonavra {

void registerLocalTranscribers(TranscriberRegistry &registry)
{
    registry.setBatch(TranscriberKind::whisper, [] { return std::make_shared<WhisperBatchTranscriber>(); });
    registry.setBatch(TranscriberKind::sdk, [] { return std::make_shared<SdkBatchTranscriber>(); });
    registry.setRealtime(TranscriberKind::sdk, [] { return std::make_shared<SdkRealtimeTranscriber>(); });
}

} // namespace sonavra
