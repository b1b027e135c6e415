#pragma once

#include "transcription/TranscriberRegistry.h"
#include "transcription/Transcribing.h"
#include "transcription/VocabularyCorrecting.h"

#include <functional>
#include <memory>
#include <span>

namespace sonavra {

// The batch dispatcher: picks the back-end of each voice model, cuts long audio into ten-minute
// chunks, and runs the local engines' results through vocabulary correction.
class BatchTranscriber : public BatchTranscribing
{
public:
    struct Dependencies
    {
        const TranscriberRegistry *registry = &TranscriberRegistry::shared();
        std::shared_ptr<VocabularyCorrecting> vocabulary; // none until the vocabulary engine exists
        // Whether a built-in model's files are on disk.
        std::function<bool(const Model &)> isModelDownloaded;
    };

    BatchTranscriber();
    explicit BatchTranscriber(Dependencies dependencies);

    // The back-end of the model's kind. Throws TranscriptionError::unsupportedProvider for a
    // cloud model no cloud back-end speaks for, unsupportedModel when the kind has none here.
    std::shared_ptr<BatchTranscribing> makeTranscriber(const Model &model) const;

    QCoro::Task<void> prewarm(const Model &model, CancelToken cancel = {}) override;
    QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

private:
    QCoro::Task<Transcript> transcribeChunk(const Model &model, Samples samples, const TranscriptionConfig &config,
                                            CancelToken cancel);

    Dependencies m_deps;
};

// True when the model's local file or folder exists.
bool modelFilesExist(const Model &model);

} // namespace sonavra
