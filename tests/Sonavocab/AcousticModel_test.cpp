// The CTC phoneme acoustic model on a generated network whose frames are chosen by the test.
#include "Sonavocab/AcousticModel.h"

#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavocab;

namespace {

constexpr int64_t hop = 320;             // samples per frame of the generated model
constexpr double secondsPerFrame = 0.02; // in a full window

class AcousticModelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        const QString path = dir.path() + "/acoustic.onnx";
        QProcess python;
        python.start("/usr/bin/python3",
                     {qEnvironmentVariable("SONAVRA_SOURCE_DIR") + "/tests/support/vocabulary/make_acoustic_model.py",
                      path, "6"});
        ASSERT_TRUE(python.waitForFinished(60000));
        ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
        // Token 0 is the padding (CTC blank).
        const PhonemeVocab vocab({{"<pad>", 0}, {"a", 1}, {"b", 2}, {"t", 3}, {"ʃ", 4}, {"tʃ", 5}});
        model = std::make_unique<CoreMLWav2Vec2Model>(
            sonavra::ml::MLModel::load(path.toStdString(), {sonavra::ml::ComputeUnits::cpuOnly, "acoustic"}), vocab);
    }

    // Samples whose frames carry the given tokens (frame f covers samples [f * hop, (f + 1) * hop)).
    static std::vector<float> frames(size_t count, const std::vector<std::pair<int64_t, int64_t>>& tokenAtFrame)
    {
        std::vector<float> samples(count, 0.0f);
        for (const auto& [frame, token] : tokenAtFrame)
            for (int64_t i = frame * hop; i < (frame + 1) * hop && i < int64_t(count); ++i)
                samples[size_t(i)] = 0.1f * float(token);
        return samples;
    }

    QTemporaryDir dir;
    std::unique_ptr<CoreMLWav2Vec2Model> model;
};

} // namespace

TEST_F(AcousticModelTest, CollapsesFramesIntoTimedTokens)
{
    EXPECT_EQ(model->inputName(), "waveform");
    EXPECT_EQ(model->outputName(), "logits");
    EXPECT_EQ(model->vocabSize(), 6);

    EXPECT_TRUE(model->stream({}, true).ids.empty());
    EXPECT_FALSE(model->stream({}, true).frames);

    // x, pad, x gives x twice; x, x, pad gives it once.
    const TokenStream stream = model->stream(frames(120000, {{10, 3}, {11, 0}, {12, 3}, {40, 5}, {41, 5}, {42, 0}}),
                                             true);
    EXPECT_EQ(stream.ids, (std::vector<int64_t>{3, 3, 5}));
    ASSERT_EQ(stream.times.size(), 3u);
    EXPECT_NEAR(stream.times[0], 10 * secondsPerFrame, 1e-9);
    EXPECT_NEAR(stream.times[1], 12 * secondsPerFrame, 1e-9);
    EXPECT_NEAR(stream.times[2], 40 * secondsPerFrame, 1e-9);

    ASSERT_TRUE(stream.frames);
    EXPECT_EQ(stream.frames->frameCount(), 375);
    EXPECT_DOUBLE_EQ(stream.frames->secondsPerFrame, secondsPerFrame);
    for (int64_t f : {0, 10, 40}) {
        double sum = 0;
        for (int64_t k = 0; k < 6; ++k)
            sum += std::exp(double(stream.frames->at(f, k)));
        EXPECT_NEAR(sum, 1.0, 5e-3) << f;
    }
    EXPECT_FALSE(model->stream(frames(120000, {{10, 3}}), false).frames);
}

TEST_F(AcousticModelTest, WindowsShortAndLong)
{
    // Only padding: no ids, but frames when asked for.
    const TokenStream silence = model->stream(std::vector<float>(120000, 0.0f), true);
    EXPECT_TRUE(silence.ids.empty());
    EXPECT_TRUE(silence.times.empty());
    ASSERT_TRUE(silence.frames);

    // 0.75 s: one window of which a tenth of the frames is scanned.
    const TokenStream shortTake = model->stream(frames(12000, {{5, 2}}), true);
    EXPECT_EQ(shortTake.ids, (std::vector<int64_t>{2}));
    EXPECT_EQ(shortTake.frames->frameCount(), 37);

    // 120001 samples: windows [0, 120000) and [114000, 120001). The first keeps its frames but
    // the last 9, the second (18 frames of audio) drops its first 8.
    const TokenStream two = model->stream(frames(120001, {{360, 4}, {370, 1}}), true);
    EXPECT_EQ(two.frames->frameCount(), 366 + 10);
    EXPECT_EQ(two.ids, (std::vector<int64_t>{4, 1})); // 1 straddles frames 13 and 14 of the second window

    // An overlap of a whole window would never advance: refused.
    EXPECT_TRUE(model->stream(frames(240000, {{5, 2}}), true, 120000).ids.empty());
    EXPECT_TRUE(model->stream(frames(240000, {{5, 2}}), true, -1).ids.empty());
    EXPECT_EQ(model->stream(frames(240000, {{5, 2}}), true, 0).ids, (std::vector<int64_t>{2}));
}
