#pragma once

#include "transcription/Transcribing.h"

namespace sonavra {

class WhisperEngine;

// The batch back-end of every whisper.cpp voice model; all calls go to one engine.
class WhisperBatchTranscriber : public BatchTranscribing
{
public:
    explicit WhisperBatchTranscriber(WhisperEngine *engine = nullptr); // none: the shared engine

    QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

private:
    WhisperEngine *m_engine;
};

} // namespace sonavra
