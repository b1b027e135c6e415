// Word timing from the token stream through letter alignment.
#include "Sonavocab/ForcedAligner.h"
#include "Sonavocab/JapaneseReading.h"

#include <gtest/gtest.h>

using namespace sonavocab;

namespace {

// An inventory of single letters and a few IPA symbols; id 0 is the padding, 1 a word separator.
const PhonemeVocab vocab({{"<pad>", 0},
                          {"|", 1},
                          {"h", 2},
                          {"ɛ", 3},
                          {"l", 4},
                          {"oʊ", 5},
                          {"w", 6},
                          {"ɝ", 7},
                          {"d", 8},
                          {"tʃ", 9},
                          {"k", 10},
                          {"a", 11},
                          {"t", 12},
                          {"o", 13},
                          {"y", 14},
                          {"u", 15},
                          {"i", 16}});

} // namespace

TEST(ForcedAligner, SpellsTokensInLatinLetters)
{
    const QList<std::pair<QString, QString>> cases{
        {"<pad>", ""}, {"", ""},     {"|", ""},   {"tʃ", "ch"}, {"dʒ", "j"}, {"x", "h"}, {"θ", "th"},
        {"ŋ", "ng"},   {"oʊ", "ou"}, {"ɝ", "er"}, {"ˈa", "a"},  {"B", "b"},  {"é", ""},  {"1", ""},
    };
    for (const auto& [token, letters] : cases)
        EXPECT_EQ(ForcedAligner::romanize(token), letters) << token.toStdString();
    EXPECT_EQ(ForcedAligner(vocab).romanizedToken().size(), 17);
}

TEST(ForcedAligner, SplitsWordsKeepingLeadingWhitespace)
{
    EXPECT_EQ(ForcedAligner::splitWords("  hello world  "), (QStringList{"  hello", " world"}));
    EXPECT_TRUE(ForcedAligner::splitWords("").isEmpty());
    EXPECT_TRUE(ForcedAligner::splitWords(" \n ").isEmpty());
    EXPECT_EQ(ForcedAligner::splitWords("a\tb"), (QStringList{"a", "\tb"}));
}

TEST(ForcedAligner, TimesWordsFromTheirTokens)
{
    const ForcedAligner aligner(vocab);
    // h ɛ l oʊ | w ɝ l d at 0.1 s steps, with a pause before "w".
    const std::vector<int64_t> ids{2, 3, 4, 5, 1, 6, 7, 4, 8};
    const std::vector<double> times{0.0, 0.1, 0.2, 0.3, 0.4, 0.9, 1.0, 1.1, 1.2};
    const QList<AlignedWord> words = aligner.align({"Hello", " world"}, ids, times, "en");
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0], (AlignedWord{"Hello", 0.0, 0.4}));
    // The last word ends on the last token's time, clamped: end = start of the last token.
    EXPECT_EQ(words[1], (AlignedWord{" world", 0.9, 1.2}));

    // Vowels stand for each other: "hallo" still finds the same tokens.
    EXPECT_EQ(aligner.align({"hallo"}, {2, 3, 4, 5}, {0.0, 0.1, 0.2, 0.3}, "en").first().end, 0.3);

    // A word of digits has no letters: it fills the gap between its neighbours.
    const QList<AlignedWord> filled = aligner.align({"hello", " 42", " world"}, ids, times, "en");
    EXPECT_EQ(filled[1], (AlignedWord{" 42", filled[0].end, filled[2].start}));
    const QList<AlignedWord> first = aligner.align({"42", " hello"}, ids, times, "en");
    EXPECT_EQ(first[0].start, 0.0);
    const QList<AlignedWord> last = aligner.align({"hello", " 42"}, {2, 3, 4, 5}, {0.0, 0.1, 0.2, 0.3}, "en");
    EXPECT_EQ(last[1].start, last[0].end);
    EXPECT_EQ(last[1].end, last[0].end);

    // Nothing to align against.
    EXPECT_TRUE(aligner.align({"hello"}, {0, 1, 0}, {0.0, 0.1, 0.2}, "en").isEmpty());
    EXPECT_TRUE(aligner.align({"hello"}, {}, {}, "en").isEmpty());
    EXPECT_TRUE(aligner.align({}, ids, times, "en").isEmpty());
    EXPECT_TRUE(aligner.align({"hello"}, {99, -3}, {0.0, 0.1}, "en").isEmpty());
}

TEST(ForcedAligner, JapaneseThroughItsReading)
{
    EXPECT_EQ(JapaneseReading::latin("東京"), "toukyou");
    EXPECT_EQ(JapaneseReading::hiragana("東京"), "とうきょう");
    const ForcedAligner aligner(vocab);
    // t o k y o | k a t a
    const std::vector<int64_t> ids{12, 13, 10, 14, 13, 1, 10, 11, 12, 11};
    const std::vector<double> times{0.0, 0.1, 0.2, 0.3, 0.4, 0.5, 1.0, 1.1, 1.2, 1.3};
    const QList<AlignedWord> words = aligner.align({"東京", " 肩"}, ids, times, "ja-JP");
    ASSERT_EQ(words.size(), 2);
    EXPECT_EQ(words[0].start, 0.0);
    EXPECT_EQ(words[1].start, 1.0);
}
