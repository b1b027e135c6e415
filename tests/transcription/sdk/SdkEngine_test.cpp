/*
 * Tests SdkEngine and the batch and realtime transcribers built on it, with Parakeet and Whisper
 * model files placed in local folders. The engine holds one loaded model at a time: load()
 * replaces it, prepareCache() leaves it alone, and transcribe() names the model again and fails if
 * another is loaded. A stream runs from an input channel through the engine to an output channel,
 * which ends after finish() on the input. Final segments carry the whole text so far, so tests
 * that want the full text keep the last one.
 */
#include "support/transcription/LocalModels.h"

#include "support/Await.h"
#include "support/TempDir.h"

#include "foundation/Cancellation.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/TranscriptionError.h"
#include "transcription/sdk/SdkEngine.h"
#include "transcription/sdk/SdkTranscribers.h"
#include "transcription/whisper/LocalTranscribers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>
#include <parakeet.h>

namespace sonavra {
namespace {

// Runs a task to its end and hands back its result. An exception thrown inside the task comes out
// here, which the EXPECT_THROW checks and errorOf rely on.
template <typename T>
T wait(QCoro::Task<T> task)
{
    return test::await(std::move(task), 90000);
}

// The ID and the repository change; the other fields stay those of the Parakeet V2 entry, for
// Whisper models too.
Model sdkModel(const QString &id, const QString &repo)
{
    Model model = Model::parakeetV2();
    model.id = id;
    model.sdkRepo = repo;
    return model;
}

Model installedParakeet(const QString &id = "nvidia_parakeet-v2_476MB")
{
    Model model = sdkModel(id, "sdk-parakeet");
    // QFile::copy neither creates folders nor overwrites a file, so the folder comes first and an
    // ID can be installed once per test.
    QDir().mkpath(*model.localURL());
    EXPECT_TRUE(QFile::copy(test::parakeetTestModelPath(), *model.localURL() + "/model.bin"));
    return model;
}

Model installedWhisper(const QString &id = "openai_whisper-tiny")
{
    Model model = sdkModel(id, "sdk-whisper");
    test::writeWhisperModel(*model.localURL() + "/ggml-model.bin", {64, 2, 1, true, 4});
    return model;
}

// Returns the kind of the TranscriptionError that the task throws. If nothing is thrown it records
// a failure and returns unknown, because a value is still needed; other exception types pass
// through to the caller.
template <typename T>
TranscriptionError::Kind errorOf(QCoro::Task<T> task)
{
    try {
        wait(std::move(task));
    } catch (const TranscriptionError &error) {
        return error.kind();
    }
    ADD_FAILURE() << "no transcription error";
    return TranscriptionError::Kind::unknown;
}

class SdkEngineTest : public testing::Test
{
protected:
    test::IsolatedDirs dirs;
    SdkEngine engine{2};
};

TEST_F(SdkEngineTest, ParakeetBatchMatchesABareDecode)
{
    const Model model = installedParakeet();
    const Samples jfk = test::jfkSamples();
    SdkBatchTranscriber transcriber(&engine);
    TranscriptionConfig config;
    config.wordTimestamps = true; // still one entry per segment
    const Transcript transcript = wait(transcriber.transcribe(model, jfk, config));
    EXPECT_EQ(transcript.language, std::nullopt);

    // The reference is the library itself, called with the same model file and audio. Greedy
    // sampling without context makes the decode repeatable, so text and times can be compared
    // exactly.
    parakeet_context *bare = parakeet_init_from_file_with_params(
        QFile::encodeName(test::parakeetTestModelPath()).constData(), parakeet_context_default_params());
    ASSERT_NE(bare, nullptr);
    parakeet_full_params params = parakeet_full_default_params(PARAKEET_SAMPLING_GREEDY);
    params.n_threads = 2;
    params.no_context = true;
    ASSERT_EQ(parakeet_full(bare, params, jfk.data(), int(jfk.size())), 0);
    QString text;
    QList<RecordingSegment> segments;
    for (int i = 0; i < parakeet_full_n_segments(bare); ++i) {
        const QString piece = QString::fromUtf8(parakeet_full_get_segment_text(bare, i));
        text += piece;
        // Library times count hundredths of a second, so 250 becomes 2.5 s.
        segments.append({piece,
                         float(parakeet_full_get_segment_t0(bare, i)) / 100.0f,
                         float(parakeet_full_get_segment_t1(bare, i)) / 100.0f,
                         {},
                         {}});
    }
    parakeet_free(bare);
    EXPECT_EQ(transcript.text, text);
    EXPECT_EQ(transcript.segments, segments);
}

TEST_F(SdkEngineTest, WhisperModelsInTheSdkFolderDecode)
{
    const Model model = installedWhisper();
    wait(engine.load(model));
    const SdkEngine::Result result = wait(engine.transcribe(model, test::jfkSamples(), false));
    QString joined;
    for (const RecordingSegment &s : result.segments)
        joined += s.text;
    EXPECT_EQ(result.text, joined);
    EXPECT_EQ(engine.currentModelID(), model.id);
}

TEST_F(SdkEngineTest, ConcurrentLoadsOfOneModelShareOnePipeline)
{
    const Model model = installedParakeet();
    // QCoro tasks start running when they are created, so the second load begins while the first
    // may still be under way. It must join that load and not build another pipeline.
    auto first = engine.load(model);
    auto second = engine.load(model);
    wait(std::move(first));
    wait(std::move(second));
    EXPECT_EQ(engine.pipelinesCreated(), 1);
    wait(engine.load(model)); // loaded already
    EXPECT_EQ(engine.pipelinesCreated(), 1);
}

TEST_F(SdkEngineTest, ALoadOfAnotherModelReplacesTheRunningOne)
{
    const Model a = installedParakeet();
    const Model b = installedWhisper();
    // Both loads start before either is awaited, and the later request decides which model stays.
    // The replaced load must still end without an exception for whoever waits on it.
    auto loadA = engine.load(a);
    auto loadB = engine.load(b);
    EXPECT_NO_THROW(wait(std::move(loadA)));
    wait(std::move(loadB));
    EXPECT_EQ(engine.currentModelID(), b.id);
    // The other model is not the loaded one any more.
    EXPECT_EQ(errorOf(engine.transcribe(a, test::jfkSamples(), false)), TranscriptionError::modelUnavailable);
}

TEST_F(SdkEngineTest, ModelProblemsAreModelErrors)
{
    Model missing = sdkModel("nvidia_parakeet-v3_494MB", "sdk-parakeet");
    EXPECT_EQ(errorOf(engine.load(missing)), TranscriptionError::modelUnavailable);
    // A model that does not belong to the SDK is refused as unsupported, whereas an SDK model
    // without files, as above, is unavailable.
    EXPECT_EQ(errorOf(engine.load(Model::whisperTiny())), TranscriptionError::unsupportedModel);
    EXPECT_EQ(errorOf(engine.prepareCache(Model::whisperTiny())), TranscriptionError::unsupportedModel);

    // A half-written file must not reach the decoder.
    Model damaged = sdkModel("nvidia_parakeet-ja_483MB", "sdk-parakeet-experimental");
    QDir().mkpath(*damaged.localURL());
    QFile source(test::parakeetTestModelPath());
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    QFile cut(*damaged.localURL() + "/model.bin");
    ASSERT_TRUE(cut.open(QIODevice::WriteOnly));
    cut.write(source.read(200));
    // Closing flushes the 200 bytes to disk before the engine reads the file.
    cut.close();
    EXPECT_EQ(errorOf(engine.load(damaged)), TranscriptionError::modelUnavailable);
    EXPECT_EQ(engine.currentModelID(), std::nullopt);

    // An empty folder holds no model.
    Model empty = sdkModel("empty", "sdk-parakeet");
    QDir().mkpath(*empty.localURL());
    EXPECT_EQ(errorOf(engine.load(empty)), TranscriptionError::modelUnavailable);
}

TEST_F(SdkEngineTest, CachePreparationLeavesTheEngineAsItWas)
{
    const Model loaded = installedParakeet();
    const Model other = installedWhisper();
    wait(engine.load(loaded));
    SdkBatchTranscriber transcriber(&engine);
    wait(transcriber.prewarm(other));
    EXPECT_EQ(engine.currentModelID(), loaded.id);
    CancelToken cancel;
    // The token is cancelled before the call, so the outcome does not depend on timing.
    cancel.cancel();
    EXPECT_THROW(wait(engine.prepareCache(other, cancel)), CancelledError);
    wait(engine.unload());
    EXPECT_EQ(engine.currentModelID(), std::nullopt);
}

TEST_F(SdkEngineTest, CancelledTranscriptionIsACancellation)
{
    const Model model = installedWhisper();
    wait(engine.load(model));
    CancelToken cancel;
    cancel.cancel();
    EXPECT_THROW(wait(engine.transcribe(model, test::jfkSamples(), false, cancel)), CancelledError);
}

TEST(SdkEngineRules, DecodingOptions)
{
    // The limit is inclusive: 720000 samples, 45 s at 16 kHz, are decoded whole, and one sample
    // more switches to splitting by voice activity.
    EXPECT_EQ(SdkEngine::decodingOptions(720000, false).chunkingStrategy, speechsdk::ChunkingStrategy::none);
    EXPECT_EQ(SdkEngine::decodingOptions(720001, false).chunkingStrategy, speechsdk::ChunkingStrategy::voiceActivity);
    const speechsdk::DecodingOptions o = SdkEngine::decodingOptions(10, true);
    EXPECT_TRUE(o.wordTimestamps);
    EXPECT_EQ(o.temperatureFallbackCount, 5);
    EXPECT_FLOAT_EQ(o.temperatureIncrementOnFallback, 0.2f);
    EXPECT_EQ(o.sampleLength, speechsdk::kMaxTokenContext);
    EXPECT_EQ(o.language, std::nullopt);
    EXPECT_FLOAT_EQ(*o.noSpeechThreshold, 0.6f);
    const speechsdk::StreamingOptions s = SdkEngine::streamingOptions();
    EXPECT_FLOAT_EQ(s.transcribeInterval, 0.3f);
    EXPECT_FALSE(s.decoding.wordTimestamps);
    // The confirming decodes keep whisper.cpp's fallback for a decode that is not confident;
    // both kinds take the mode's language when it names one and a context fitted to the window;
    // the passing ones are one greedy pass on few threads, within a share of the processors.
    EXPECT_EQ(s.decoding.temperatureFallbackCount, 5);
    EXPECT_TRUE(s.decoding.fitAudioContext);
    EXPECT_EQ(s.decoding.maxThreads, std::nullopt);
    EXPECT_GT(s.decodeShare, 0.0f);
    const struct
    {
        const char *mode;
        std::optional<std::string> language;
    } languages[] = {{"en", "en"}, {"de-DE", "de"}, {"zh-TW", "zh"}, {"auto", std::nullopt}, {"", std::nullopt}};
    // A region suffix is dropped, so de-DE gives de and zh-TW gives zh, while auto leaves the
    // language unset. The same language has to reach all three kinds of decode: passing, settling
    // and closing.
    for (const auto &c : languages) {
        const speechsdk::StreamingOptions o = SdkEngine::streamingOptions(QString::fromLatin1(c.mode));
        ASSERT_TRUE(o.partialDecoding) << c.mode;
        EXPECT_EQ(o.partialDecoding->language, c.language) << c.mode;
        EXPECT_EQ(o.partialDecoding->temperatureFallbackCount, 0);
        EXPECT_TRUE(o.partialDecoding->fitAudioContext);
        EXPECT_EQ(o.partialDecoding->maxThreads, SdkEngine::kPassingDecodeThreads);
        EXPECT_EQ(o.partialDecoding->minThreads, std::nullopt);
        // A full window's settling decode may be what the end waits behind.
        EXPECT_EQ(o.decoding.minThreads, SdkEngine::kClosingDecodeMinThreads);
        EXPECT_EQ(o.decoding.language, c.language) << c.mode;
        // The end's decode, which the user waits for, keeps a team of threads on a busy machine.
        ASSERT_TRUE(o.closingDecoding) << c.mode;
        EXPECT_EQ(o.closingDecoding->language, c.language) << c.mode;
        EXPECT_EQ(o.closingDecoding->minThreads, SdkEngine::kClosingDecodeMinThreads);
        EXPECT_EQ(o.closingDecoding->temperatureFallbackCount, 5);
    }
}

TEST_F(SdkEngineTest, RealtimeStreamGivesCumulativeFinalsAndPartials)
{
    const Model model = installedWhisper();
    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    // The model has not been loaded yet; the transcriber loads it through the engine, which the
    // last check confirms.
    Channel<RealtimeSegment> output = transcriber.transcribe(model, input, TranscriptionConfig{});
    const Samples jfk = test::jfkSamples();
    // Feeds up to 32000 samples in blocks of 1600, which makes 20 blocks. The min keeps the last
    // block inside the audio if the clip is shorter.
    for (size_t at = 0; at < 16000 * 2 && at < jfk.size(); at += 1600)
        input.yield(
            Samples(jfk.begin() + std::ptrdiff_t(at), jfk.begin() + std::ptrdiff_t(std::min(at + 1600, jfk.size()))));
    input.finish();

    QList<RealtimeSegment> segments;
    // The captured references live in the lambda object and not in the coroutine frame, so collect
    // must stay alive until wait() returns.
    auto collect = [&]() -> QCoro::Task<void> {
        while (std::optional<RealtimeSegment> s = co_await output.next())
            segments.append(*s);
    };
    wait(collect());
    ASSERT_FALSE(segments.isEmpty());
    QString lastFinal;
    // A final segment replaces what came before with the whole text so far, while a partial one is
    // not cumulative. A final that repeats the previous text would tell the listener nothing new,
    // so two finals in a row must differ.
    for (const RealtimeSegment &s : segments) {
        EXPECT_EQ(s.isCumulative, s.isFinal);
        EXPECT_FALSE(s.text.isEmpty());
        EXPECT_FALSE(s.start.has_value());
        if (s.isFinal) {
            EXPECT_NE(s.text, lastFinal);
            lastFinal = s.text;
        }
    }
    EXPECT_EQ(engine.currentModelID(), model.id);
}

TEST_F(SdkEngineTest, AConfidentModelIsTranscribedAndStreamedAsItSpeaks)
{
    // A model that says one sentence whatever it hears, without falling back to sampling: the
    // take gives the sentence, and a stream fed at once confirms it and nothing else.
    const QString sentence = " And so my fellow Americans ask not what your country can do for you.";
    Model model = sdkModel("openai_whisper-base", "sdk-whisper");
    test::writeSpeakingWhisperModel(*model.localURL() + "/ggml-model.bin", {64, 2, 1, true, 4}, sentence);
    wait(engine.load(model));
    const Samples jfk = test::jfkSamples();
    // The batch result keeps the sentence's leading space; the stream's final text below is
    // trimmed.
    EXPECT_EQ(wait(engine.transcribe(model, jfk, false)).text, sentence);

    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    Channel<RealtimeSegment> output = transcriber.transcribe(model, input, TranscriptionConfig{});
    for (size_t at = 0; at < jfk.size(); at += 1600)
        input.yield(
            Samples(jfk.begin() + std::ptrdiff_t(at), jfk.begin() + std::ptrdiff_t(std::min(at + 1600, jfk.size()))));
    input.finish();
    QString lastFinal;
    auto collect = [&]() -> QCoro::Task<void> {
        while (std::optional<RealtimeSegment> s = co_await output.next())
            if (s->isFinal)
                lastFinal = s->text;
    };
    wait(collect());
    EXPECT_EQ(lastFinal, sentence.trimmed());
}

TEST_F(SdkEngineTest, AStreamLongerThanAWindowEndsWithEachWindowsWordsInOrder)
{
    // 33 s fed at once, as when the stream has fallen behind: the first 28 s window is settled
    // on the model's main state while the end decodes what follows it on the aside one (or after
    // it, when the end comes first). Either way the confident model's sentence comes once per window.
    const QString sentence = " And so my fellow Americans ask not what your country can do for you.";
    Model model = sdkModel("openai_whisper-base", "sdk-whisper");
    test::writeSpeakingWhisperModel(*model.localURL() + "/ggml-model.bin", {64, 2, 1, true, 4}, sentence);
    wait(engine.load(model));
    const Samples jfk = test::jfkSamples();
    Samples take;
    // Three copies of an 11 s clip make 33 s: one full window of 28 s and 5 s after it.
    for (int i = 0; i < 3; ++i)
        take.insert(take.end(), jfk.begin(), jfk.end());

    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    Channel<RealtimeSegment> output = transcriber.transcribe(model, input, TranscriptionConfig{});
    for (size_t at = 0; at < take.size(); at += 1600)
        input.yield(Samples(take.begin() + std::ptrdiff_t(at),
                            take.begin() + std::ptrdiff_t(std::min(at + 1600, take.size()))));
    input.finish();
    QString lastFinal;
    auto collect = [&]() -> QCoro::Task<void> {
        while (std::optional<RealtimeSegment> s = co_await output.next())
            if (s->isFinal)
                lastFinal = s->text;
    };
    wait(collect());
    // Two windows give the sentence twice, although the clip was repeated three times. The outer
    // space is trimmed, and the second sentence's own leading space separates the two.
    EXPECT_EQ(lastFinal, sentence.trimmed() + sentence);
}

TEST_F(SdkEngineTest, AnEngineThatQuitsDecodesNothingMore)
{
    // At the program's end a live take's last decode may still run; the engine ends it instead
    // of letting it read what the exit frees. Every decode after that is aborted, none gives text.
    Model model = sdkModel("openai_whisper-base", "sdk-whisper");
    test::writeSpeakingWhisperModel(*model.localURL() + "/ggml-model.bin", {64, 2, 1, true, 4},
                                    QStringLiteral(" And so my fellow Americans"));
    wait(engine.load(model));
    const Samples jfk = test::jfkSamples();
    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    Channel<RealtimeSegment> output = transcriber.transcribe(model, input, TranscriptionConfig{});
    input.yield(Samples(jfk.begin(), jfk.begin() + 16000));
    // Called while the stream is open and before the rest of the audio arrives, so both the
    // running take and the later input meet an engine that has quit.
    engine.abandonWorkAtQuit();
    input.yield(Samples(jfk.begin() + 16000, jfk.end()));
    input.finish();

    QString lastFinal;
    auto collect = [&]() -> QCoro::Task<void> {
        while (std::optional<RealtimeSegment> s = co_await output.next())
            if (s->isFinal)
                lastFinal = s->text;
    };
    // The output channel must end with an exception; if it just stayed open, the loop would not
    // return. The exception type is left open.
    EXPECT_ANY_THROW(wait(collect()));
    EXPECT_TRUE(lastFinal.isEmpty()) << lastFinal.toStdString();
    // Quitting is not undone: a fresh batch decode on the loaded model fails as well.
    EXPECT_ANY_THROW(wait(engine.transcribe(model, jfk, false)));
}

TEST_F(SdkEngineTest, RealtimeStreamFailsWithTheLoadError)
{
    SdkRealtimeTranscriber transcriber(&engine);
    Channel<Samples> input;
    // The call itself returns a channel even though the model has no files. The load error arrives
    // through output.next(), and the input is neither fed nor finished, so the failure must not
    // wait for audio.
    Channel<RealtimeSegment> output = transcriber.transcribe(sdkModel("nvidia_parakeet-v3_494MB", "sdk-parakeet"),
                                                             input, TranscriptionConfig{});
    auto drain = [&]() -> QCoro::Task<void> {
        while (co_await output.next()) {
        }
    };
    EXPECT_THROW(wait(drain()), TranscriptionError);
}

TEST(LocalTranscribersSdk, RegistersBothSdkBackEnds)
{
    TranscriberRegistry registry;
    registerLocalTranscribers(registry);
    // The registry hands out base-class pointers, so the cast checks the concrete type; a null
    // entry stays null and fails the same way.
    EXPECT_NE(std::dynamic_pointer_cast<SdkBatchTranscriber>(registry.batch(TranscriberKind::sdk)), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<SdkRealtimeTranscriber>(registry.realtime(TranscriberKind::sdk)), nullptr);
}

} // namespace
} // namespace sonavra
