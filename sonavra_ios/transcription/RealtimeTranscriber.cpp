/*
 * Passes a live stream on to the registered back-end of the model's kind, after letting through
 * only the kinds that stream.
 */
#include "transcription/RealtimeTranscriber.h"

#include "transcription/TranscriptionError.h"

namespace sonavra {

Channel<RealtimeSegment> RealtimeTranscriber::transcribe(const Model &model, Channel<Samples> samples,
                                                         TranscriptionConfig config)
{
    const TranscriberKind kind = kindForHost(model);
    const bool streams = kind == TranscriberKind::deepgram || kind == TranscriberKind::elevenLabs
                         || kind == TranscriberKind::sdk;
    // A streaming kind that nobody registered also gives null here, so it ends in the same
    // unsupportedModel error.
    std::shared_ptr<RealtimeTranscribing> transcriber = streams ? m_registry->realtime(kind) : nullptr;
    if (!transcriber)
        throw TranscriptionError(TranscriptionError::unsupportedModel);
    return transcriber->transcribe(model, std::move(samples), std::move(config));
}

} // namespace sonavra
