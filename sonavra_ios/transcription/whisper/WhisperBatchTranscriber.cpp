/*
 * Adapts the batch interface to WhisperEngine, awaiting it for both calls and copying the text and
 * segments into a Transcript. Failures part ways: a warm-up's standard exceptions are logged and
 * swallowed, while a transcription's errors, cancellation included, reach the caller.
 */
#include "transcription/whisper/WhisperBatchTranscriber.h"

#include "foundation/Log.h"
#include "transcription/whisper/WhisperEngine.h"

namespace sonavra {

WhisperBatchTranscriber::WhisperBatchTranscriber(WhisperEngine *engine)
    : m_engine(engine ? engine : &WhisperEngine::shared())
{}

QCoro::Task<void> WhisperBatchTranscriber::prepareForTranscription(const Model &model, bool allowsFullCompute)
{
    try {
        co_await m_engine->warmUp(model, allowsFullCompute);
    } catch (const std::exception &error) {
        // The take goes on; the transcription reports the model problem if it persists.
        Log::info(QStringLiteral("Whisper warm-up failed: ") + QString::fromUtf8(error.what()));
    }
}

QCoro::Task<Transcript> WhisperBatchTranscriber::transcribe(const Model &model, Samples samples,
                                                            TranscriptionConfig config, CancelToken cancel)
{
    // The engine loads the model itself if it does not hold it, so no earlier
    // prepareForTranscription is needed.
    WhisperEngine::Result result = co_await m_engine->transcribe(model, std::move(samples), std::move(config), cancel);
    Transcript transcript;
    transcript.text = result.text;
    transcript.segments = result.segments;
    co_return transcript;
}

} // namespace sonavra
