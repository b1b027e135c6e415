#include "support/transcription/LocalModels.h"

#include "support/TempDir.h"

#include "platform/speechsdk/DecodeThreads.h"
#include "platform/speechsdk/SpeechSdk.h"

#include <QDir>
#include <QFile>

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

} // namespace
} // namespace sonavra
