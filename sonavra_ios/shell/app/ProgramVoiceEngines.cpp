/*
 * Passes the model manager's requests on to the shared engines and to short-lived BatchTranscriber
 * objects. Unloading awaits one engine after another and then returns freed heap pages to the
 * system. prepare() reports an ordinary failure as false, while prewarmVoiceModel() lets
 * exceptions reach its caller.
 */
#include "shell/app/ProgramVoiceEngines.h"

#include "Sonavocab/SonavocabManager.h"
#include "models/URLError.h"
#include "foundation/Log.h"
#include "transcription/BatchTranscriber.h"
#include "transcription/encoder-decoder/CohereEngine.h"
#include "transcription/sdk/SdkEngine.h"
#include "transcription/whisper/WhisperEngine.h"

#include <malloc.h>

namespace sonavra {

QCoro::Task<void> ProgramVoiceEngines::unloadEngines(std::optional<EngineType> except)
{
    // Cloud has no local engine to spare, so it counts like no exception and everything is
    // unloaded. With ggml, Whisper stays, the other two engines go, and the vocabulary manager is
    // kept as well.
    const bool keepsLocal = except && *except != EngineType::cloud;
    if (!keepsLocal || *except != EngineType::ggml)
        co_await WhisperEngine::shared().unload();
    if (!keepsLocal || *except != EngineType::sdk)
        co_await SdkEngine::shared().unload();
    if (!keepsLocal || *except != EngineType::cohere) {
        // The local shared_ptr keeps the engine alive while this coroutine is suspended in
        // unload().
        const std::shared_ptr<cohere::CohereEngine> encoderDecoder = cohere::CohereEngine::shared();
        co_await encoderDecoder->unload();
    }
    if (!keepsLocal)
        sonavocab::SonavocabManager::shared().unload();
    // The engines' worker threads free into arenas of their own; hand those pages back too.
    ::malloc_trim(0);
}

QCoro::Task<bool> ProgramVoiceEngines::prepare(Model model, bool allowsFullCompute)
{
    try {
        BatchTranscriber transcriber;
        co_await transcriber.prepareForTranscription(model, allowsFullCompute);
        co_return true;
    } catch (const std::exception &error) {
        // Cancellation is passed on, so the caller does not mistake a cancelled warm-up for a
        // failed one.
        if (isCancellation(std::current_exception()))
            throw;
        Log::write(QStringLiteral("Voice model warm-up failed"), error);
        co_return false;
    }
}

QCoro::Task<void> ProgramVoiceEngines::prewarmVoiceModel(Model model)
{
    BatchTranscriber transcriber;
    co_await transcriber.prewarm(model);
}

} // namespace sonavra
