#pragma once

#include "models/Model.h"
#include "transcription/Transcribing.h"
#include "transcription/encoder-decoder/CohereTranscriber.h"

#include <QThreadPool>

#include <memory>
#include <optional>

namespace sonavra {

class TranscriberRegistry;

namespace cohere {

// Keeps one encoder-decoder transcriber loaded. A serial actor: every operation on its state
// runs on its own one-thread pool, one at a time.
class CohereEngine
{
public:
    CohereEngine();
    ~CohereEngine();

    static std::shared_ptr<CohereEngine> shared();

    // The transcriber for the model, built when needed; throws TranscriptionError
    // (modelUnavailable) or the transcriber's construction error.
    QCoro::Task<std::shared_ptr<CohereTranscriber>> loadTranscriber(sonavra::Model model);
    // Loads and warms up once; never throws (failures are logged).
    QCoro::Task<void> prepareForTranscription(sonavra::Model model, bool allowsFullCompute);
    // Builds a throw-away transcriber and warms it up so the compiled forms are written;
    // leaves the engine's state alone. Throws CancelledError once cancel fires.
    QCoro::Task<void> prepareCache(sonavra::Model model, CancelToken cancel = {});
    QCoro::Task<void> unload();
    // Runs the transcription on the engine's thread.
    QCoro::Task<CohereTranscription> transcribe(sonavra::Model model, Samples samples, QString language);

    // For tests: whether a warm-up has run on the loaded transcriber, and how many ran.
    bool didWarmUp() const { return m_didWarmUp; }
    int warmUpCount() const { return m_warmUpCount; }
    std::optional<QString> loadedModelID() const { return m_loadedModelID; }

    // Replaces the warm-up (tests use it to make one fail); none restores the real one.
    std::function<void(CohereTranscriber &)> warmUpOverride;

private:
    std::shared_ptr<CohereTranscriber> loadOnQueue(const sonavra::Model &model);
    static void requireLocations(const sonavra::Model &model);

    QThreadPool m_queue;
    QThreadPool m_cacheWork; // cache preparation runs beside the actor
    std::shared_ptr<CohereTranscriber> m_transcriber;
    std::optional<QString> m_loadedModelID;
    bool m_didWarmUp = false;
    int m_warmUpCount = 0;
};

// The batch back-end for cohere models.
class CohereBatchTranscriber : public BatchTranscribing
{
public:
    explicit CohereBatchTranscriber(std::shared_ptr<CohereEngine> engine = CohereEngine::shared())
        : m_engine(std::move(engine))
    {}

    QCoro::Task<void> prewarm(const sonavra::Model &model, CancelToken cancel = {}) override;
    QCoro::Task<void> prepareForTranscription(const sonavra::Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const sonavra::Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

    // The mode's language as this engine takes it: normalised, "auto" when unsupported.
    static QString engineLanguage(const QString &configLanguage);

private:
    std::shared_ptr<CohereEngine> m_engine;
};

} // namespace cohere

// Registers the encoder-decoder back-end for the cohere kind.
void registerEncoderDecoderTranscriber(TranscriberRegistry &registry);

} // namespace sonavra
