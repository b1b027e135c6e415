/*
 * Carries one take from audio to a finished recording. run() takes the realtime transcript or has
 * batchTranscript() make one, then formats it, applies the replacements, passes the text to the
 * language model and fills in the metadata, one step after the other. Soft failures travel as a
 * RecordingError inside the transcript or the LLMOutcome and end up in the result, while
 * cancellation and audio without samples are thrown. The request is shared by reference between
 * the steps and stays alive in run()'s coroutine frame.
 */
#include "transcription/TranscriptionPipeline.h"
#include "recording/audio/ChunkedTranscription.h"

#include "foundation/Bundle.h"
#include "foundation/Log.h"
#include "foundation/TextUtilities.h"
#include "foundation/records/Language.h"
#include "language-models/PromptAssembly.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMetaObject>
#include <QObject>
#include <QUuid>

namespace sonavra {

const QString reformatSystemPrompt = QStringLiteral(
    "You are a text reformatting function.\n\nYou will be provided with instructions on how to reformat the "
    "user_message provided.\n\nRespond with only the reformatted user_message and nothing else.");
const QString instructionSystemPrompt = QStringLiteral(
    "The following user message will contain instructions, follow these and do what they say.\n\nUse the context "
    "in the rest of the message to accomplish whatever the instruction says. ");
const QString transcriptPlaceholder = QStringLiteral("{{SV_USER_TRANSCRIPT}}");

namespace {

// Needed after an awaited step because a step can return normally although the token was cancelled
// while it ran.
void throwIfCancelled(const CancelToken &cancel)
{
    if (cancel.isCancelled())
        throw CancelledError();
}

// Serves both streamLLM() and bundledPrompt(), so the language model gets the same header whether
// it is called here or by the voice model.
const QString &systemPromptFor(const Mode &mode)
{
    return mode.type == ModeType::custom ? instructionSystemPrompt : reformatSystemPrompt;
}

// True when the voice model applies the chosen language model itself. makeConfig() then hands it
// the prompt, and run() makes no streaming call of its own.
bool bundlesLanguageModel(const TranscriptionRequest &request)
{
    return request.languageModel && request.voiceModel.bundledLanguageModelIDs.contains(request.languageModel->id);
}

// Network failures that mean "no connection", whatever layer reported them.
bool isNetworkFailure(std::exception_ptr error)
{
    return TranscriptionError::from(error).kind() == TranscriptionError::networkUnavailable;
}

// Runs the callback directly when already on the application's thread and queues it otherwise. A
// queued call can run after the caller has moved on, so callback and text are captured by value.
// Without an application object there is no thread to post to, and the callback runs in place.
void callOnGuiThread(const TranscriptionPipeline::TextCallback &callback, const QString &text)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app) {
        callback(text);
        return;
    }
    QMetaObject::invokeMethod(
        app, [callback, text] { callback(text); }, Qt::AutoConnection);
}

} // namespace

TranscriptionPipeline::TranscriptionPipeline(Components components) : m_components(std::move(components))
{
    // The default in Components covers only a clock that was left out; this covers one passed as
    // null, since the stages use the pointer unchecked.
    if (!m_components.clock)
        m_components.clock = &Clock::system();
}

QCoro::Task<TranscriptionResult> TranscriptionPipeline::run(TranscriptionRequest request,
                                                            std::optional<Transcript> realtimeTranscript,
                                                            TextCallback onText, CancelToken cancel)
{
    const VoiceResult voice = co_await voiceResult(request, std::move(realtimeTranscript), cancel);
    throwIfCancelled(cancel);

    // Without a formatter (the vocabulary engine provides it) the text only loses its outer blanks.
    QString formatted = voice.transcript.text.trimmed();
    if (m_components.formatter) {
        QString raw = voice.transcript.text;
        QString language = request.mode.language;
        formatted = co_await m_components.formatter->format(std::move(raw), std::move(language));
    }
    // Replacements come after formatting, so their patterns must match the formatted text, and
    // before the language model, so that it already sees the replaced words.
    const QString text = applyReplacements(formatted, request.replacements);

    LLMOutcome llm;
    qint64 llmTime = 0;
    if (request.languageModel) {
        if (bundlesLanguageModel(request)) {
            // The voice model has applied the language model already, so the same text is stored
            // as both results and the language model's time stays 0.
            llm.text = text;
        } else {
            const auto start = m_components.clock->now();
            llm = co_await streamLLM(text, *request.languageModel, request, onText, cancel);
            // Only an answer that is kept counts as processing time; a failed or skipped call
            // leaves 0.
            if (llm.text)
                llmTime = elapsedMilliseconds(start, m_components.clock->now());
        }
    }
    throwIfCancelled(cancel);

    // A new take keeps its soft failure beside the recording. Re-processing throws instead, so the
    // caller gets no failed or empty result to store over the existing one.
    if (std::holds_alternative<TranscriptionRequest::Existing>(request.target)) {
        if (voice.transcript.error)
            throw *voice.transcript.error;
        if (text.isEmpty())
            throw RecordingError(RecordingError::transcriptionFailed);
    }

    // The duration matters only for a new recording; a stored one keeps the duration in its
    // metadata.
    RecordingMetadata metadata = baseMetadata(request, voice.transcript.duration);
    metadata.rawResult = voice.transcript.text;
    metadata.rawResultWordCount = wordCount(metadata.rawResult);
    metadata.result = text;
    metadata.llmResult = llm.text;
    // Without an answer from the language model the count falls back to that of the raw
    // transcript, not of the formatted text.
    metadata.llmResultWordCount = llm.text ? wordCount(*llm.text) : metadata.rawResultWordCount;
    metadata.processingTimeVoiceModel = voice.time;
    metadata.processingTimeLanguageModel = llmTime;
    metadata.modeName = request.mode.name;
    metadata.voiceModelName = request.voiceModel.displayName();
    metadata.languageModelName = request.languageModel ? std::optional<QString>(request.languageModel->name)
                                                       : std::nullopt;
    metadata.languageSelected = Language::lookup(request.mode.language).name;
    metadata.segments = voice.transcript.segments.isEmpty()
                            ? std::nullopt
                            : std::optional<QList<RecordingSegment>>(voice.transcript.segments);

    TranscriptionResult result;
    result.recording.folderURL = QUrl::fromLocalFile(QFileInfo(request.audioURL).absolutePath());
    result.recording.metadata = std::move(metadata);
    // The voice step's error wins when both steps failed, as the later step depends on its text.
    result.error = voice.transcript.error ? voice.transcript.error : llm.error;
    co_return result;
}

QCoro::Task<TranscriptionPipeline::VoiceResult> TranscriptionPipeline::voiceResult(
    const TranscriptionRequest &request, std::optional<Transcript> realtimeTranscript, CancelToken cancel)
{
    // A realtime transcript is taken as it stands: the audio file is not opened on this path and
    // the voice time is 0.
    if (realtimeTranscript)
        co_return VoiceResult{std::move(*realtimeTranscript), 0};
    const auto start = m_components.clock->now();
    Transcript transcript = co_await batchTranscript(request, cancel);
    co_return VoiceResult{std::move(transcript), elapsedMilliseconds(start, m_components.clock->now())};
}

QCoro::Task<Transcript> TranscriptionPipeline::batchTranscript(const TranscriptionRequest &request, CancelToken cancel)
{
    std::shared_ptr<AudioFile> take = m_components.audioFileReader->openWorkingFormat(request.audioURL);
    // Only a take that opens in the working format and has more than maxChunkSamples frames goes
    // window by window; one of exactly that length is still read whole, as is a file for which no
    // handle came back.
    if (take && take->frames() > qint64(maxChunkSamples)) {
        QCoro::Task<Transcript> windowed = longTakeTranscript(request, std::move(take), cancel);
        co_return co_await windowed;
    }
    // Lets go of this handle before the reader goes to the same file again.
    take.reset();
    Samples samples;
    try {
        samples = co_await m_components.audioFileReader->read(request.audioURL);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to read audio for transcription: ") + QFileInfo(request.audioURL).fileName(),
                   error);
        // Not a recording without audio: the caller keeps what the take was made from.
        throw;
    }
    if (samples.empty())
        throw RecordingError(RecordingError::noVoiceDetected);
    throwIfCancelled(cancel);

    // Counted now because the samples are moved into the transcriber below, and the duration is
    // needed even if that fails.
    const qint64 sampleCount = qint64(samples.size());
    std::exception_ptr failure;
    Transcript transcript;
    try {
        TranscriptionConfig config = makeConfig(request);
        transcript = co_await m_components.batchTranscriber->transcribe(request.voiceModel, std::move(samples),
                                                                        std::move(config), cancel);
    } catch (...) {
        // Kept for later so that success and failure share the duration worked out below.
        failure = std::current_exception();
    }
    // Milliseconds at 16 samples each, cut to a whole number: 40000 samples / 16000 = 2.5 s, which
    // gives 2500.
    const qint64 duration = qint64(float(sampleCount) / 16000.0f * 1000.0f);
    if (failure) {
        // Either sign is enough: an engine that was stopped may report some other error, and that
        // must not be stored as a failed transcription.
        if (isCancellation(failure) || cancel.isCancelled())
            throw CancelledError();
        // The take is stored with its real length beside the failure.
        Transcript failed = failedTranscript(TranscriptionError::from(failure));
        failed.duration = duration;
        co_return failed;
    }
    transcript.duration = duration;
    co_return transcript;
}

// Makes the transcript that stands in for a failed one. Only transcriptionFailed is logged and
// given a cause: http(500) has none of its own and gets its localized description, while a damaged
// model keeps the detail it came with.
Transcript TranscriptionPipeline::failedTranscript(const TranscriptionError &error)
{
    RecordingError mapped = error.recordingError();
    if (mapped == RecordingError::transcriptionFailed) {
        Log::write(QStringLiteral("Transcription failed"), error);
        if (mapped.cause().isEmpty())
            mapped = RecordingError(RecordingError::transcriptionFailed, error.localizedDescription());
    }
    return Transcript::empty(mapped);
}

QCoro::Task<TranscriptionPipeline::LLMOutcome> TranscriptionPipeline::streamLLM(QString text, Model model,
                                                                                const TranscriptionRequest &request,
                                                                                TextCallback onText, CancelToken cancel)
{
    // No text means nothing to rewrite: the outcome has neither text nor error, so run() records
    // no failure for this step.
    if (text.isEmpty())
        co_return LLMOutcome{};
    const QString userMessage = buildPromptMessage(request.mode, text);
    LLMStream stream = m_components.llmStreamer->stream(model, systemPromptFor(request.mode), userMessage);
    // The cancel callback refers to `stream`, so the guard it is registered with is declared after
    // the stream and is destroyed before it.
    QObject guard;
    cancel.onCancel(&guard, [&stream] { stream.cancel(); });

    QString accumulated;
    std::exception_ptr failure;
    try {
        while (std::optional<QString> piece = co_await stream.next()) {
            accumulated += *piece;
            // Each call gets the whole text so far, not the new piece: "Hel" and "lo" arrive as
            // "Hel" and then "Hello".
            if (onText)
                callOnGuiThread(onText, accumulated);
        }
    } catch (...) {
        failure = std::current_exception();
    }
    // A cancelled stream may simply end, and without this check its cut-off answer would pass for
    // a complete one.
    if (!failure && cancel.isCancelled())
        failure = std::make_exception_ptr(CancelledError());
    // Trimming serves the test only; the answer is returned with its outer blanks.
    if (!failure && !accumulated.trimmed().isEmpty())
        co_return LLMOutcome{accumulated, std::nullopt};
    if (!failure) {
        // An answer without words is no rewrite: it would stand in place of the user's text.
        Log::error(QStringLiteral("LLM streaming gave no text"));
        co_return LLMOutcome{std::nullopt,
                             RecordingError(RecordingError::llmProcessingFailed,
                                            QStringLiteral("the language model gave no text; the text is kept as "
                                                           "transcribed"))};
    }

    if (isCancellation(failure) || cancel.isCancelled()) {
        Log::info(QStringLiteral("LLM streaming cancelled"));
        throw CancelledError();
    }
    // The server's reason goes with the error: the command line says it after the case.
    const QString reason = describeError(failure);
    // Uses the same sorting as the voice step, so a time-out or lost connection gets the same
    // error case in both.
    if (isNetworkFailure(failure)) {
        Log::error(QStringLiteral("LLM streaming network error: ") + reason);
        co_return LLMOutcome{std::nullopt, RecordingError(RecordingError::networkUnavailable, reason)};
    }
    try {
        // Rethrown only to give the log the typed exception; nothing leaves this block.
        std::rethrow_exception(failure);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("LLM streaming error"), error);
    } catch (...) {
        Log::write(QStringLiteral("LLM streaming error"));
    }
    co_return LLMOutcome{std::nullopt, RecordingError(RecordingError::llmProcessingFailed, reason)};
}

TranscriptionConfig TranscriptionPipeline::makeConfig(const TranscriptionRequest &request)
{
    TranscriptionConfig config;
    config.language = request.mode.language;
    config.vocabulary = request.vocabulary;
    config.allowsFullCompute = request.allowsFullCompute;
    config.prompt = bundledPrompt(request);
    // A wish of the mode counts only where the voice model supports it; otherwise the flag stays
    // off without an error. Diarization follows the same rule.
    config.translateToEnglish = request.mode.translateToEnglish && request.voiceModel.translation;
    config.diarize = request.mode.diarize && request.voiceModel.supportsDiarization;
    config.wordTimestamps = false;
    // Must agree with the rate batchTranscript() divides by when it works out the duration.
    config.sampleRate = 16000;
    return config;
}

// The system and user messages joined into one prompt, with the placeholder where streamLLM()
// would have the real transcript, which does not exist yet at this point.
std::optional<QString> TranscriptionPipeline::bundledPrompt(const TranscriptionRequest &request)
{
    if (!bundlesLanguageModel(request))
        return std::nullopt;
    return systemPromptFor(request.mode) + QStringLiteral("\n\n")
           + buildPromptMessage(request.mode, transcriptPlaceholder);
}

// For a stored recording this returns its metadata as it was, so id, folder, date and duration
// survive while run() overwrites the results, times and model names. A new recording gets a fresh
// id and the current wall time.
RecordingMetadata TranscriptionPipeline::baseMetadata(const TranscriptionRequest &request, qint64 duration) const
{
    if (const auto *existing = std::get_if<TranscriptionRequest::Existing>(&request.target))
        return existing->metadata;
    const auto &target = std::get<TranscriptionRequest::NewRecording>(request.target);
    RecordingMetadata metadata;
    metadata.id = QUuid::createUuid();
    // The name of the folder that holds the audio: "/takes/A1/audio.wav" gives "A1".
    metadata.folderName = QFileInfo(QFileInfo(request.audioURL).absolutePath()).fileName();
    metadata.datetime = m_components.clock->wallTime();
    metadata.duration = duration;
    metadata.recordingDevice = target.recordingDevice;
    metadata.prompt = request.mode.promptContent();
    metadata.translationEnabled = request.mode.translateToEnglish;
    metadata.rawResultWordCount = wordCount(QString());
    metadata.llmResultWordCount = wordCount(QString());
    // The information sheet shows it as it is stored: the system that made the take, then its version.
    metadata.appVersion = Bundle::main().displayName() + QLatin1Char(' ') + Bundle::main().appVersion();
    return metadata;
}

// Each replacement works on the outcome of the ones before it, so order matters: "a" to "b"
// followed by "b" to "c" turns "a" into "c".
QString TranscriptionPipeline::applyReplacements(QString text, const QList<Replacement> &replacements)
{
    for (const Replacement &replacement : replacements) {
        // An empty pattern would match between every character and never finish.
        if (replacement.original.isEmpty())
            continue;
        text.replace(replacement.original, replacement.with, Qt::CaseSensitive);
    }
    return text;
}

} // namespace sonavra
