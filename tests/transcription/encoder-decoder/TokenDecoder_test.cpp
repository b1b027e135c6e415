/*
 * Drives TokenDecoder with generated models that emit a scripted token sequence, then checks its
 * scoring helpers on bare arrays. Decoding starts from the nine-token English prompt and stops at
 * the end token, the token limit, a full cache or a long run of two alternating tokens. Results
 * hold the prompt followed by the new tokens, while generatedCount leaves the prompt out and
 * counts the end token.
 */
#include "support/transcription/ModelFolder.h"
#include "support/TempDir.h"

#include "platform/ml/MLError.h"
#include "transcription/encoder-decoder/CohereModel.h"

#include <QJsonArray>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;
using namespace sonavra::cohere;

namespace {

const QString hello = QString::fromUtf8("\u2581Hello");
const QString world = QString::fromUtf8("\u2581world");
const QString pieceA = QString::fromUtf8("\u2581a");
const QString pieceB = QString::fromUtf8("\u2581b");

QJsonArray alternating(int count)
{
    QJsonArray out;
    for (int i = 0; i < count; ++i)
        out.append(i % 2 ? pieceB : pieceA);
    return out;
}

class TokenDecoderModel : public testing::TestWithParam<const char *>
{
protected:
    // Both paths are fixed, so a test calls this once: compiled forms are keyed by checksum, which
    // generated models share, and a second model could pick up the first one's.
    Model build(QJsonObject options)
    {
        options["precision"] = GetParam();
        const QString folder = dirs.path() + "/model";
        test::makeModelFolder(folder, options);
        return Model::load(folder, dirs.path() + "/compiled", CohereComputePlan::cpuOnly());
    }

    // Passes the same zero-filled array twice, with 8 matching its third dimension. It also stores
    // the prompt that generated() puts in front of the expected pieces, so it has to run before
    // generated().
    DecodeResult decode(Model &model, int maxNewTokens)
    {
        const ml::MultiArray keys({1, 1, 8, 2}, ml::DataType::float32);
        prompt = model.tokenizer.promptTokens("en", true);
        return model.tokenDecoder->decode(prompt, keys, keys, 8, maxNewTokens);
    }

    std::vector<int32_t> generated(const Model &model, const QStringList &pieces)
    {
        std::vector<int32_t> out = prompt;
        const auto ids = model.tokenizer.ids(pieces);
        out.insert(out.end(), ids.begin(), ids.end());
        return out;
    }

    test::IsolatedDirs dirs;
    std::vector<int32_t> prompt;
};

} // namespace

TEST_P(TokenDecoderModel, GeneratesTheKnownSequenceUpToTheEndToken)
{
    Model model = build({});
    const DecodeResult result = decode(model, 20);
    EXPECT_EQ(result.tokens, generated(model, {hello, world, "<0x21>", "<|endoftext|>"}));
    EXPECT_EQ(result.generatedCount, 4);
    EXPECT_NEAR(result.meanLogProbability, -0.001, 0.01);
    EXPECT_EQ(model.tokenizer.text(result.tokens), "Hello world!");

    // A second session starts from cleared caches and gives the same tokens.
    EXPECT_EQ(decode(model, 20).tokens, result.tokens);
}

TEST_P(TokenDecoderModel, TokenLimitStopsGeneration)
{
    Model model = build({});
    const DecodeResult one = decode(model, 1);
    EXPECT_EQ(one.tokens, generated(model, {hello}));
    EXPECT_EQ(one.generatedCount, 1);
    EXPECT_NEAR(one.meanLogProbability, -0.001, 0.01);
    EXPECT_EQ(decode(model, 2).tokens, generated(model, {hello, world}));
    const DecodeResult none = decode(model, 0);
    EXPECT_EQ(none.tokens, prompt);
    EXPECT_EQ(none.generatedCount, 0);
}

TEST_P(TokenDecoderModel, FirstTokenEndStaysInTheList)
{
    Model model = build({{"sequence", QJsonArray{"<|endoftext|>"}}});
    const DecodeResult result = decode(model, 20);
    EXPECT_EQ(result.tokens, generated(model, {"<|endoftext|>"}));
    EXPECT_EQ(result.generatedCount, 1);
}

TEST_P(TokenDecoderModel, StopsAtTheEndOfTheCache)
{
    // The nine prompt tokens and the first three generated ones fill the 12 cache positions. The
    // fourth token comes out of the last of those steps and needs no position itself, so four are
    // generated although 20 are allowed.
    Model model = build({{"cache_length", 12}, {"sequence", QJsonArray{hello, world, pieceA, hello, world, pieceA}}});
    const DecodeResult result = decode(model, 20);
    EXPECT_EQ(result.tokens, generated(model, {hello, world, pieceA, hello}));
    EXPECT_EQ(result.generatedCount, 4);
}

TEST_P(TokenDecoderModel, RunGuardRemovesSixteenAlternatingTokens)
{
    QJsonArray sixteen{hello};
    for (const auto &piece : alternating(16))
        sixteen.append(piece);
    sixteen.append("<|endoftext|>");
    Model model = build({{"sequence", sixteen}});
    // The guard fires once a and b fill the last 16 places, removes all 16 and ends decoding, so
    // just Hello remains and no end token is added.
    const DecodeResult guarded = decode(model, 30);
    EXPECT_EQ(guarded.tokens, generated(model, {hello}));
    EXPECT_EQ(guarded.generatedCount, 1);
}

TEST_P(TokenDecoderModel, FifteenAlternatingTokensAreKept)
{
    QJsonArray fifteen{hello};
    for (const auto &piece : alternating(15))
        fifteen.append(piece);
    fifteen.append("<|endoftext|>");
    Model model = build({{"sequence", fifteen}});
    const DecodeResult kept = decode(model, 30);
    // Hello, 15 pieces and the end token make 17. The run stays one short of the guard's 16, and
    // token 1 below is the end token.
    EXPECT_EQ(kept.generatedCount, 17);
    EXPECT_EQ(kept.tokens.back(), 1);
}

TEST_P(TokenDecoderModel, DetectsTheFavouredLanguage)
{
    Model model = build({{"detect", "de"}});
    const ml::MultiArray keys({1, 1, 8, 2}, ml::DataType::float32);
    const auto guess = model.tokenDecoder->detectLanguage(model.tokenizer.promptPrefixIDs(),
                                                          model.tokenizer.languageCandidateIDs(), keys, keys, 8);
    ASSERT_TRUE(guess);
    // The index is a position in the candidate list, not a token ID; de comes second there, after
    // ar.
    EXPECT_EQ(guess->index, 1);
    EXPECT_GT(guess->probability, 0.99f);
    EXPECT_FALSE(model.tokenDecoder->detectLanguage({}, model.tokenizer.languageCandidateIDs(), keys, keys, 8));
}

TEST_P(TokenDecoderModel, KeysOfTheWrongShapeAreAClearError)
{
    Model model = build({});
    const ml::MultiArray keys({1, 1, 9, 2}, ml::DataType::float32);
    EXPECT_THROW(model.tokenDecoder->decode(model.tokenizer.promptTokens("en", true), keys, keys, 8, 5), ml::MLError);
}

INSTANTIATE_TEST_SUITE_P(Precision, TokenDecoderModel, testing::Values("float32", "float16"));

TEST(TokenDecoderScores, EqualLogitsPickLowestIDWithLogOfVocabularySize)
{
    for (auto type : {ml::DataType::float32, ml::DataType::float16}) {
        const ml::MultiArray logits({1, 50}, type);
        // The array starts as zeros, so all 50 tokens have probability 1/50 and log probability
        // -ln 50, about -3.91.
        const auto [id, logProbability] = TokenDecoder::bestToken(logits);
        EXPECT_EQ(id, 0);
        EXPECT_NEAR(logProbability, -std::log(50.0), 1e-5);
    }
}

TEST(TokenDecoderScores, HalfPrecisionLogitsAreReadAsHalves)
{
    const ml::MultiArray logits({1, 3}, ml::DataType::float16);
    logits.typed<uint16_t>()[2] = ml::floatToHalf(2.5f);
    EXPECT_EQ(TokenDecoder::bestToken(logits).first, 2);
}

TEST(TokenDecoderScores, TrailingRunCountsTokensWithAtMostTwoIDs)
{
    // The second argument is where the counted part starts, so a prompt can be left out. Read from
    // the end, 2, 2, 1, 2, 1 gives 5; 1, 2, 1 stops at the 3, a third ID, and gives 3; a start at
    // the end of the list gives 0.
    EXPECT_EQ(TokenDecoder::trailingRunLength({5, 5, 1, 2, 1, 2, 2}, 2), 5);
    EXPECT_EQ(TokenDecoder::trailingRunLength({1, 2, 3, 1, 2, 1}, 0), 3);
    EXPECT_EQ(TokenDecoder::trailingRunLength({1, 2, 3}, 3), 0);
}
