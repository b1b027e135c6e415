/*
 * Prepares a take's samples for upload and decides which failed requests withRetry may repeat.
 */
#include "transcription/CloudUpload.h"

#include "recording/audio/AudioProcessor.h"
#include "recording/audio/OpusOggEncoder.h"

namespace sonavra {

UploadAudio encodeAudio(std::span<const float> samples, const Model &model)
{
    if (!model.supportsOpus)
        return {AudioProcessor::wavData(samples), false};
    // Encoder failures become invalidData, which isRetryable rejects, so withRetry would give up
    // on one at once instead of encoding again.
    try {
        OpusOggEncoder encoder(16000);
        return {encoder.encode(samples), true};
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Opus encode failed"), error);
        throw TranscriptionError(TranscriptionError::invalidData);
    }
}

bool isRetryable(const TranscriptionError &error)
{
    return error.kind() == TranscriptionError::httpStatus && (error.statusCode() == 429 || error.statusCode() >= 500);
}

} // namespace sonavra
