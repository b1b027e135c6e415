#include "transcription/whisper/LocalTranscribers.h"

#include "transcription/TranscriberRegistry.h"
#include "transcription/whisper/WhisperBatchTranscriber.h"

namespace sonavra {

void registerLocalTranscribers(TranscriberRegistry &registry)
{
    registry.setBatch(TranscriberKind::whisper, [] { return std::make_shared<WhisperBatchTranscriber>(); });
}

} // namespace sonavra
