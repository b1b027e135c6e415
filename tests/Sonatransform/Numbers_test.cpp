/*
 * Checks the numbers step in both directions, with tables that pair an input with the text
 * expected back. With true the step turns number words into digits. With false it spells small
 * digits out, yet still writes larger and compound numbers as digits, so one direction does not
 * undo the other. The language code is the trailing argument and is left out of the English
 * tables.
 */
#include "support/Run.h"

using namespace sonatransform;
using namespace sonatransform::test;

TEST(Numbers, EnglishDigitsOnAndOff)
{
    // Ordinals and cardinals are converted separately, so "the first one" gives "the 1st 1".
    // "someone" pins that a number word inside a longer word is not matched.
    expectCases(TransformStep::numbers(true), {
                                                  {"I need three tickets", "I need 3 tickets"},
                                                  {"the first one", "the 1st 1"},
                                                  {"the second time", "the 2nd time"},
                                                  {"Second", "2nd"},
                                                  {"someone", "someone"},
                                                  {"tenth", "10th"},
                                              });
    // Not a plain reverse of true: "3" becomes "three", but "12" stays in digits and "twenty"
    // still turns into "20". The "4" of "4B" stays because it is joined to a letter.
    expectCases(TransformStep::numbers(false), {
                                                   {"I need 3 tickets", "I need three tickets"},
                                                   {"room 4B", "room 4B"},
                                                   {"12 cats", "12 cats"},
                                                   {"twenty cats", "20 cats"},
                                               });
}

// Words join only where they build one value: "three thousand two hundred" is 3 * 1000 + 2 * 100 =
// 3200, while "one two three" stays three numbers. An ordinal at the end makes the whole run an
// ordinal, so "twenty first" is "21st".
TEST(Numbers, MultiWordNumbersAreOneNumber)
{
    // Runs of number words are read as one number rather than word by word ("20 1").
    expectCases(TransformStep::numbers(true), {
                                                  {"twenty one", "21"},
                                                  {"one hundred", "100"},
                                                  {"one hundred and five guests", "105 guests"},
                                                  {"three thousand two hundred", "3200"},
                                                  {"twenty-one", "21"},
                                                  {"one two three", "1 2 3"},
                                                  {"the twenty first of May", "the 21st of May"},
                                                  {"thirty-second floor", "32nd floor"},
                                              });
    // Joined runs become digits even with false. "one two three" does not join, and each of its
    // words is small enough to stay spelled out.
    expectCases(TransformStep::numbers(false), {
                                                   {"twenty one", "21"},
                                                   {"one hundred", "100"},
                                                   {"one two three", "one two three"},
                                               });
}

TEST(Numbers, KnownMisreadsAreAvoided)
{
    // "second" as a unit of time must not become "2nd". It stays after "a" at the end of the text
    // or before "and", but counts as an ordinal before "chance". In "one second" only the count
    // changes.
    expectCases(TransformStep::numbers(true), {
                                                  {"wait a second", "wait a second"},
                                                  {"give me a second and I'll look", "give me a second and I'll look"},
                                                  {"one second please", "1 second please"},
                                                  {"a second chance", "a 2nd chance"},
                                              });
    // A lone "5" is spelled out, but a digit inside a decimal, a time, a price or a percentage
    // stays, since "10:30" must not be broken up into words.
    expectCases(TransformStep::numbers(false), {
                                                   {"3.5", "3.5"},
                                                   {"10:30", "10:30"},
                                                   {"$5", "$5"},
                                                   {"5%", "5%"},
                                                   {"5 apples", "five apples"},
                                               });
    // Where the word for one is also the article, it is a digit only where no word follows.
    expectCases(TransformStep::numbers(true),
                {{"un chat", "un chat"}, {"j'en veux un", "j'en veux 1"}, {"deux chats", "2 chats"}},
                QStringLiteral("fr"));
    expectCases(TransformStep::numbers(true), {{"een huis", "een huis"}, {"drie huizen", "3 huizen"}},
                QStringLiteral("nl"));
}

TEST(Numbers, OtherLanguages)
{
    // The Turkish words for 10 and 1 are converted one by one, not joined to 11. With false only
    // the 10 becomes digits; with true both do.
    expectCases(TransformStep::numbers(false), {{"on bir", "10 bir"}}, QStringLiteral("tr"));
    expectCases(TransformStep::numbers(true), {{"on bir", "10 1"}}, QStringLiteral("tr"));
    expectCases(TransformStep::numbers(true),
                {{"zwanzig Katzen und drei Hunde", "20 Katzen und 3 Hunde"}, {"der erste Tag", "der 1. Tag"}},
                QStringLiteral("de"));
    // Ordinals become digits with false too, and the ending follows the gender of the word:
    // "première" gives "1ère".
    expectCases(TransformStep::numbers(false), {{"dix-sept ans", "17 ans"}, {"la première fois", "la 1ère fois"}},
                QStringLiteral("fr"));
    expectCases(TransformStep::numbers(true), {{"la segunda vez", "la 2ª vez"}}, QStringLiteral("es"));
    // Danish text passes unchanged in both directions, so neither the word nor the digit is
    // touched.
    expectCases(TransformStep::numbers(true), {{"tre", "tre"}, {"3", "3"}}, QStringLiteral("da"));
    expectCases(TransformStep::numbers(false), {{"3", "3"}}, QStringLiteral("da"));
    // The characters for 3 and 10 stand apart here and are converted singly, giving "3 10" rather
    // than 30. Written together in the Japanese case below, they are left alone.
    expectCases(TransformStep::numbers(true), {{"\u4E09 \u5341", "3 10"}}, QStringLiteral("zh-Hans"));
    expectCases(TransformStep::numbers(true), {{"\u4E09\u5341", "\u4E09\u5341"}}, QStringLiteral("ja"));
}
