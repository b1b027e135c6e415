/*
 * Runs speech-to-text for a whole recording with the engine that fits the model. transcribe()
 * passes a short take on as one piece or cuts a long one into chunks, and joins the transcripts;
 * each piece goes through transcribeChunk(), which gets its engine from makeTranscriber() and, for
 * some local engines, corrects the text with the vocabulary engine. prewarm() and
 * prepareForTranscription() let the same engines get ready beforehand. The coroutines hold the
 * model by reference, so the caller must keep it alive until the task has finished.
 */
#include "transcription/BatchTranscriber.h"

#include "foundation/Cancellation.h"
#include "recording/audio/ChunkedTranscription.h"
#include "transcription/TranscriptionError.h"

#include <QFileInfo>

#include <algorithm>

namespace sonavra {

bool modelFilesExist(const Model &model)
{
    // A model without a local location counts as not downloaded. Only existence is checked, not
    // content.
    const std::optional<QString> location = model.localURL();
    return location && QFileInfo::exists(*location);
}

BatchTranscriber::BatchTranscriber() : BatchTranscriber(Dependencies{}) {}

BatchTranscriber::BatchTranscriber(Dependencies dependencies) : m_deps(std::move(dependencies))
{
    // Only missing entries are filled in, so a caller can replace one and keep the other's
    // default. A missing vocabulary engine stays missing, and transcribeChunk then skips
    // correction.
    if (!m_deps.registry)
        m_deps.registry = &TranscriberRegistry::shared();
    if (!m_deps.isModelDownloaded)
        m_deps.isModelDownloaded = modelFilesExist;
}

std::shared_ptr<BatchTranscribing> BatchTranscriber::makeTranscriber(const Model &model) const
{
    const TranscriberKind kind = kindForHost(model);
    // A cloud model of a provider we have no client for would otherwise reach whisper.cpp and
    // fail there with a misleading "model not loaded".
    if (model.engine == EngineType::cloud && kind == TranscriberKind::whisper)
        throw TranscriptionError(TranscriptionError::unsupportedProvider);
    std::shared_ptr<BatchTranscribing> transcriber = m_deps.registry->batch(kind);
    if (!transcriber)
        throw TranscriptionError(TranscriptionError::unsupportedModel);
    return transcriber;
}

namespace {
void throwIfCancelled(const CancelToken &cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
}
} // namespace

QCoro::Task<void> BatchTranscriber::prewarm(const Model &model, CancelToken cancel)
{
    throwIfCancelled(cancel);
    const QList<Model> &catalogue = Model::voiceModels();
    const auto builtIn = std::find_if(catalogue.begin(), catalogue.end(),
                                      [&](const Model &entry) { return entry.id == model.id; });
    // The download check uses the catalogue's own entry, while the engine gets the caller's model.
    // A model outside the catalogue or without files is skipped silently, not reported as an
    // error.
    if (builtIn == catalogue.end() || !m_deps.isModelDownloaded(*builtIn))
        co_return;
    const std::shared_ptr<BatchTranscribing> transcriber = makeTranscriber(model);
    co_await transcriber->prewarm(model, cancel);
    throwIfCancelled(cancel);
}

QCoro::Task<void> BatchTranscriber::prepareForTranscription(const Model &model, bool allowsFullCompute)
{
    std::shared_ptr<BatchTranscribing> transcriber;
    try {
        transcriber = makeTranscriber(model);
    } catch (const TranscriptionError &) {
        co_return; // nothing to prepare; the take itself reports the error
    }
    co_await transcriber->prepareForTranscription(model, allowsFullCompute);
}

QCoro::Task<Transcript> BatchTranscriber::transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                                     CancelToken cancel)
{
    if (samples.size() <= maxChunkSamples) {
        // One chunk: the engine takes the caller's buffer itself; a copy of a long take would be
        // held beside it for the whole decode.
        QCoro::Task<Transcript> whole = transcribeChunk(model, std::move(samples), config, cancel);
        // Appending to an empty transcript puts a single piece through the same joining step as
        // the chunks.
        Transcript combined;
        combined.append(co_await whole);
        co_return combined;
    }
    // The span only points into samples, which lives in this coroutine's frame until the last
    // chunk is done; each chunk is copied out for its engine.
    const std::span<const float> all(samples);
    const auto transcribeOne = [&](std::span<const float> chunk) {
        return transcribeChunk(model, Samples(chunk.begin(), chunk.end()), config, cancel);
    };
    const QList<Transcript> chunks = co_await transcribeInChunks<Transcript>(all, config.sampleRate, transcribeOne);

    Transcript combined;
    for (const Transcript &chunk : chunks)
        combined.append(chunk);
    co_return combined;
}

QCoro::Task<Transcript> BatchTranscriber::transcribeChunk(const Model &model, Samples samples,
                                                          const TranscriptionConfig &config, CancelToken cancel)
{
    throwIfCancelled(cancel);
    std::shared_ptr<BatchTranscribing> transcriber = makeTranscriber(model);
    const TranscriberKind kind = kindForHost(model);
    const bool localWithVocabulary = model.engine != EngineType::cloud
                                     && (kind == TranscriberKind::sdk || kind == TranscriberKind::cohere);
    // On this path the samples are moved, as nothing here needs them afterwards.
    if (!localWithVocabulary || !m_deps.vocabulary)
        co_return co_await transcriber->transcribe(model, std::move(samples), config, cancel);

    // The vocabulary engine decodes the audio beside the transcription; it is always awaited.
    QCoro::Task<std::shared_ptr<VocabularyCorrecting::DecodedAudio>> decoding = m_deps.vocabulary->decodeAudio(samples,
                                                                                                               config);
    Transcript transcript;
    // C++ allows no co_await inside a catch handler, so the error is stored, the decoding awaited,
    // and the error thrown again after it.
    std::exception_ptr failure;
    try {
        // No move here: correctAgainstAudio may still need the samples.
        transcript = co_await transcriber->transcribe(model, samples, config, cancel);
    } catch (...) {
        failure = std::current_exception();
    }
    std::shared_ptr<VocabularyCorrecting::DecodedAudio> decoded = co_await std::move(decoding);
    if (failure)
        std::rethrow_exception(failure);
    throwIfCancelled(cancel);
    // Up to three attempts, each made only if there is no result yet: against the decoded audio,
    // against the raw samples, then on the text alone, which needs a non-empty vocabulary.
    std::optional<VocabularyCorrecting::Corrected> corrected;
    if (decoded)
        corrected = co_await m_deps.vocabulary->correctAgainstDecoded(decoded, transcript.text, transcript.segments,
                                                                      config);
    if (!corrected)
        corrected = co_await m_deps.vocabulary->correctAgainstAudio(transcript.text, transcript.segments,
                                                                    std::move(samples), config.vocabulary);
    if (!corrected && !config.vocabulary.isEmpty())
        corrected = co_await m_deps.vocabulary->applyVocabulary(transcript.text, transcript.segments,
                                                                config.vocabulary);
    Transcript rebuilt;
    // With no correction the engine's own text and segments stand; the language comes from the
    // engine in both cases.
    rebuilt.text = corrected ? corrected->text : transcript.text;
    rebuilt.segments = corrected ? corrected->segments : transcript.segments;
    rebuilt.language = transcript.language;
    co_return rebuilt;
}

} // namespace sonavra
