#pragma once

#include "foundation/async/Clock.h"
#include "transcription/Transcribing.h"

#include <QByteArray>
#include <QStringList>

#include <optional>

namespace sonavra {

class MultipartBody;

// ElevenLabs transcription through the maker API, which holds the service credentials itself.
class ElevenLabsBatchTranscriber : public BatchTranscribing
{
public:
    explicit ElevenLabsBatchTranscriber(Clock &timing = Clock::system()) : m_timing(timing) {}

    QCoro::Task<Transcript> transcribe(const Model &model, Samples samples, TranscriptionConfig config,
                                       CancelToken cancel = {}) override;

    // Up to 100 entries of at most 49 characters and 5 words each, in order.
    static QStringList keyterms(const QStringList &vocabulary);
    static void appendForm(MultipartBody &form, const QByteArray &audio, bool isOgg, const TranscriptionConfig &config);
    // Throws TranscriptionError::invalidData for an answer that does not decode.
    static Transcript decode(const QByteArray &body);
    // "speaker_2" -> 3; none when the rest is not a whole number.
    static std::optional<qint64> speakerNumber(const QString &speakerId);

private:
    Clock &m_timing;
};

} // namespace sonavra
