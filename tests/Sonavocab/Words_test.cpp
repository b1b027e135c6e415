// The word tokenizer, the phonetic key and the string measures under the text matching.
#include "Sonavocab/PhoneticKey.h"
#include "Sonavocab/StringSimilarity.h"
#include "Sonavocab/Tokenizer.h"

#include <gtest/gtest.h>

using namespace sonavocab;

// Checks the parts that word matching is built from: cutting text into tokens with their places,
// coding a word by its sound, measuring how close two strings are, and carrying letter case over
// to a replacement. Token places count QString units, while the measures count whole characters,
// so the two must not be mixed: "Zoe" with a combining mark is four units but three characters.
TEST(Tokenizer, CutsWordsWithTheirPlaces)
{
    struct Case
    {
        QString text;
        QStringList words;
    };
    // Apostrophes and hyphens split a word; underscores and digits do not. A combining mark stays
    // with its letter, and an emoji is dropped like punctuation.
    const QList<Case> cases{
        {"", {}},
        {"  ,.;!? -- ", {}},
        {"don't stop", {"don", "t", "stop"}},
        {"well-known", {"well", "known"}},
        {"my_var2 ok", {"my_var2", "ok"}},
        // Accented words stay whole, so their spellings can match.
        {"Zoë and Renée", {"Zoë", "and", "Renée"}},
        {"Zoe\u0308", {"Zoe\u0308"}},
        {"Москва!", {"Москва"}},
        {"hi 😀 there", {"hi", "there"}},
    };
    for (const Case& c : cases) {
        QStringList got;
        for (const Token& token : tokenize(c.text)) {
            // start and end are a half-open range into the original text. The emoji takes two
            // units, so "there" in the last row runs from 6 to 11.
            EXPECT_EQ(c.text.mid(token.start, token.end - token.start), token.text);
            got.append(token.text);
        }
        EXPECT_EQ(got, c.words) << c.text.toStdString();
    }
}

TEST(PhoneticKey, CodesSpellings)
{
    // Case is ignored and anything but letters is skipped, so a text without letters has an empty
    // key. Vowels count only at the start: "AARDVARK" gives "ARTFRK". The digit 0 stands for "th",
    // as in "THINK". X at the start of a longer word sounds as S, but alone it gives "KS".
    const QList<std::pair<QString, QString>> cases{
        {"1234 !!", ""},   {"don't", "TNT"}, {"KNIGHT", "NT"}, {"knight", "NT"},       {"PHONE", "FN"},
        {"SCHOOL", "SXL"}, {"THINK", "0NK"}, {"EDGE", "EJ"},   {"AARDVARK", "ARTFRK"}, {"XENON", "SNN"},
        {"WH", "W"},       {"WHO", "W"},     {"HIGH", "HKH"},  {"SIGN", "S"},          {"CIAO", "X"},
        {"X", "KS"},       {"lamb", "LM"},   {"wright", "RT"}, {"dodge", "TJ"},
    };
    for (const auto& [word, key] : cases)
        EXPECT_EQ(phoneticKey(word), key) << word.toStdString();
}

TEST(StringSimilarity, Measures)
{
    // Two edits, dropping "f" and adding "n", over a length of four: 1 - 2/4 = 0.5.
    EXPECT_FLOAT_EQ(textSimilarity("flaw", "lawn"), 0.5f);
    EXPECT_FLOAT_EQ(textSimilarity("word", "word"), 1.0f);
    EXPECT_FLOAT_EQ(textSimilarity("", "word"), 0.0f);
    // Two empty strings score 0 here, while indelRatio below gives them 100.
    EXPECT_FLOAT_EQ(textSimilarity("", ""), 0.0f);
    // Characters, not code units, whether a word is plain ASCII or not.
    const QList<std::tuple<QString, QString, float>> similarities{
        {"kubernetes", "kubernetis", 0.9f},
        {"Zo\u00eb", "Zoe\u0308", 1.0f},   // one spelling composed, one not
        {"Zoe", "Zoe\u0308", 2.0f / 3.0f}, // e and e-with-diaeresis differ; the mark is no character
        {"ab\r\ncd", "ab\ncd", 0.8f},      // carriage return and line feed are one character
        {"na\u00efve", "naive", 0.8f},
        {"\U0001F600ab", "ab", 2.0f / 3.0f}, // a character beyond the basic plane counts once
    };
    // Both orders are tried because the measure must be symmetric.
    for (const auto& [a, b, similarity] : similarities) {
        EXPECT_FLOAT_EQ(textSimilarity(a, b), similarity) << a.toStdString() << " / " << b.toStdString();
        EXPECT_FLOAT_EQ(textSimilarity(b, a), similarity) << b.toStdString() << " / " << a.toStdString();
    }

    // Twice the longest common subsequence over the summed lengths, as a percentage. "flaw" and
    // "lawn" share "law": 6/8 is 75. The second row shares five letters: 10/16 is 62.5 and comes
    // back as 62.
    const QList<std::tuple<QString, QString, int>> ratios{
        {"flaw", "lawn", 75},
        {"abcdefgh", "abcdexyz", 62},
        {"", "", 100},
        {"", "abc", 0},
        {"word", "word", 100},
        // Canonically equivalent spellings are the same characters.
        {"Zo\u00eb", "Zoe\u0308", 100},
    };
    for (const auto& [a, b, ratio] : ratios)
        EXPECT_EQ(indelRatio(a, b), ratio) << a.toStdString() << " / " << b.toStdString();
}

TEST(StringSimilarity, CaseTests)
{
    // Capitalised means a capital first and none after it, so "HELLO" and "HeLlo" fail. A digit in
    // front fails too, while punctuation at the end does no harm.
    const QList<std::pair<QString, bool>> capitalised{
        {"Hello", true},  {"HELLO", false},  {"hello", false}, {"", false},
        {"HeLlo", false}, {"1hello", false}, {"Élan", true},   {"Hello!", true},
    };
    for (const auto& [word, expected] : capitalised)
        EXPECT_EQ(isCapitalized(word), expected) << word.toStdString();

    // A replacement with inner capitals keeps its own casing whatever the original looks like.
    // Otherwise an original all in capitals raises every letter, and a capitalised one raises the
    // first. A lower-case original never lowers the replacement, and "123" has no letters, so it
    // does not pass for all capitals.
    const QList<std::tuple<QString, QString, QString>> transfers{
        {"HELLO", "world", "WORLD"},
        {"Hello", "world", "World"},
        {"hello", "World", "World"},
        {"Hello", "camelCase", "camelCase"},
        {"HELLO", "camelCase", "camelCase"},
        {"123", "world", "world"},
        {"HELLO", "", ""},
        {"Hello", "ébène", "Ébène"},
    };
    for (const auto& [original, replacement, expected] : transfers)
        EXPECT_EQ(transferCase(original, replacement), expected) << original.toStdString();
}
