/*
 * Runs CohereTranscriber end to end on small generated models, and checks chunkBoundaries and
 * joinTexts directly, without a model. The fixture writes a model folder from a set of options,
 * which script the tokens or language the model gives, and the tests feed it tones whose loudness
 * decides where long audio is cut. Expected times are sample positions divided by 1000, and token
 * counts include the end token when it is reached.
 */
#include "support/transcription/ModelFolder.h"
#include "support/TempDir.h"

#include "transcription/encoder-decoder/CohereTranscriber.h"
#include "transcription/encoder-decoder/CohereTranscriberError.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;
using namespace sonavra::cohere;
using Segment = CohereTranscription::Segment;

namespace {

// The generated model runs at 1000 Hz with a 2000-sample window and a 500-sample search region.
std::vector<float> tone(size_t count, float level = 0.2f)
{
    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i)
        samples[i] = level * float(std::sin(0.3 * double(i)));
    return samples;
}

class CohereTranscriberTest : public testing::Test
{
protected:
    CohereTranscriber &transcriber(const QJsonObject &options = {})
    {
        // A fresh pair of folders per model: compiled forms are keyed by checksum, and every
        // generated folder carries the same ones.
        const QString folder = dirs.path() + "/model" + QString::number(++m_built);
        test::makeModelFolder(folder, options);
        // Assigning here destroys the previous transcriber, so a reference from an earlier call
        // must not be used after the next one.
        m_transcriber = std::make_unique<CohereTranscriber>(folder, folder + "-compiled",
                                                            CohereComputePlan::standard());
        return *m_transcriber;
    }

    QString errorOf(const std::function<void()> &f)
    {
        try {
            f();
        } catch (const Error &e) {
            return e.localizedDescription();
        }
        return QStringLiteral("no error");
    }

    test::IsolatedDirs dirs;
    std::unique_ptr<CohereTranscriber> m_transcriber;
    int m_built = 0;
};

} // namespace

TEST_F(CohereTranscriberTest, ShortAudioIsOneChunk)
{
    for (const char *precision : {"float32", "float16"}) {
        // 1500 samples fit in the 2000-sample window, so there is one chunk, from 0 to 1500 / 1000
        // = 1.5 s. The four tokens are the two words, the exclamation mark and the end token.
        const auto result = transcriber({{"precision", precision}}).transcribe(tone(1500), "en", true);
        EXPECT_EQ(result.text, "Hello world!");
        EXPECT_EQ(result.language, "en");
        EXPECT_EQ(result.generatedTokenCount, 4);
        EXPECT_EQ(result.segments, (QList<Segment>{{"Hello world!", 0.0, 1.5}}));
    }
}

TEST_F(CohereTranscriberTest, EmptySamplesGiveNothing)
{
    const auto result = transcriber().transcribe({}, "de", true);
    EXPECT_EQ(result.text, "");
    EXPECT_EQ(result.language, "de");
    EXPECT_TRUE(result.segments.isEmpty());
    EXPECT_EQ(result.generatedTokenCount, 0);
}

TEST_F(CohereTranscriberTest, LongAudioIsCutAtTheQuietPointAndEachChunkTimed)
{
    std::vector<float> samples = tone(3000);
    // The first window ends at 2000 and its search region starts at 1500, so the quiet stretch
    // lies inside it. The cut falls where the quiet begins, at 1800, and the remaining 1200
    // samples form the second chunk.
    std::fill(samples.begin() + 1800, samples.begin() + 1900, 0.001f);
    const auto result = transcriber().transcribe(samples, "en", true);
    EXPECT_EQ(result.text, "Hello world! Hello world!");
    EXPECT_EQ(result.generatedTokenCount, 8);
    EXPECT_EQ(result.segments, (QList<Segment>{{"Hello world!", 0.0, 1.8}, {"Hello world!", 1.8, 3.0}}));
}

TEST_F(CohereTranscriberTest, SilentChunkIsListedWithEmptyText)
{
    std::vector<float> samples = tone(3000);
    // The cut lands at 1700, where the zeros begin, so the second chunk is pure silence. It keeps
    // its place in the segments but adds no tokens, and no joining space to the text.
    std::fill(samples.begin() + 1700, samples.end(), 0.0f);
    const auto result = transcriber().transcribe(samples, "en", true);
    EXPECT_EQ(result.text, "Hello world!");
    EXPECT_EQ(result.generatedTokenCount, 4);
    EXPECT_EQ(result.segments, (QList<Segment>{{"Hello world!", 0.0, 1.7}, {"", 1.7, 3.0}}));
}

TEST_F(CohereTranscriberTest, AutomaticLanguageIsDetectedAndKept)
{
    auto &t = transcriber({{"detect", "de"}});
    const auto result = t.transcribe(tone(3000), CohereTranscriber::automaticLanguage, true);
    EXPECT_EQ(result.language, "de");
    EXPECT_EQ(result.text, "Hello world! Hello world!");
}

TEST_F(CohereTranscriberTest, UndecidedDetectionGivesUnknownLanguage)
{
    const auto result = transcriber().transcribe(tone(1000), "auto", true);
    EXPECT_EQ(result.language, "unklang");
    EXPECT_EQ(result.text, "Hello world!");
}

TEST_F(CohereTranscriberTest, TokenLimitApplies)
{
    const auto result = transcriber().transcribe(tone(1000), "en", true, 2);
    EXPECT_EQ(result.text, "Hello world");
    EXPECT_EQ(result.generatedTokenCount, 2);
}

TEST_F(CohereTranscriberTest, ShortImprobableOutputIsDropped)
{
    const QStringList cycle{QString::fromUtf8("\u2581Hello"), QString::fromUtf8("\u2581world"),
                            QString::fromUtf8("\u2581a")};
    // The two lengths sit on both sides of the limit: 11 pieces plus the end token are dropped, 12
    // plus the end token are kept, at the same score of -1.5 per token. Three pieces in rotation
    // avoid the decoder's guard against long runs of at most two IDs.
    for (int generated : {12, 13}) {
        QJsonArray sequence;
        for (int i = 0; i < generated - 1; ++i)
            sequence.append(QJsonArray{cycle[i % 3], -1.5});
        sequence.append(QJsonArray{"<|endoftext|>", -1.5});
        const auto result = transcriber({{"sequence", sequence}}).transcribe(tone(1000), "en", true);
        if (generated == 12) {
            EXPECT_EQ(result.text, "");
            EXPECT_EQ(result.generatedTokenCount, 0);
        } else {
            EXPECT_TRUE(result.text.startsWith("Hello world a Hello")) << result.text.toStdString();
            EXPECT_EQ(result.generatedTokenCount, 13);
        }
    }
}

TEST_F(CohereTranscriberTest, UnsupportedLanguageFails)
{
    auto &t = transcriber();
    EXPECT_EQ(errorOf([&] { t.transcribe(tone(1000), "xx", true); }), "The Cohere model does not support language xx.");
}

TEST_F(CohereTranscriberTest, MissingStageOutputFails)
{
    auto &t = transcriber({{"encoder_outputs", QJsonArray{"hidden_states", "frames"}}});
    EXPECT_EQ(errorOf([&] { t.transcribe(tone(1000), "en", true); }),
              "Core ML speech encoder frame count returned no output.");
}

TEST_F(CohereTranscriberTest, WarmUpRuns)
{
    EXPECT_NO_THROW(transcriber().warmUp("en", true));
}

TEST(CohereChunking, ConstantLevelCutsAtTheStartOfTheSearchRegion)
{
    // The search region runs from 480000 - 80000 = 400000 to 480000. All levels tie, so the first
    // position wins, and the 200000 samples left over fit in one window.
    const std::vector<float> samples(600000, 0.5f);
    const auto chunks = CohereTranscriber::chunkBoundaries(samples, 480000, 80000, 16000);
    EXPECT_EQ(chunks, (std::vector<std::pair<int64_t, int64_t>>{{0, 400000}, {400000, 600000}}));
}

// Empty input or a zero window gives no chunks, and input exactly as long as the window stays
// whole. With 25 samples, the first region is 6 to 10 and is cut at 8, the next is 14 to 18 and is
// cut at 16, and the last 9 samples fit.
TEST(CohereChunking, EdgeCases)
{
    using Chunks = std::vector<std::pair<int64_t, int64_t>>;
    EXPECT_EQ(CohereTranscriber::chunkBoundaries({}, 10, 4, 16000), Chunks{});
    EXPECT_EQ(CohereTranscriber::chunkBoundaries(std::vector<float>(5), 0, 4, 16000), Chunks{});
    EXPECT_EQ(CohereTranscriber::chunkBoundaries(std::vector<float>(10), 10, 4, 16000), (Chunks{{0, 10}}));
    // A step longer than the search region cuts at its midpoint.
    EXPECT_EQ(CohereTranscriber::chunkBoundaries(std::vector<float>(25), 10, 4, 16000),
              (Chunks{{0, 8}, {8, 16}, {16, 25}}));
}

TEST(CohereJoining, NoSpacesForJapaneseAndChinese)
{
    // The empty entry must not add a separator and the spaces around the last one are trimmed, so
    // English gets exactly one space. ZH shows that the language code is matched without regard to
    // case.
    const QStringList texts{QString::fromUtf8("こんにちは"), "", QString::fromUtf8(" 世界 ")};
    EXPECT_EQ(CohereTranscriber::joinTexts(texts, "ja"), QString::fromUtf8("こんにちは世界"));
    EXPECT_EQ(CohereTranscriber::joinTexts(texts, "ZH"), QString::fromUtf8("こんにちは世界"));
    EXPECT_EQ(CohereTranscriber::joinTexts(texts, "en"), QString::fromUtf8("こんにちは 世界"));
}
