#include "support/transcription/LocalModels.h"

#include "support/Await.h"
#include "support/TempDir.h"

#include "foundation/records/Language.h"
#include "foundation/Cancellation.h"
#include "models/ModelPaths.h"
#include "transcription/TranscriberRegistry.h"
#include "transcription/TranscriptionError.h"
#include "transcription/whisper/LocalTranscribers.h"
#include "transcription/whisper/WhisperBatchTranscriber.h"
#include "transcription/whisper/WhisperCollect.h"
#include "transcription/whisper/WhisperEngine.h"

#include <QFile>

#include <gtest/gtest.h>
#include <whisper.h>

#include <chrono>
#include <optional>
#include <thread>

namespace sonavra {
namespace {

// The app's data folders are resolved once per process, so every test of a run writes its models
// into the folder the first one resolved. One folder made before any test holds them and goes
// with the run; without it, later tests recreated the first test's removed folder under the
// temporary directory and left their models there.
class RunDataFolder : public testing::Environment
{
public:
    void SetUp() override
    {
        dirs.emplace();
        (void)modelpaths::rootDataFolder();
    }
    void TearDown() override { dirs.reset(); }

private:
    std::optional<test::IsolatedDirs> dirs;
};
testing::Environment *const runDataFolder = testing::AddGlobalTestEnvironment(new RunDataFolder);

// Few threads and a bounded token count keep a random-weight decode short and its load fixed;
// the bound is for a machine busy with other work, where seven fresh loads and decodes in one
// process can take minutes.
const WhisperEngine::Options kTestOptions{2, 24};

template <typename T>
T wait(QCoro::Task<T> task)
{
    return test::await(std::move(task), 300000);
}

// The decode the engine is meant to make, written out against whisper.cpp directly: a fresh
// context, the same parameters and thread count.
whisper::Collected bareDecode(const QString &path, const Model &model, Samples samples,
                              const TranscriptionConfig &config)
{
    whisper_context_params cparams = whisper_context_default_params();
    cparams.use_gpu = false;
    cparams.flash_attn = false;
    if (config.wordTimestamps)
        if (const auto preset = WhisperEngine::dtwPreset(model.id)) {
            cparams.dtw_token_timestamps = true;
            cparams.dtw_aheads_preset = whisper_alignment_heads_preset(*preset);
        }
    whisper_context *context = whisper_init_from_file_with_params(QFile::encodeName(path).constData(), cparams);
    EXPECT_NE(context, nullptr);
    if (!context)
        return {};
    const size_t n = samples.size();
    samples.resize(std::max(n + 4800, size_t(16500)), 0.0f);

    whisper_full_params params = whisper_full_default_params(WHISPER_SAMPLING_GREEDY);
    params.n_threads = *kTestOptions.threads;
    params.max_tokens = kTestOptions.maxTokensPerSegment;
    params.translate = config.translateToEnglish;
    params.no_context = true;
    params.print_progress = false;
    params.print_timestamps = false;
    params.token_timestamps = config.wordTimestamps;
    params.audio_ctx = double(n) / 16000.0 <= 15.0 ? 1024 : 0;
    params.carry_initial_prompt = true;
    const QByteArray language = Language::normalizedCode(config.language).toUtf8();
    params.language = language.constData();
    const QByteArray prompt =
        Language::vocabularyPrompt(config.language, config.vocabulary, config.translateToEnglish).toUtf8();
    params.initial_prompt = prompt.constData();
    EXPECT_EQ(whisper_full(context, params, samples.data(), int(samples.size())), 0);

    const whisper::Decoded decoded = whisper::readDecoded(context);
    whisper_free(context);
    whisper::Collected c = config.wordTimestamps ? whisper::collectWords(decoded) : whisper::collectSegments(decoded);
    return whisper::dropPastAudio(std::move(c), double(n) / 16000.0);
}

struct MatchCase
{
    const char *name;
    const char *modelID;
    bool realTinyShape;
    qsizetype sampleCount; // of jfk, repeated as needed; -1 for all of it
    const char *language;
    QStringList vocabulary;
    bool translate;
    bool wordTimestamps;
};

class WhisperMatchesBareDecode : public testing::TestWithParam<MatchCase>
{
protected:
    test::IsolatedDirs dirs;
};

Samples jfkOfLength(qsizetype count)
{
    const Samples jfk = test::jfkSamples();
    if (count < 0)
        return jfk;
    Samples out;
    while (qsizetype(out.size()) < count)
        out.insert(out.end(), jfk.begin(), jfk.end());
    out.resize(size_t(count));
    return out;
}

TEST_P(WhisperMatchesBareDecode, SameSegmentsOnAFreshLoad)
{
    const MatchCase c = GetParam();
    const Model model = test::generatedWhisperModel(c.modelID, c.realTinyShape ? test::WhisperShape::tinyReal()
                                                                               : test::WhisperShape{});
    TranscriptionConfig config;
    config.language = c.language;
    config.vocabulary = c.vocabulary;
    config.translateToEnglish = c.translate;
    config.wordTimestamps = c.wordTimestamps;
    const Samples samples = jfkOfLength(c.sampleCount);

    WhisperEngine engine(kTestOptions);
    const WhisperEngine::Result ours = wait(engine.transcribe(model, samples, config));
    const whisper::Collected bare = bareDecode(*model.localURL(), model, samples, config);

    EXPECT_EQ(ours.text, bare.text);
    EXPECT_EQ(ours.segments, bare.segments);
    EXPECT_FALSE(ours.segments.isEmpty());
    const auto key = wait(engine.loadedKey());
    ASSERT_TRUE(key);
    EXPECT_EQ(key->dtw, c.wordTimestamps && WhisperEngine::dtwPreset(c.modelID).has_value());
    for (const RecordingSegment &s : ours.segments)
        EXPECT_LT(s.start, double(samples.size()) / 16000.0 + 0.01);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WhisperMatchesBareDecode,
    testing::Values(
        MatchCase{"jfk_english", "base", false, -1, "en", {}, false, false},
        MatchCase{"auto_language_with_vocabulary", "small", false, 48000, "auto", {"Sonavra", "Kennedy"}, false, false},
        MatchCase{"translate_from_german", "medium", false, 64000, "de-DE", {}, true, false},
        MatchCase{"reduced_context_at_15s", "base", false, 240000, "en", {}, false, false},
        MatchCase{"full_context_past_15s", "base", false, 240001, "en", {}, false, false},
        MatchCase{"words_without_dtw_preset", "large-v3", false, 48000, "en", {}, false, true},
        MatchCase{"words_with_dtw", "tiny", true, -1, "en", {}, false, true}),
    [](const testing::TestParamInfo<MatchCase> &info) { return std::string(info.param.name); });

class WhisperEngineTest : public testing::Test
{
protected:
    test::IsolatedDirs dirs;
};

TEST_F(WhisperEngineTest, EmptyAudioIsPaddedAndDecoded)
{
    const Model model = test::generatedWhisperModel("base");
    WhisperEngine engine(kTestOptions);
    const WhisperEngine::Result result = wait(engine.transcribe(model, {}, TranscriptionConfig{}));
    for (const RecordingSegment &s : result.segments)
        EXPECT_LT(s.start, 0.01f);
}

TEST_F(WhisperEngineTest, EspeakSpeechDecodes)
{
    const Model model = test::generatedWhisperModel("base.en", test::WhisperShape{64, 2, 1, false, 3});
    const Samples speech = test::espeakSamples(dirs.path(), "Dictation on the device, without a network.");
    ASSERT_GT(speech.size(), 16000u);
    TranscriptionConfig config;
    config.language = "en";
    WhisperEngine engine(kTestOptions);
    const WhisperEngine::Result ours = wait(engine.transcribe(model, speech, config));
    EXPECT_EQ(ours.segments, bareDecode(*model.localURL(), model, speech, config).segments);
}

TEST_F(WhisperEngineTest, CancellingMidDecodeGivesCancellation)
{
    const Model model = test::generatedWhisperModel("base", test::WhisperShape{256, 4, 4, true, 2});
    const Samples samples = jfkOfLength(16000 * 90); // three windows: long enough to still be running
    WhisperEngine engine(kTestOptions);
    CancelToken cancel;
    std::thread canceller([cancel] {
        std::this_thread::sleep_for(std::chrono::milliseconds(150)); // a moment into the decode, whenever it began
        cancel.cancel();
    });
    const auto started = std::chrono::steady_clock::now();
    EXPECT_THROW(wait(engine.transcribe(model, samples, TranscriptionConfig{}, cancel)), CancelledError);
    canceller.join();
    const auto took = std::chrono::steady_clock::now() - started;
    // Far less than the decode of ninety seconds would take on this model.
    EXPECT_LT(took, std::chrono::seconds(20));
    // The context stays; an uncancelled decode goes through.
    EXPECT_TRUE(wait(engine.loadedKey()).has_value());
    EXPECT_NO_THROW(wait(engine.transcribe(model, jfkOfLength(16000), TranscriptionConfig{})));
}

TEST_F(WhisperEngineTest, CancelledBeforeStartStopsAtOnce)
{
    const Model model = test::generatedWhisperModel("base");
    WhisperEngine engine(kTestOptions);
    CancelToken cancel;
    cancel.cancel();
    try {
        wait(engine.transcribe(model, jfkOfLength(-1), TranscriptionConfig{}, cancel));
        FAIL() << "no cancellation";
    } catch (const CancelledError &) {
    } catch (const TranscriptionError &error) {
        FAIL() << "a transcription error instead of a cancellation: " << int(error.kind());
    }
}

TEST_F(WhisperEngineTest, ReusesTheContextUntilTheKeyChanges)
{
    const Model model = test::generatedWhisperModel("base");
    WhisperEngine engine(kTestOptions);
    TranscriptionConfig config;
    wait(engine.transcribe(model, jfkOfLength(16000), config));
    // Without the file, only a reuse of the loaded context can succeed.
    ASSERT_TRUE(QFile::remove(*model.localURL()));
    EXPECT_NO_THROW(wait(engine.transcribe(model, jfkOfLength(16000), config)));
    // Word timings on a model without a preset keep the same key too.
    config.wordTimestamps = true;
    Model noPreset = model;
    EXPECT_NO_THROW(wait(engine.transcribe(noPreset, jfkOfLength(16000), TranscriptionConfig{})));

    config.wordTimestamps = false;
    // This build has no GPU back-end: the compute allowance changes nothing that runs, so the
    // window going to the front or the back never loads the model again.
    config.allowsFullCompute = true;
    EXPECT_NO_THROW(wait(engine.transcribe(model, jfkOfLength(16000), config)));
    // Another model needs a reload, and its file is missing: the old context stays in place.
    const Model other = test::generatedWhisperModel("small");
    ASSERT_TRUE(QFile::remove(*other.localURL()));
    try {
        wait(engine.transcribe(other, jfkOfLength(16000), config));
        FAIL() << "reloaded without a file";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error.kind(), TranscriptionError::modelUnavailable);
    }
    const auto key = wait(engine.loadedKey());
    ASSERT_TRUE(key);
    EXPECT_EQ(*key, (WhisperEngine::LoadedKey{"base", false, false}));
    wait(engine.unload());
    EXPECT_FALSE(wait(engine.loadedKey()).has_value());
}

TEST_F(WhisperEngineTest, WarmUpLoadsWithoutDtw)
{
    const Model model = test::generatedWhisperModel("tiny", test::WhisperShape::tinyReal());
    WhisperEngine engine(kTestOptions);
    wait(engine.warmUp(model, false));
    EXPECT_EQ(wait(engine.loadedKey()), (WhisperEngine::LoadedKey{"tiny", false, false}));
    TranscriptionConfig words;
    words.wordTimestamps = true;
    wait(engine.transcribe(model, jfkOfLength(16000), words));
    EXPECT_EQ(wait(engine.loadedKey()), (WhisperEngine::LoadedKey{"tiny", false, true}));
}

// Cut or spoilt model files: each must give the model error, never take the process down.
struct Damage
{
    const char *name;
    qint64 keep; // bytes kept from the start; -1 keeps the whole file
    QByteArray append;
    QByteArray overwriteStart;
};

class DamagedWhisperModel : public testing::TestWithParam<Damage>
{
protected:
    test::IsolatedDirs dirs;
};

TEST_P(DamagedWhisperModel, IsReportedAsUnavailable)
{
    const Damage d = GetParam();
    const Model model = test::generatedWhisperModel("base");
    QFile file(*model.localURL());
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    if (d.keep >= 0)
        file.resize(d.keep);
    if (!d.append.isEmpty()) {
        file.seek(file.size());
        file.write(d.append);
    }
    if (!d.overwriteStart.isEmpty()) {
        file.seek(0);
        file.write(d.overwriteStart);
    }
    file.close();

    WhisperEngine engine(kTestOptions);
    try {
        wait(engine.transcribe(model, jfkOfLength(16000), TranscriptionConfig{}));
        FAIL() << "a damaged file was decoded";
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error.kind(), TranscriptionError::modelUnavailable);
        EXPECT_EQ(error.localizedDescription(), "Model not loaded.");
    }
    EXPECT_FALSE(wait(engine.loadedKey()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Cases, DamagedWhisperModel,
                         testing::Values(Damage{"empty", 0, {}, {}}, Damage{"inside_header", 20, {}, {}},
                                         Damage{"inside_mel_filters", 1000, {}, {}},
                                         Damage{"inside_vocabulary", 300000, {}, {}},
                                         Damage{"inside_tensor_table", 4000000, {}, {}},
                                         Damage{"one_byte_short", 8008878, {}, {}},
                                         Damage{"trailing_bytes", -1, QByteArray("xyz"), {}},
                                         Damage{"bad_magic", -1, {}, QByteArray("GGUF")}),
                         [](const testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

TEST_F(WhisperEngineTest, MissingModelIsUnavailable)
{
    Model model = Model::whisperTiny();
    WhisperEngine engine(kTestOptions);
    try {
        wait(engine.transcribe(model, jfkOfLength(16000), TranscriptionConfig{}));
        FAIL();
    } catch (const TranscriptionError &error) {
        EXPECT_EQ(error.kind(), TranscriptionError::modelUnavailable);
    }
    model.id = "../escape"; // no safe location at all
    EXPECT_THROW(wait(engine.warmUp(model, false)), TranscriptionError);
}

TEST_F(WhisperEngineTest, BatchTranscriberWrapsTheEngine)
{
    const Model model = test::generatedWhisperModel("base");
    WhisperEngine engine(kTestOptions);
    WhisperBatchTranscriber transcriber(&engine);
    wait(transcriber.prepareForTranscription(model, false));
    EXPECT_EQ(wait(engine.loadedKey()), (WhisperEngine::LoadedKey{"base", false, false}));

    TranscriptionConfig config;
    config.language = "en";
    const Transcript transcript = wait(transcriber.transcribe(model, jfkOfLength(-1), config));
    const WhisperEngine::Result direct = wait(WhisperEngine(kTestOptions).transcribe(model, jfkOfLength(-1), config));
    EXPECT_EQ(transcript.segments, direct.segments);
    EXPECT_EQ(transcript.language, std::nullopt);
    EXPECT_EQ(transcript.duration, 0);
    EXPECT_EQ(transcript.error, std::nullopt);

    // Preparing a model that is not there never throws.
    Model missing = Model::whisperTiny();
    missing.id = "small";
    EXPECT_NO_THROW(wait(transcriber.prepareForTranscription(missing, true)));
}

TEST(LocalTranscribers, RegistersTheWhisperKind)
{
    TranscriberRegistry registry;
    registerLocalTranscribers(registry);
    EXPECT_NE(std::dynamic_pointer_cast<WhisperBatchTranscriber>(registry.batch(TranscriberKind::whisper)), nullptr);
}

} // namespace
} // namespace sonavra
