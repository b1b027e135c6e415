#pragma once

#include "transcription/Transcribing.h"
#include "transcription/VocabularyCorrecting.h"

#include <memory>

namespace sonavra {

class SdkEngine;

// The batch back-end of the speech layer's models.
class SdkBatchTranscriber : public BatchTranscribing
{
public:
    explicit SdkBatchTranscriber(SdkEngine *engine = nullptr); // none: the shared engine

    QCoro::Task<void> prewarm(const Model &model, CancelToken cancel = {}) override;
    QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

private:
    SdkEngine *m_engine;
};

// Live text from the speech layer's streaming sessions. Its final segments carry everything
// confirmed so far (isCumulative), so consumers replace rather than append.
class SdkRealtimeTranscriber : public RealtimeTranscribing
{
public:
    explicit SdkRealtimeTranscriber(SdkEngine *engine = nullptr,
                                    std::shared_ptr<VocabularyCorrecting> vocabulary = nullptr);

    Channel<RealtimeSegment> transcribe(const Model &model, Channel<Samples> samples,
                                        TranscriptionConfig config) override;

private:
    SdkEngine *m_engine;
    std::shared_ptr<VocabularyCorrecting> m_vocabulary;
};

} // namespace sonavra
