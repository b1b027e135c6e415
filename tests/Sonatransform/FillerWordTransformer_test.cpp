/*
 * Checks that hesitation sounds are removed as separate words in several languages, while real
 * words and line breaks stay.
 */
#include "support/Run.h"

using namespace sonatransform::test;

// A filler with a comma attached is kept, and the word after a removed one is not capitalised.
// Runs of spaces and tabs shrink to one space, but line breaks survive even when their line is
// emptied.
TEST(FillerWords, English)
{
    expectCases(step(K::fillerWords), {
                                          {"so um I think uh yes", "so I think yes"},
                                          {"Um so I think", "so I think"},
                                          {"um, I think", "um, I think"},
                                          {"a  \t b", "a b"},
                                          {"  lead and trail  ", "lead and trail"},
                                          {"one\n\nthree", "one\n\nthree"},
                                          {"um uh\nhello", "\nhello"},
                                      });
}

TEST(FillerWords, OtherLanguages)
{
    expectCases(step(K::fillerWords), {{"euh je pense", "je pense"}}, QStringLiteral("fr"));
    expectCases(step(K::fillerWords), {{"ähm ich glaube äh ja", "ich glaube ja"}}, QStringLiteral("de"));
    // Japanese is matched between spaces too: "えーと" run together with the next word stays.
    expectCases(step(K::fillerWords), {{"えーと 今日は", "今日は"}, {"えーと今日は", "えーと今日は"}},
                QStringLiteral("ja"));
    expectCases(step(K::fillerWords), {{"嗯 我们 走 吧", "我们 走 吧"}}, QStringLiteral("zh-Hans"));
    expectCases(step(K::fillerWords), {{"嗯 我們", "我們"}}, QStringLiteral("zh-Hant"));
    // Real words, not hesitations: "هم" (they), "ام" (mother, or), "आ" (come).
    expectCases(step(K::fillerWords), {{"هم ذهبوا امم", "هم ذهبوا"}, {"ام", "ام"}}, QStringLiteral("ar"));
    expectCases(step(K::fillerWords), {{"आ जाओ उम", "आ जाओ"}}, QStringLiteral("hi"));
}
