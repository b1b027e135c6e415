#pragma once

#include "foundation/async/Clock.h"
#include "transcription/Transcribing.h"

#include <QByteArray>
#include <QUrl>

namespace sonavra {

// Deepgram's pre-recorded listen endpoint, with a fresh key from the maker API for every take.
class DeepgramBatchTranscriber : public BatchTranscribing
{
public:
    explicit DeepgramBatchTranscriber(Clock &timing = Clock::system()) : m_timing(timing) {}

    QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

    // "nova-3", "nova-2", "nova-2-medical" for the catalogue's own models, else the model's id.
    static QString modelName(const Model &model);
    // The listen URL on base with the query items in Deepgram's order; invalid when none forms.
    static QUrl listenURL(const QUrl &base, const Model &model, const TranscriptionConfig &config, bool isOgg);
    // Throws TranscriptionError::invalidData for an answer that does not decode.
    static Transcript decode(const QByteArray &body);

private:
    Clock &m_timing;
};

} // namespace sonavra
