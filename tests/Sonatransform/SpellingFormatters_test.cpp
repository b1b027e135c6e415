/*
 * Checks the two spelling steps, American and British, on English text. Both replace whole words
 * from tables and keep the capitals of the word they replace. The British direction does more,
 * because some American spellings cover two British ones: it weighs the part of speech or the
 * nearby words before it changes them.
 */
#include "support/Run.h"

using namespace sonatransform::test;

TEST(AmericanSpelling, WholeWordsInTheCaseOfTheWord)
{
    // A hyphen ends a word, so "colour-blind" changes, but "discolour" does not change for the
    // "colour" inside it. Capitals carry over: "Theatre" gives "Theater" and "ORGANISE" gives
    // "ORGANIZE".
    expectCases(step(K::americanSpelling),
                {
                    {"The colour of the Theatre", "The color of the Theater"},
                    {"ORGANISE", "ORGANIZE"},
                    {"colours, please", "colors, please"},
                    {"discolour", "discolour"},
                    {"colour-blind", "color-blind"},
                    {"whilst", "while"},
                    {"programme", "program"},
                    {"We analysed the catalogue in the centre", "We analyzed the catalog in the center"},
                    {"travelled to the kerb", "traveled to the curb"},
                });
}

TEST(BritishSpelling, TablesAndWordsNeverChanged)
{
    // Not the reverse of the American table: "whilst" and "programme" become "while" and "program"
    // there, but those two are left alone here, since both are ordinary British words as well.
    expectCases(step(K::britishSpelling),
                {
                    {"I like the color gray", "I like the colour grey"},
                    {"Center", "Centre"},
                    {"while we walked toward the program", "while we walked toward the program"},
                    {"She traveled and realized it", "She travelled and realised it"},
                    {"skillful", "skilful"},
                });
}

TEST(BritishSpelling, RoleWordsFollowTheTagger)
{
    expectCases(step(K::britishSpelling), {
                                              {"We practice every day", "We practise every day"},
                                              {"a driver's license", "a driver's licence"},
                                              {"They license the software", "They license the software"},
                                              {"The front tire was flat", "The front tyre was flat"},
                                              {"I tire easily", "I tire easily"},
                                          });
}

// Part of speech alone would not settle these. "check" is a noun in both "a quick check" and
// "deposited the check", but only the second becomes "cheque". In the same way "five meters" and
// "3 meters" follow a number and change, while "the gas meter" does not.
TEST(BritishSpelling, GuardedWordsNeedTheirMeaning)
{
    // A check is a cheque only where money is meant; a draft a draught only for beer or air;
    // a meter a metre only as a length; curb a kerb only as a noun.
    expectCases(step(K::britishSpelling), {
                                              {"Please check the check", "Please check the check"},
                                              {"Let me do a quick check", "Let me do a quick check"},
                                              {"I wrote a check for $50", "I wrote a cheque for $50"},
                                              {"She deposited the check", "She deposited the cheque"},
                                              {"the first draft of the report", "the first draft of the report"},
                                              {"a pint of draft beer", "a pint of draught beer"},
                                              {"the gas meter is broken", "the gas meter is broken"},
                                              {"it is five meters long", "it is five metres long"},
                                              {"about 3 meters away", "about 3 metres away"},
                                              {"we need to curb spending", "we need to curb spending"},
                                              {"he parked by the curb", "he parked by the kerb"},
                                          });
}
