#pragma once

#include "transcription/TranscriberRegistry.h"
#include "transcription/Transcribing.h"

namespace sonavra {

// The realtime dispatcher: Deepgram, ElevenLabs and the speech SDK stream; every other kind
// throws TranscriptionError::unsupportedModel.
class RealtimeTranscriber : public RealtimeTranscribing
{
public:
    explicit RealtimeTranscriber(const TranscriberRegistry *registry = &TranscriberRegistry::shared())
        : m_registry(registry)
    {}

    Channel<RealtimeSegment> transcribe(const Model &model, Channel<Samples> samples,
                                        TranscriptionConfig config) override;

private:
    const TranscriberRegistry *m_registry;
};

} // namespace sonavra
