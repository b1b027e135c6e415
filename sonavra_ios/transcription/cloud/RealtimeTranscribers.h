#pragma once

#include "foundation/async/Clock.h"
#include "transcription/Transcribing.h"
#include "transcription/cloud/RealtimeSocketSession.h"

#include <QStringList>
#include <QUrl>

#include <optional>

namespace sonavra {

// Deepgram's live listen endpoint: binary PCM16 frames, interim and final results.
class DeepgramRealtimeTranscriber : public RealtimeTranscribing
{
public:
    explicit DeepgramRealtimeTranscriber(Clock &timing = Clock::system()) : m_timing(timing) {}

    Channel<RealtimeSegment> transcribe(const Model &model, Channel<Samples> samples,
                                        TranscriptionConfig config) override;

    static QUrl listenURL(const QUrl &base, const Model &model, const TranscriptionConfig &config);
    static RealtimeProtocol protocol(const Model &model, const TranscriptionConfig &config);
    // Throws TranscriptionError::invalidData for a text message that does not decode.
    static std::optional<RealtimeSegment> parse(const WebSocketActor::Message &message);

private:
    Clock &m_timing;
};

// ElevenLabs' realtime speech-to-text: base64 PCM16 in JSON, partial and committed transcripts.
class ElevenLabsRealtimeTranscriber : public RealtimeTranscribing
{
public:
    explicit ElevenLabsRealtimeTranscriber(Clock &timing = Clock::system()) : m_timing(timing) {}

    Channel<RealtimeSegment> transcribe(const Model &model, Channel<Samples> samples,
                                        TranscriptionConfig config) override;

    // The key travels in the URL; log only redactedUrl() of it.
    static QUrl connectionURL(const QUrl &base, const QString &key, const TranscriptionConfig &config);
    static RealtimeProtocol protocol(const TranscriptionConfig &config);
    static QByteArray audioChunk(const QByteArray &pcm, bool commit);
    static std::optional<RealtimeSegment> parse(const WebSocketActor::Message &message);
    // Drops closed "[...]", "(...)" and "*...*" spans, collapses blanks and trims them.

private:
    Clock &m_timing;
};

} // namespace sonavra
