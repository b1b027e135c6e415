// Word classes on the system's Hunspell dictionaries.
#include "Sonavocab/SpellChecking.h"

#include <gtest/gtest.h>

using namespace sonavocab;
using E = WordEligibility;

// Sorts the words of a sentence into protected, misspelled and proper noun, then checks what that
// rests on: the choice of checker language and the spelling test itself. The class of a word can
// depend on the word before it, so words are passed as a list in spoken order. The dictionaries of
// all languages listed here must be installed.
TEST(SpellChecking, ClassifiesWords)
{
    struct Case
    {
        QStringList words;
        QList<E> expected;
    };
    // A capital counts as a proper noun only inside a sentence. After "met" or "done," London
    // qualifies; as the first word, or after "done." or "done;", the capital may come from the
    // position alone and the word is protected. A colon does not end a sentence, an opening
    // bracket is looked past, and an empty word before it still counts as a word. Misspelling
    // comes first: "Kubernetis" is misspelled, capital or not.
    const QList<Case> cases{
        {{}, {}},
        {{"we", "42", "-", "—"}, {E::protected_, E::protected_, E::protected_, E::protected_}},
        {{"kubernetis", "Kubernetis"}, {E::misspelled, E::misspelled}},
        {{"London", "is", "far"}, {E::protected_, E::protected_, E::protected_}},
        {{"we", "met", "London"}, {E::protected_, E::protected_, E::properNoun}},
        {{"done.", "London"}, {E::protected_, E::protected_}},
        {{"done;", "London"}, {E::protected_, E::protected_}},
        {{"done,", "London"}, {E::protected_, E::properNoun}},
        {{"said:", "London"}, {E::protected_, E::properNoun}},
        {{"went", "(London)"}, {E::protected_, E::properNoun}},
        {{"went.", "(London)"}, {E::protected_, E::protected_}},
        {{"", "London"}, {E::protected_, E::properNoun}},
        {{"the", "house"}, {E::protected_, E::protected_}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SpellChecking::eligibility(c.words, "en-US"), c.expected) << c.words.join(' ').toStdString();
}

TEST(SpellChecking, ChecksInTheLanguageOfTheCode)
{
    // Case and region are dropped first. "auto" and languages without a checker here, such as "ja"
    // and "zh-Hans", fall back to English.
    const QList<std::pair<QString, QString>> languages{
        {"en-GB", "en"}, {"EN", "en"}, {"auto", "en"},    {"de-AT", "de"}, {"pt-BR", "pt"},
        {"pt", "pt"},    {"ja", "en"}, {"zh-Hans", "en"}, {"sv_SE", "sv"}, {"da", "da"},
    };
    for (const auto& [code, language] : languages)
        EXPECT_EQ(SpellChecking::checkerLanguage(code), language) << code.toStdString();

    // Every checker language has its dictionary; a word of it passes and a garbled one fails.
    const QList<std::tuple<QString, QString, QString>> words{
        {"en", "house", "hoqse"}, {"de", "Straße", "Strqße"}, {"fr", "maison", "maiqon"},
        {"es", "casa", "caqsa"},  {"it", "casa", "caqsa"},    {"pt", "casa", "caqsa"},
        {"nl", "huis", "hqis"},   {"ru", "дом", "дощм"},      {"pl", "dziękuję", "dzięqkuję"},
        {"sv", "hus", "hqus"},    {"da", "hus", "hqus"},
    };
    // Both checks are needed: a checker that accepts everything passes the first, and one that
    // rejects everything passes the second.
    for (const auto& [language, good, bad] : words) {
        EXPECT_FALSE(SpellChecking::hasMisspelling(good, language)) << language.toStdString();
        EXPECT_TRUE(SpellChecking::hasMisspelling(bad, language)) << language.toStdString();
    }
    // One flag per word, in the order given.
    EXPECT_EQ(SpellChecking::misspelledFlags({"Haus", "Hqaus", "ab"}, "de-DE"), (QList<bool>{false, true, false}));
    // English dictionary words are still words under the German checker only when German has them.
    EXPECT_EQ(SpellChecking::misspelledFlags({"house"}, "de"), (QList<bool>{true}));
}
