#pragma once

#include "foundation/async/Clock.h"
#include "transcription/Transcribing.h"

#include <QByteArray>

namespace sonavra {

class CachedAPIKey;

// The maker's older voice model edition: the whole take as base64 WAV in one JSON request.
class VantorLegacyBatchTranscriber : public BatchTranscribing
{
public:
    explicit VantorLegacyBatchTranscriber(Clock &timing = Clock::system());
    VantorLegacyBatchTranscriber(CachedAPIKey &key, Clock &timing) : m_key(key), m_timing(timing) {}

    QCoro::Task<void> prepareForTranscription(const Model &model, bool allowsFullCompute) override;
    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

    // The request body, keys in the service's order.
    static QByteArray requestBody(const QByteArray &wav, const TranscriptionConfig &config);
    // Throws TranscriptionError::unknown for an undecodable answer, invalidData for one without text.
    static QString decode(const QByteArray &body);

private:
    CachedAPIKey &m_key;
    Clock &m_timing;
};

} // namespace sonavra
