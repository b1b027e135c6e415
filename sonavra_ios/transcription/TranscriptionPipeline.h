#pragma once

#include "foundation/Cancellation.h"
#include "language-models/LLMStreaming.h"
#include "recording/audio/AudioFileReader.h"
#include "foundation/async/Clock.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionFormatting.h"
#include "transcription/TranscriptionRequest.h"
#include "transcription/Transcribing.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace sonavra {

// The header of the language model's system message: reformatting for the built-in kinds...
extern const QString reformatSystemPrompt;
// ...and following the user's own instructions for custom modes.
extern const QString instructionSystemPrompt;
// Where a voice model that applies the language model itself puts the transcript.
extern const QString transcriptPlaceholder;

// Turns one finished take (or a stored recording being re-processed) into its recording:
// voice transcript, formatting, replacements, the mode's language model, metadata.
class TranscriptionPipeline
{
public:
    struct Components
    {
        std::shared_ptr<AudioFileReading> audioFileReader;
        std::shared_ptr<BatchTranscribing> batchTranscriber;
        std::shared_ptr<TranscriptionFormatting> formatter; // optional
        std::shared_ptr<LLMStreaming> llmStreamer;
        Clock *clock = &Clock::system(); // times the stages and dates the recording
    };

    // Receives the language model's whole text so far, on the GUI thread.
    using TextCallback = std::function<void(const QString &)>;

    explicit TranscriptionPipeline(Components components);

    // Throws CancelledError, RecordingError::noVoiceDetected for an empty recording, and for a
    // re-processed recording the voice step's error or transcriptionFailed for an empty text.
    QCoro::Task<TranscriptionResult> run(TranscriptionRequest request, std::optional<Transcript> realtimeTranscript,
                                         TextCallback onText = {}, CancelToken cancel = {});

    struct VoiceResult
    {
        Transcript transcript;
        qint64 time = 0; // ms
    };
    QCoro::Task<VoiceResult> voiceResult(const TranscriptionRequest &request,
                                         std::optional<Transcript> realtimeTranscript, CancelToken cancel);
    QCoro::Task<Transcript> batchTranscript(const TranscriptionRequest &request, CancelToken cancel);
    // A take longer than one transcription window, read and transcribed a window at a time.
    QCoro::Task<Transcript> longTakeTranscript(const TranscriptionRequest &request, std::shared_ptr<AudioFile> take,
                                               CancelToken cancel);
    static Transcript failedTranscript(const TranscriptionError &error);

    struct LLMOutcome
    {
        std::optional<QString> text;
        std::optional<RecordingError> error;
    };
    QCoro::Task<LLMOutcome> streamLLM(QString text, Model model, const TranscriptionRequest &request,
                                      TextCallback onText, CancelToken cancel);

    static TranscriptionConfig makeConfig(const TranscriptionRequest &request);
    static std::optional<QString> bundledPrompt(const TranscriptionRequest &request);
    RecordingMetadata baseMetadata(const TranscriptionRequest &request, qint64 duration) const;

    // Literal, case-sensitive replacements in list order; an empty original is skipped.
    static QString applyReplacements(QString text, const QList<Replacement> &replacements);

private:
    Components m_components;
};

} // namespace sonavra
