#include "support/transcription/LocalModels.h"

#include "support/TempDir.h"

#include "platform/speechsdk/DecodeThreads.h"
#include "platform/speechsdk/SpeechSdk.h"
#include "platform/speechsdk/StreamingSession.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <ctime>
#include <future>
#include <thread>

#include <gtest/gtest.h>

namespace sonavra {
namespace {

using speechsdk::DecodeLane;

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Spends this much of the calling thread's processor time, however busy the machine is.
void burn(double seconds)
{
    const double end = threadSeconds() + seconds;
    volatile unsigned sink = 0;
    while (threadSeconds() < end)
        for (int i = 0; i < 10000; ++i)
            sink = sink + unsigned(i);
}

TEST(DecodeThreads, CountTheDecodingThreadsTeamAndNothingElse)
{
    double counted = -1;
    std::thread decoding([&counted] {
        speechsdk::decodeThreads::nameCallingThread("lane-test-team");
        const double before = speechsdk::decodeThreads::processorSeconds();
        // Started by the decoding thread, as ggml's workers are: one of its team. It stays until
        // it has been counted, as the engine's workers stay between decodes.
        std::promise<void> burnt;
        std::promise<void> read;
        std::thread worker([&] {
            burn(0.3);
            burnt.set_value();
            read.get_future().wait();
        });
        burn(0.1);
        burnt.get_future().wait();
        counted = speechsdk::decodeThreads::processorSeconds() - before;
        read.set_value();
        worker.join();
    });
    // A busy thread of the same process outside the team: the screens, say.
    std::thread other([] { burn(1.0); });
    decoding.join();
    other.join();
    EXPECT_GE(counted, 0.4);
    EXPECT_LT(counted, 0.4 + 0.5); // the other thread's second is not in it
}

TEST(SpeechPipeline, TheAsideLaneDecodesWhileTheMainOneDoes)
{
    test::IsolatedDirs dirs;
    struct Case
    {
        const char *name;
        QString file;
    };
    const QString whisperFolder = dirs.path() + "/whisper";
    QDir().mkpath(whisperFolder);
    test::writeSpeakingWhisperModel(whisperFolder + "/model.bin", {64, 2, 1, true, 3}, "And so my fellow Americans");
    const QString parakeetFolder = dirs.path() + "/parakeet";
    QDir().mkpath(parakeetFolder);
    ASSERT_TRUE(QFile::copy(test::parakeetTestModelPath(), parakeetFolder + "/model.bin"));
    const Samples audio = test::jfkSamples();

    for (const auto &[name, folder] : {std::pair{"whisper", whisperFolder}, std::pair{"parakeet", parakeetFolder}}) {
        speechsdk::PipelineConfig config;
        config.modelFolder = QFile::encodeName(folder).toStdString();
        config.threads = [] { return std::optional<int>(2); };
        const std::unique_ptr<speechsdk::SpeechPipeline> pipeline = speechsdk::SpeechPipeline::create(config);
        pipeline->loadModels();
        speechsdk::DecodingOptions options;
        options.language = "en";
        const auto decode = [&](DecodeLane lane) {
            return speechsdk::mergeTranscriptionResults(pipeline->transcribe(audio, options, {}, lane)).text;
        };
        const std::string alone = decode(DecodeLane::main);
        EXPECT_FALSE(alone.empty()) << name;
        std::future<std::string> aside = std::async(std::launch::async, decode, DecodeLane::aside);
        const std::string main = decode(DecodeLane::main);
        EXPECT_EQ(main, alone) << name;
        EXPECT_EQ(aside.get(), alone) << name;
        // Unloading frees the aside lane's state with the model; a new load makes it again.
        pipeline->unloadModels();
        EXPECT_THROW(pipeline->prepareAsideLane(), speechsdk::SdkError) << name;
        pipeline->loadModels();
        EXPECT_EQ(decode(DecodeLane::aside), alone) << name;
    }
}

// A gate a decode's abort check waits at: the decode is then under way and holds its lane until
// the gate opens.
struct Gate
{
    std::promise<void> reached;
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    std::once_flag once;

    speechsdk::AbortCheck check()
    {
        return [this] {
            std::call_once(once, [this] {
                reached.set_value();
                open.wait();
            });
            return false;
        };
    }
};

class DecodeLanesTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString folder = dirs.path() + "/whisper";
        QDir().mkpath(folder);
        test::writeSpeakingWhisperModel(folder + "/model.bin", {64, 2, 1, true, 3}, "And so my fellow Americans");
        speechsdk::PipelineConfig config;
        config.modelFolder = QFile::encodeName(folder).toStdString();
        config.threads = [] { return std::optional<int>(2); };
        pipeline = speechsdk::SpeechPipeline::create(config);
        pipeline->loadModels();
        options.language = "en";
    }

    test::IsolatedDirs dirs;
    std::unique_ptr<speechsdk::SpeechPipeline> pipeline;
    speechsdk::DecodingOptions options;
    const Samples audio = test::jfkSamples();
};

TEST_F(DecodeLanesTest, TheEndOfAStreamIsDecodedWhileAPassingDecodeHoldsTheMainLane)
{
    speechsdk::StreamingOptions streaming;
    streaming.decoding = options;
    const std::unique_ptr<speechsdk::StreamingSession> session = pipeline->makeStreamingSession(streaming);
    Gate gate;
    std::future<std::string> passing = std::async(std::launch::async, [&] {
        return speechsdk::mergeTranscriptionResults(pipeline->transcribe(audio, options, gate.check())).text;
    });
    gate.reached.get_future().wait();

    session->post(std::vector<float>(audio.begin(), audio.end()));
    std::future<speechsdk::StreamResult> end = std::async(std::launch::async, [&] { return session->finish(); });
    const bool endCame = end.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    gate.opened.set_value();
    ASSERT_TRUE(endCame) << "the end's decode waited for the main lane";
    EXPECT_EQ(end.get().confirmedText, "And so my fellow Americans");
    EXPECT_EQ(passing.get(), " And so my fellow Americans");
}

TEST_F(DecodeLanesTest, UnloadingWaitsForADecodeOnTheAsideLane)
{
    Gate gate;
    std::future<std::string> aside = std::async(std::launch::async, [&] {
        return speechsdk::mergeTranscriptionResults(
                   pipeline->transcribe(audio, options, gate.check(), DecodeLane::aside))
            .text;
    });
    gate.reached.get_future().wait();
    // The model goes while the aside lane's decode is under way: the unload waits for it instead
    // of freeing the state it decodes with.
    std::future<void> unloaded = std::async(std::launch::async, [&] { pipeline->unloadModels(); });
    gate.opened.set_value();
    EXPECT_EQ(aside.get(), " And so my fellow Americans");
    unloaded.get();
    EXPECT_FALSE(pipeline->isLoaded());
    EXPECT_THROW(pipeline->transcribe(audio, options, {}, DecodeLane::aside), speechsdk::SdkError);
}

} // namespace
} // namespace sonavra
