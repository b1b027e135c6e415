/*
 * Keeps one Cohere speech model loaded and runs loading, warm-up, transcription and unloading as
 * jobs on a single-threaded queue. The loaded transcriber, its model ID and the warm-up flag are
 * touched only by jobs on that queue, which is why they need no lock. Cache preparation runs on a
 * second pool with a temporary transcriber and leaves that state alone. CohereBatchTranscriber is
 * a thin layer that maps languages, checks for cancellation and converts results, and the registry
 * gives its instances one shared engine.
 */
#include "transcription/encoder-decoder/CohereEngine.h"

#include "foundation/Log.h"
#include "foundation/records/Language.h"
#include "foundation/Cancellation.h"
#include "models/VoiceModelStorageService.h"
#include "foundation/async/RunOn.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/TranscriptionError.h"

namespace sonavra::cohere {

namespace {

const QString warmUpLanguage = QStringLiteral("en");

void warmUp(CohereTranscriber &transcriber)
{
    transcriber.warmUp(warmUpLanguage, true);
}

} // namespace

CohereEngine::CohereEngine()
{
    // One thread makes the jobs run one after another, and the loaded state relies on that.
    // Raising the count would let a load or unload race with a transcription.
    m_queue.setMaxThreadCount(1);
    // A negative timeout keeps the worker thread alive; by default Qt ends a thread that has been
    // idle for a while.
    m_queue.setExpiryTimeout(-1);
    // A pool of its own, so that a long cache preparation does not hold up transcription.
    m_cacheWork.setMaxThreadCount(1);
}

CohereEngine::~CohereEngine()
{
    // Queued jobs capture this, so they must finish before the members are destroyed.
    m_queue.waitForDone();
    m_cacheWork.waitForDone();
}

std::shared_ptr<CohereEngine> CohereEngine::shared()
{
    // Kept for the process lifetime: its thread pools must not be torn down by static
    // destruction after the application object is gone.
    static const auto *engine = new std::shared_ptr<CohereEngine>(std::make_shared<CohereEngine>());
    return *engine;
}

void CohereEngine::requireLocations(const sonavra::Model &model)
{
    // The two optional locations are checked here because the callers dereference them right
    // afterwards.
    if (!VoiceModelStorageService::isModelDownloaded(model) || !model.localURL() || !model.localFolderURL())
        throw TranscriptionError(TranscriptionError::modelUnavailable);
}

// Must run on m_queue. Asking for the model that is already loaded returns it at once, without
// checking its files again.
std::shared_ptr<CohereTranscriber> CohereEngine::loadOnQueue(const sonavra::Model &model)
{
    if (m_transcriber && m_loadedModelID == model.id)
        return m_transcriber;
    requireLocations(model);
    // The old model is released before the new one is built, so the engine does not hold both in
    // memory. If the constructor throws, the state stays empty and the next call loads again.
    m_transcriber.reset();
    m_loadedModelID.reset();
    m_didWarmUp = false;
    auto transcriber = std::make_shared<CohereTranscriber>(*model.localURL(), *model.localFolderURL(),
                                                           CohereComputePlan::standard());
    m_transcriber = transcriber;
    m_loadedModelID = model.id;
    return transcriber;
}

// The shared pointer keeps the transcriber alive for the caller even if the engine unloads it or
// switches models.
QCoro::Task<std::shared_ptr<CohereTranscriber>> CohereEngine::loadTranscriber(sonavra::Model model)
{
    auto work = [this, model] { return loadOnQueue(model); };
    co_return co_await runOn(&m_queue, std::move(work));
}

QCoro::Task<void> CohereEngine::prepareForTranscription(sonavra::Model model, bool /*allowsFullCompute*/)
{
    auto work = [this, model] {
        try {
            auto transcriber = loadOnQueue(model);
            if (m_didWarmUp)
                return;
            // Counts attempts, so a warm-up that throws is included.
            ++m_warmUpCount;
            if (warmUpOverride)
                warmUpOverride(*transcriber);
            else
                warmUp(*transcriber);
            // Reached only on success, so a failed warm-up is tried again by the next call. Load
            // errors are also just logged here; transcribe loads again and passes them on.
            m_didWarmUp = true;
        } catch (const std::exception &error) {
            Log::write(QStringLiteral("Cohere warm-up failed"), error);
        } catch (...) {
            Log::write(QStringLiteral("Cohere warm-up failed"));
        }
    };
    co_await runOn(&m_queue, std::move(work));
}

QCoro::Task<void> CohereEngine::prepareCache(sonavra::Model model, CancelToken cancel)
{
    // Does not capture this, since it works on a local transcriber that is dropped at the end.
    // Loading and warm-up get no token, so cancellation is noticed only between these steps.
    auto work = [model, cancel] {
        if (cancel.isCancelled())
            throw CancelledError();
        requireLocations(model);
        CohereTranscriber transcriber(*model.localURL(), *model.localFolderURL(), CohereComputePlan::standard());
        if (cancel.isCancelled())
            throw CancelledError();
        warmUp(transcriber);
        if (cancel.isCancelled())
            throw CancelledError();
    };
    co_await runOn(&m_cacheWork, std::move(work));
}

QCoro::Task<void> CohereEngine::unload()
{
    // Runs as a queue job, so a transcription queued earlier finishes with its model still in
    // place.
    auto work = [this] {
        m_transcriber.reset();
        m_loadedModelID.reset();
        m_didWarmUp = false;
    };
    co_await runOn(&m_queue, std::move(work));
}

QCoro::Task<CohereTranscription> CohereEngine::transcribe(sonavra::Model model, Samples samples, QString language)
{
    // Loading and transcribing share one job, so no unload or change of model can come between
    // them.
    auto work = [this, model, samples = std::move(samples), language] {
        auto transcriber = loadOnQueue(model);
        return transcriber->transcribe(samples, language, true, std::nullopt);
    };
    co_return co_await runOn(&m_queue, std::move(work));
}

QString CohereBatchTranscriber::engineLanguage(const QString &configLanguage)
{
    const QString code = Language::normalizedCode(configLanguage);
    // A language that the model does not support falls back to automatic detection instead of
    // failing.
    return CohereTranscriber::supportedLanguages().contains(code) ? code : CohereTranscriber::automaticLanguage;
}

QCoro::Task<void> CohereBatchTranscriber::prewarm(const sonavra::Model &model, CancelToken cancel)
{
    co_await m_engine->prepareCache(model, cancel);
}

QCoro::Task<void> CohereBatchTranscriber::prepareForTranscription(const sonavra::Model &model, bool allowsFullCompute)
{
    co_await m_engine->prepareForTranscription(model, allowsFullCompute);
}

QCoro::Task<Transcript> CohereBatchTranscriber::transcribe(const sonavra::Model &model, Samples samples,
                                                           TranscriptionConfig config, CancelToken cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
    const QString language = engineLanguage(config.language);
    // The engine gets no cancel token, so a running transcription goes on to its end, and the
    // check after it discards the result.
    const CohereTranscription transcription = co_await m_engine->transcribe(model, std::move(samples), language);
    if (cancel.isCancelled())
        throw CancelledError();
    Transcript transcript;
    transcript.text = transcription.text;
    for (const auto &segment : transcription.segments) {
        RecordingSegment s;
        s.text = segment.text;
        s.start = float(segment.startTime);
        s.end = float(segment.endTime);
        transcript.segments.append(s);
    }
    transcript.language = transcription.language;
    transcript.duration = 0;
    co_return transcript;
}

} // namespace sonavra::cohere

namespace sonavra {

void registerEncoderDecoderTranscriber(TranscriberRegistry &registry)
{
    // Each call of the factory makes a new wrapper around the same engine, so a loaded model is
    // reused between them.
    registry.setBatch(TranscriberKind::cohere,
                      [] { return std::make_shared<cohere::CohereBatchTranscriber>(cohere::CohereEngine::shared()); });
}

} // namespace sonavra
