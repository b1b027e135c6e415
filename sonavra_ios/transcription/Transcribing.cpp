/*
 * Default preparation steps that complete at once, for back-ends that override neither.
 */
#include "transcription/Transcribing.h"

namespace sonavra {

QCoro::Task<void> BatchTranscribing::prewarm(const Model &, CancelToken)
{
    co_return;
}

QCoro::Task<void> BatchTranscribing::prepareForTranscription(const Model &, bool)
{
    co_return;
}

} // namespace sonavra
