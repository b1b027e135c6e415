#pragma once

#include "foundation/Cancellation.h"
#include "models/Model.h"
#include "foundation/async/Channel.h"
#include "transcription/Transcript.h"

#include <qcoro/qcorotask.h>

#include <vector>

namespace sonavra {

using Samples = std::vector<float>; // mono, at the configuration's sample rate (16 kHz here)

// A back-end that transcribes a finished recording.
class BatchTranscribing
{
public:
    virtual ~BatchTranscribing() = default;

    // Prepares the compiled form of a downloaded model; nothing to do for most back-ends.
    virtual QCoro::Task<void> prewarm(const Model &model, CancelToken cancel = {});
    // Readies the back-end before a take (loads the model, fetches an access key). Never throws.
    virtual QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute);
    // Throws TranscriptionError, transport failures, or CancelledError once cancel fires
    // (which also aborts requests and decodes in flight).
    virtual QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                               CancelToken cancel = {}) = 0;
};

// A back-end that transcribes a live stream of sample buffers. The returned stream ends after
// the last segment once the sample stream has ended, or fails with the engine's error.
class RealtimeTranscribing
{
public:
    virtual ~RealtimeTranscribing() = default;

    // Throws when the stream cannot be set up. The consumer stops the work by calling stop() on
    // the returned stream.
    virtual Channel<RealtimeSegment> transcribe(const Model &model, Channel<Samples> samples,
                                                TranscriptionConfig config) = 0;
};

} // namespace sonavra
