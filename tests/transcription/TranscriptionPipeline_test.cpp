/*
 * Runs the transcription pipeline against in-process fakes and checks what ends up in the
 * recording's metadata. A test adjusts the rig's fakes, builds a request, awaits the run, and then
 * reads both the returned result and what the fakes recorded along the way. Outcomes come in three
 * kinds: a plain result, a result that carries an error beside the text obtained so far, and an
 * exception with no result at all. One test swaps the fake language model for the real streamer
 * and a local server.
 */
#include "support/QtPrinters.h"
#include "support/LlmPeer.h"
#include "support/transcription/Fakes.h"

#include "foundation/Net.h"
#include "language-models/LLMStreamer.h"
#include "models/ModelConfiguration.h"
#include "foundation/Cancellation.h"
#include "transcription/TranscriptionError.h"
#include "transcription/TranscriptionPipeline.h"

#include <QCoreApplication>
#include <QThread>

#include "foundation/Bundle.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Owns the collaborators of a pipeline. They are shared pointers, so a test keeps its own handle
// on the fakes and can set them up before a run and inspect them after it.
struct PipelineRig
{
    std::shared_ptr<FakeReader> reader = std::make_shared<FakeReader>();
    std::shared_ptr<ScriptedBatchTranscriber> transcriber;
    std::shared_ptr<FakeFormatter> formatter = std::make_shared<FakeFormatter>();
    std::shared_ptr<FakeLLMStreamer> llm = std::make_shared<FakeLLMStreamer>();
    // Handed to the pipeline as a raw pointer, so the rig has to outlive every run started from
    // it.
    ManualClock timing;

    // The default engine gives the same transcript on each call. Its duration of 123 differs from
    // the 3000 ms that the reader's samples amount to, which lets a test tell which of the two
    // figures was stored.
    explicit PipelineRig(ScriptedBatchTranscriber::Script script =
                             [](const Samples &, const TranscriptionConfig &, int) {
                                 Transcript t;
                                 t.text = QStringLiteral("hello world");
                                 t.duration = 123; // engines' own figures are overwritten
                                 return t;
                             })
        : transcriber(std::make_shared<ScriptedBatchTranscriber>(std::move(script)))
    {
        // A fixed wall time keeps whatever is derived from this clock the same from run to run.
        timing.setWallTime(QDateTime::fromSecsSinceEpoch(1'800'000'000, Qt::UTC));
        // 48,000 samples at 16 kHz are 3 seconds, stored as 3000 ms. The buffer must not be empty,
        // because empty audio makes the run throw.
        reader->samples = Samples(48'000, 0.1f);
    }

    // Builds a new pipeline on each call over the same fakes, so two runs on one rig add to the
    // same counters. Tests await the run within the same expression, which keeps the temporary
    // pipeline alive until it has finished.
    TranscriptionPipeline pipeline() { return TranscriptionPipeline({reader, transcriber, formatter, llm, &timing}); }
};

// The baseline that tests vary: a German note for a new recording. Without an argument there is no
// language model, so the text is not rewritten.
TranscriptionRequest request(std::optional<Model> languageModel = std::nullopt)
{
    TranscriptionRequest r;
    // The parent directory gives the recording its folder, here take-1; the file's own name plays
    // no part in that.
    r.audioURL = QStringLiteral("/tmp/recordings/take-1/output.wav");
    r.mode.name = QStringLiteral("Note");
    r.mode.type = ModeType::note;
    r.mode.language = QStringLiteral("de");
    r.voiceModel = Model::whisperTiny();
    r.languageModel = languageModel;
    r.target = TranscriptionRequest::NewRecording{QStringLiteral("USB Microphone")};
    return r;
}

// One source for the model put into requests and the one expected in results, so the two cannot
// drift apart.
Model languageModel()
{
    return Model::n3Language();
}

} // namespace

TEST(TranscriptionPipeline, NewRecordingWithoutLanguageModelFillsTheMetadata)
{
    PipelineRig rig;
    const TranscriptionResult result = await(rig.pipeline().run(request(), std::nullopt));
    const RecordingMetadata &m = result.recording.metadata;
    EXPECT_FALSE(result.error);
    EXPECT_EQ(result.recording.folderURL, QUrl::fromLocalFile(QStringLiteral("/tmp/recordings/take-1")));
    EXPECT_EQ(m.folderName, QStringLiteral("take-1"));
    EXPECT_EQ(m.duration, 3000); // 48,000 samples whatever the engine said
    EXPECT_EQ(m.rawResult, QStringLiteral("hello world"));
    EXPECT_EQ(m.result, QStringLiteral("hello world"));
    EXPECT_EQ(m.rawResultWordCount, 2);
    EXPECT_FALSE(m.llmResult);
    // No rewrite exists, yet its word count is 2, the same as for the voice text, rather than 0.
    EXPECT_EQ(m.llmResultWordCount, 2);
    EXPECT_EQ(m.processingTimeLanguageModel, 0);
    EXPECT_EQ(m.modeName, QStringLiteral("Note"));
    // The request holds the code "de"; the metadata stores the language's English name, while the
    // formatter further down still receives the code.
    EXPECT_EQ(m.languageSelected, QStringLiteral("German"));
    EXPECT_EQ(m.recordingDevice, QStringLiteral("USB Microphone"));
    // The information sheet shows it as stored: this system's name and version, no phone's.
    EXPECT_EQ(m.appVersion, Bundle::main().displayName() + QStringLiteral(" ") + Bundle::main().appVersion());
    // Checks the name literally. The comparison above takes both sides from the bundle's data and
    // would still pass if the bundle had a different name.
    EXPECT_TRUE(m.appVersion->startsWith(QStringLiteral("Sonavra "))) << m.appVersion->toStdString();
    EXPECT_EQ(m.voiceModelName, Model::whisperTiny().displayName());
    EXPECT_EQ(rig.formatter->languages, QStringList{QStringLiteral("de")});
    EXPECT_EQ(rig.llm->calls, 0);
}

// A transcript passed as the second argument to run() takes the place of reading the file and
// calling the batch engine; the later steps still fill in the metadata.
TEST(TranscriptionPipeline, ARealtimeTranscriptIsUsedWithoutReadingTheFile)
{
    PipelineRig rig;
    Transcript live;
    live.text = QStringLiteral("live text");
    live.duration = 5000;
    const TranscriptionResult result = await(rig.pipeline().run(request(), live));
    EXPECT_TRUE(rig.reader->reads.isEmpty());
    // No engine ran after the recording, so no voice processing time is charged.
    EXPECT_EQ(result.recording.metadata.processingTimeVoiceModel, 0);
    EXPECT_EQ(result.recording.metadata.result, QStringLiteral("live text"));
    // Here the transcript's own duration is kept. No samples were read from which another could be
    // counted, unlike in a batch run.
    EXPECT_EQ(result.recording.metadata.duration, 5000);
}

// Tells two kinds of emptiness apart. Audio without samples throws even for a new recording. An
// engine that answers with no text is accepted for a new recording, but throws for a re-process,
// where the result would overwrite text that is already stored.
TEST(TranscriptionPipeline, EmptyAudioIsNoVoiceAndAnEmptyTextFailsOnlyAReprocess)
{
    PipelineRig silent;
    silent.reader->samples.clear();
    EXPECT_THROW(await(silent.pipeline().run(request(), std::nullopt)), RecordingError);

    PipelineRig empty([](const Samples &, const TranscriptionConfig &, int) { return Transcript{}; });
    const TranscriptionResult fresh = await(empty.pipeline().run(request(), std::nullopt));
    EXPECT_FALSE(fresh.error);
    EXPECT_TRUE(fresh.recording.metadata.result.isEmpty());

    TranscriptionRequest reprocess = request();
    RecordingMetadata stored;
    stored.folderName = QStringLiteral("kept-folder");
    // An Existing target carries the stored metadata with it, and that is what makes the request a
    // re-process.
    reprocess.target = TranscriptionRequest::Existing{stored};
    try {
        await(empty.pipeline().run(reprocess, std::nullopt));
        // FAIL() records the failure and returns from the test; it throws nothing, so the handler
        // below does not see it.
        FAIL() << "a re-process with no text must fail";
    } catch (const RecordingError &error) {
        EXPECT_EQ(error, RecordingError::transcriptionFailed);
    }
}

TEST(TranscriptionPipeline, ReprocessKeepsStoredFieldsAndOverwritesTheResults)
{
    PipelineRig rig;
    TranscriptionRequest reprocess = request();
    RecordingMetadata stored;
    // A random id cannot equal one the pipeline might create itself, so a match shows that the
    // stored id was carried over.
    stored.id = QUuid::createUuid();
    stored.folderName = QStringLiteral("kept-folder");
    stored.recordingDevice = QStringLiteral("Old Mic");
    // Seeded with a different text so that the overwrite by "hello world" is visible.
    stored.rawResult = QStringLiteral("old");
    reprocess.target = TranscriptionRequest::Existing{stored};
    const RecordingMetadata m = await(rig.pipeline().run(reprocess, std::nullopt)).recording.metadata;
    EXPECT_EQ(m.id, stored.id);
    EXPECT_EQ(m.recordingDevice, QStringLiteral("Old Mic"));
    EXPECT_EQ(m.rawResult, QStringLiteral("hello world"));
}

// An engine failure does not escape from run(): the result still comes back, with empty text and a
// RecordingError that tells the kind of failure.
TEST(TranscriptionPipeline, TranscriberFailuresBecomeSoftErrors)
{
    struct Case
    {
        // An exception_ptr lets one table hold exceptions of unrelated types. Rethrowing it
        // restores the original type, so the pipeline's handlers see what a real engine would
        // throw.
        std::exception_ptr thrown;
        RecordingError expected;
    };
    // A server's status 500 counts as a failed transcription, since the network did work; the lost
    // connection is the row that maps to networkUnavailable. The last row is an exception type
    // that says nothing about transcription and ends as transcriptionFailed.
    const Case cases[] = {
        {std::make_exception_ptr(TranscriptionError::http(500)), RecordingError::transcriptionFailed},
        {std::make_exception_ptr(TranscriptionError(TranscriptionError::modelUnavailable)),
         RecordingError::modelNotFound},
        {std::make_exception_ptr(Net::NetError(Net::NetError::Kind::connectionLost,
                                               QNetworkReply::RemoteHostClosedError, QStringLiteral("lost"))),
         RecordingError::networkUnavailable},
        {std::make_exception_ptr(std::runtime_error("engine crashed")), RecordingError::transcriptionFailed},
    };
    for (const Case &c : cases) {
        // The script refers to the loop's current case. The rig is destroyed before the next
        // iteration, so the reference stays valid for as long as the script exists.
        PipelineRig rig(
            [&](const Samples &, const TranscriptionConfig &, int) -> Transcript { std::rethrow_exception(c.thrown); });
        // The request names a language model, so the zero calls checked below come from the
        // missing text and not from a missing model.
        const TranscriptionResult result = await(rig.pipeline().run(request(languageModel()), std::nullopt));
        EXPECT_EQ(result.error, c.expected);
        EXPECT_TRUE(result.recording.metadata.rawResult.isEmpty());
        EXPECT_EQ(rig.llm->calls, 0); // nothing to rewrite
    }
}

TEST(TranscriptionPipeline, AnUnreadableFileMakesNoRecording)
{
    // A result would become a row of no length and no text while the audio it stands for is
    // gone: the read's error reaches the caller instead, which keeps the take's source.
    PipelineRig rig;
    // The same exception type thrown by the engine becomes a soft error; thrown by the reader it
    // must pass through unchanged.
    rig.reader->failure = std::make_exception_ptr(std::runtime_error("truncated"));
    // Must exist before the run, or the line logged during it would be missed.
    LogCapture log;
    EXPECT_THROW(await(rig.pipeline().run(request(), std::nullopt)), std::runtime_error);
    EXPECT_EQ(log.count(QStringLiteral("Failed to read audio for transcription: output.wav")), 1);
}

TEST(TranscriptionPipeline, ReplacementsAreLiteralAndInOrderAndSkipEmptyOriginals)
{
    PipelineRig rig([](const Samples &, const TranscriptionConfig &, int) {
        Transcript t;
        t.text = QStringLiteral("call a.b then a.b");
        return t;
    });
    TranscriptionRequest r = request();
    // Traced in order: the empty original is skipped; "a.b" becomes "x", giving "call x then x";
    // "x" becomes "Y", so a later entry works on what an earlier one produced. "c.ll" matches
    // nothing, because the dot is a plain character; as a pattern it would have hit "call".
    r.replacements = {Replacement{QStringLiteral("1"), QString(), QStringLiteral("never")},
                      Replacement{QStringLiteral("2"), QStringLiteral("a.b"), QStringLiteral("x")},
                      Replacement{QStringLiteral("3"), QStringLiteral("x"), QStringLiteral("Y")},
                      Replacement{QStringLiteral("4"), QStringLiteral("c.ll"), QStringLiteral("!")}};
    EXPECT_EQ(await(rig.pipeline().run(r, std::nullopt)).recording.metadata.result, QStringLiteral("call Y then Y"));
}

// The callback receives the whole text so far and not the newest piece, so a caller can replace
// what it shows instead of appending. Three pieces therefore give three growing strings.
TEST(TranscriptionPipeline, StreamsTheLanguageModelAndReportsTheTextSoFarOnTheGuiThread)
{
    PipelineRig rig;
    rig.llm->pieces = {QStringLiteral("Hello"), QStringLiteral(", "), QStringLiteral("world.")};
    QStringList seen;
    bool onGuiThread = true;
    const TranscriptionResult result = await(
        rig.pipeline().run(request(languageModel()), std::nullopt, [&](const QString &text) {
            seen.append(text);
            // Combined with &=, so a single call on another thread leaves the flag false whatever
            // follows.
            onGuiThread &= QThread::currentThread() == qApp->thread();
        }));
    // Delivers callbacks that are still queued for this thread before the list is compared.
    QCoreApplication::processEvents();
    EXPECT_EQ(seen, (QStringList{QStringLiteral("Hello"), QStringLiteral("Hello, "), QStringLiteral("Hello, world.")}));
    EXPECT_TRUE(onGuiThread);
    EXPECT_EQ(result.recording.metadata.llmResult, QStringLiteral("Hello, world."));
    // "Hello, world." is two words: the piece that holds just a comma and a space adds none.
    EXPECT_EQ(result.recording.metadata.llmResultWordCount, 2);
    EXPECT_EQ(result.recording.metadata.languageModelName, languageModel().name);
    EXPECT_EQ(rig.llm->systemPrompts, QStringList{reformatSystemPrompt});
    // The voice text travels in the user message, apart from the system prompt. value(0) yields an
    // empty string if no call was made, so the check fails instead of reading past the list.
    EXPECT_TRUE(rig.llm->userMessages.value(0).contains(QStringLiteral("hello world")));
}

// A failed rewrite is a soft error as well: the voice text stays the result, and neither a rewrite
// nor a time for it is stored.
TEST(TranscriptionPipeline, LanguageModelFailuresKeepTheVoiceText)
{
    struct Case
    {
        std::exception_ptr failure;
        RecordingError expected;
    };
    // A timeout is reported as a network problem, and a failure of unknown type as
    // llmProcessingFailed.
    const Case cases[] = {
        {std::make_exception_ptr(
             Net::NetError(Net::NetError::Kind::timedOut, QNetworkReply::TimeoutError, QStringLiteral("slow"))),
         RecordingError::networkUnavailable},
        {std::make_exception_ptr(std::runtime_error("bad answer")), RecordingError::llmProcessingFailed},
    };
    for (const Case &c : cases) {
        PipelineRig rig;
        // A piece and a failure are both set, because text received before the failure must not be
        // stored as the rewrite.
        rig.llm->pieces = {QStringLiteral("partial")};
        rig.llm->failure = c.failure;
        const TranscriptionResult result = await(rig.pipeline().run(request(languageModel()), std::nullopt));
        EXPECT_EQ(result.error, c.expected);
        EXPECT_EQ(result.recording.metadata.result, QStringLiteral("hello world"));
        EXPECT_FALSE(result.recording.metadata.llmResult);
        EXPECT_EQ(result.recording.metadata.processingTimeLanguageModel, 0);
    }
}

// The rewrite through the real client and an OpenAI-compatible server on this machine: what the
// server answers becomes the rewrite, or the failure with the text kept as transcribed, never
// an empty rewrite stored as a success.
TEST(TranscriptionPipeline, TheServersAnswerIsTheRewriteOrAFailureThatKeepsTheVoiceText)
{
    // Used by the rows whose body is one complete JSON answer instead of a stream of events.
    const QJsonObject json{{"Content-Type", "application/json"}};
    // An absent rewrite selects the failure branch below, and `says` matters just there. The row
    // of events without words sends a role and then a space with a line break, so whitespace alone
    // counts as no text.
    struct Case
    {
        const char *label;
        QJsonObject respond;
        std::optional<QString> rewrite; // none: a failure
        QString says;                   // in the failure's text
    } cases[] = {
        {"events", QJsonObject{{"body", "openai/chat-stream.sse"}}, QString::fromUtf8("Hallo Grüße 👋"), ""},
        {"one chat completion", QJsonObject{{"body", "openai/chat-completion.json"}, {"headers", json}},
         QString::fromUtf8("Hallo Grüße 👋\nzweite Zeile"), ""},
        {"a page that is neither", QJsonObject{{"body", "common/error-503.html"}}, std::nullopt,
         "neither an event stream nor a complete answer"},
        {"events without words",
         QJsonObject{{"text", "data: {\"choices\":[{\"delta\":{\"role\":\"assistant\"}}]}\n\n"
                              "data: {\"choices\":[{\"delta\":{\"content\":\" \\n\"}}]}\n\ndata: [DONE]\n\n"}},
         std::nullopt, "the language model gave no text"},
        {"a chat completion without content",
         QJsonObject{{"text", R"({"choices":[{"message":{"content":""}}]})"}, {"headers", json}}, std::nullopt,
         "the language model gave no text"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        QJsonObject respond = c.respond;
        // Every row answers 200, even the one with an error page as its body, so the client has to
        // recognise the failures from the content and not from the HTTP status.
        respond["status"] = 200;
        // A new server for each row, so the request count checked at the end covers this row
        // alone.
        LlmPeer peer({route(QJsonObject{{"path", "/v1/chat/completions"}}, respond)});
        ASSERT_TRUE(peer.started());
        ModelConfiguration config;
        config.id = "peer-llm";
        config.name = "Peer";
        config.providerID = "custom";
        config.modelID = "m";
        config.hostScheme = "http";
        config.hostURL = "127.0.0.1";
        // The port comes from the running server, so the configuration is filled in after the
        // check that it started.
        config.hostPort = peer.port();
        config.completionPath = "/v1/chat/completions";
        const std::optional<Model> model = config.makeModel(false);
        ASSERT_TRUE(model.has_value());

        PipelineRig rig;
        // Built by hand to put the real streamer in the place of the rig's fake; the other
        // collaborators stay the same.
        TranscriptionPipeline pipeline(
            {rig.reader, rig.transcriber, rig.formatter, std::make_shared<LLMStreamer>(), &rig.timing});
        LogCapture log;
        const TranscriptionResult result = await(pipeline.run(request(*model), std::nullopt));
        const RecordingMetadata &stored = result.recording.metadata;
        EXPECT_EQ(stored.result, QStringLiteral("hello world"));
        // Compares two optionals, so the line serves both kinds of row: an absent rewrite equals
        // an absent expectation.
        EXPECT_EQ(stored.llmResult, c.rewrite);
        if (c.rewrite) {
            EXPECT_FALSE(result.error) << result.error->localizedDescription().toStdString();
            EXPECT_EQ(stored.finalText(), *c.rewrite);
        } else {
            ASSERT_TRUE(result.error);
            EXPECT_EQ(result.error->kind(), RecordingError::llmProcessingFailed);
            EXPECT_TRUE(result.error->localizedDescription().contains(c.says))
                << result.error->localizedDescription().toStdString();
            // finalText() falls back to the voice text when there is no rewrite, and prefers the
            // rewrite when there is one.
            EXPECT_EQ(stored.finalText(), QStringLiteral("hello world"));
            EXPECT_EQ(stored.processingTimeLanguageModel, 0);
            EXPECT_TRUE(log.count(QStringLiteral("LLM streaming")) > 0) << log.lines().join("\n").toStdString();
        }
        // One request, also in the failing rows: an answer without usable text is not asked for
        // again.
        EXPECT_EQ(peer.requests().size(), 1);
    }
}

// When the voice model lists the chosen language model among its bundled ones, the rewrite happens
// inside the voice call. The instructions go into the engine's prompt, the separate language model
// is not called, and the engine's text serves as both result and rewrite.
TEST(TranscriptionPipeline, ABundledLanguageModelIsAppliedByTheVoiceModel)
{
    PipelineRig rig;
    TranscriptionRequest r = request(languageModel());
    r.voiceModel.bundledLanguageModelIDs = {languageModel().id};
    const TranscriptionResult result = await(rig.pipeline().run(r, std::nullopt));
    EXPECT_EQ(rig.llm->calls, 0);
    EXPECT_EQ(result.recording.metadata.llmResult, result.recording.metadata.result);
    EXPECT_EQ(result.recording.metadata.processingTimeLanguageModel, 0);
    // Stops the test here if the engine was not called, since the next line indexes the list.
    ASSERT_EQ(rig.transcriber->configs.size(), 1);
    const QString prompt = rig.transcriber->configs[0].prompt.value_or(QString());
    // The prompt is the system prompt, a blank line, and then text with a placeholder where the
    // transcript would go, because no transcript exists yet when the engine is called.
    EXPECT_TRUE(prompt.startsWith(reformatSystemPrompt + QStringLiteral("\n\n")));
    EXPECT_TRUE(prompt.contains(transcriptPlaceholder));
}

TEST(TranscriptionPipeline, CancellationStopsTheRunWithoutAResult)
{
    PipelineRig rig;
    CancelToken cancel;
    // Cancels from within the engine call, when the run is already under way. The language model
    // must then not be started.
    rig.transcriber->duringTranscription = [&] { cancel.cancel(); };
    EXPECT_THROW(await(rig.pipeline().run(request(languageModel()), std::nullopt, {}, cancel)), CancelledError);
    EXPECT_EQ(rig.llm->calls, 0);

    PipelineRig llmCancelled;
    // No token is cancelled here; the language model itself reports the cancellation. Unlike its
    // other exceptions, this one is passed on and not turned into llmProcessingFailed.
    llmCancelled.llm->failure = std::make_exception_ptr(CancelledError());
    EXPECT_THROW(await(llmCancelled.pipeline().run(request(languageModel()), std::nullopt)), CancelledError);
}

// Both translation and diarization are asked for, but the model offers just the second. An option
// is switched on when the mode wants it and the model can do it; otherwise it is dropped without
// an error.
TEST(TranscriptionPipeline, ConfigCombinesModeAndModelAbilities)
{
    TranscriptionRequest r = request();
    r.mode.translateToEnglish = true;
    r.mode.diarize = true;
    r.voiceModel.translation = false;
    r.voiceModel.supportsDiarization = true;
    r.vocabulary = {QStringLiteral("Sonavra")};
    const TranscriptionConfig config = TranscriptionPipeline::makeConfig(r);
    EXPECT_FALSE(config.translateToEnglish);
    EXPECT_TRUE(config.diarize);
    EXPECT_EQ(config.vocabulary, r.vocabulary);
    EXPECT_EQ(config.sampleRate, 16000);
    // The request has no language model, so there are no instructions for the engine to carry.
    EXPECT_FALSE(config.prompt);
}

TEST(TranscriptionPipeline, WithoutAFormatterTheTextIsOnlyTrimmed)
{
    PipelineRig rig([](const Samples &, const TranscriptionConfig &, int) {
        Transcript t;
        t.text = QStringLiteral("  [music] hello  ");
        return t;
    });
    // Built by hand because the rig's own pipeline passes its formatter. With a null one, the
    // spaces at both ends go but "[music]" stays, and rawResult keeps the engine's text untouched.
    TranscriptionPipeline pipeline({rig.reader, rig.transcriber, nullptr, rig.llm, &rig.timing});
    const RecordingMetadata m = await(pipeline.run(request(), std::nullopt)).recording.metadata;
    EXPECT_EQ(m.result, QStringLiteral("[music] hello"));
    EXPECT_EQ(m.rawResult, QStringLiteral("  [music] hello  "));
}
