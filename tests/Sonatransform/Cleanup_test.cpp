/*
 * Checks the clean-up steps one at a time: list making, paragraph breaks, lower-casing, emoji,
 * profanity and typography. Each table row pairs an input with the exact text expected back, and
 * many rows are near misses that must come out unchanged. A language code after the table runs the
 * step for that language. Since each step runs alone, a failure here points to that step and not
 * to the order of a chain.
 */
#include "support/Run.h"

using namespace sonatransform::test;

// A list needs at least two labels, which is why "step one check the oil" stays a sentence. Text
// before the first label becomes the line above the bullets, and the comma or "and" that led to
// the next label is dropped.
TEST(List, SpokenLabels)
{
    // The labels are spoken small numbers: "eleven" and the digit "1" do not start an item. An
    // item with no text gives no bullet, so "number one number two eggs" leaves only "eggs".
    expectCases(step(K::list), {
                                   {"I need to buy number one milk, number two eggs, and number three bread",
                                    "I need to buy\n• milk\n• eggs\n• bread"},
                                   {"step one check the oil", "step one check the oil"},
                                   {"number one milk number two eggs", "• milk\n• eggs"},
                                   {"Item One apples ITEM TWO pears", "• apples\n• pears"},
                                   {"number eleven a number twelve b", "number eleven a number twelve b"},
                                   {"number 1 a number 2 b", "number 1 a number 2 b"},
                                   {"number one number two eggs", "• eggs"},
                                   {"Shopping: number one milk and number two eggs", "Shopping:\n• milk\n• eggs"},
                               });
}

// A break comes before a sentence that opens with a turning word such as "However", "Then" or
// "But", or after four sentences without one: six short sentences split into four and two. The
// word must match whole, so "Thence" does not count as "Then".
TEST(Paragraph, Breaks)
{
    // A text of one sentence comes back untouched, trailing spaces included.
    expectCases(step(K::paragraph), {
                                        {"Just one sentence.  ", "Just one sentence.  "},
                                        {"", ""},
                                        {"I went home. However, it was late.", "I went home.\n\nHowever, it was late."},
                                        {"First, we start. Then we go.", "First, we start.\n\nThen we go."},
                                        {"One. Two. Three. Four. Five. Six.", "One. Two. Three. Four.\n\nFive. Six."},
                                        {"It rained. So yeah.", "It rained. So yeah."},
                                        {"It rained. Thence we went.", "It rained. Thence we went."},
                                        {"It rained. But we went.", "It rained.\n\nBut we went."},
                                    });
}

// Only ordinary capitalised words are lowered. Place names, "I", all-capital words and words with
// a capital inside, such as "iPhone", keep their form. A lone "A" is lowered, so a single capital
// is not taken for an acronym.
TEST(Lowercase, KeepsNamesAndMixedCase)
{
    // "New York" shows that a name of two words is recognised as a pair.
    expectCases(step(K::lowercase), {
                                        {"Hello World this is Paris", "hello world this is Paris"},
                                        {"I think NASA is great", "I think NASA is great"},
                                        {"My iPhone and my eBay account", "my iPhone and my eBay account"},
                                        {"A Cat", "a cat"},
                                        {"", ""},
                                        {"We Flew From London To New York", "we flew from London to New York"},
                                    });
}

// Distinct phrases such as "thumbs up" convert alone, while everyday words such as "fire" need
// "emoji", "emoticon" or "symbol" after them, and that trigger word is consumed. Phrases match
// whole words, so "hot dogs" is not "hot dog" with an "s" left over.
TEST(Emoji, Descriptions)
{
    // Results are compared code point by code point: the black cat is a cat joined to a black
    // square by U+200D, and the heart carries the selector U+FE0F while the airplane does not.
    expectCases(step(K::emoji), {
                                    {"thumbs up", "\U0001F44D"},
                                    {"Thumbs Up to that", "\U0001F44D to that"},
                                    {"fire emoji", "\U0001F525"},
                                    {"fire emoticon", "\U0001F525"},
                                    {"fire", "fire"},
                                    {"plus sign", "+"},
                                    {"close parenthesis", ")"},
                                    {"smiling face with heart-eyes", "\U0001F60D"},
                                    {"heart eyes", "\U0001F60D"},
                                    {"hot dogs", "hot dogs"},
                                    {"hot dog", "\U0001F32D"},
                                    {"eleven o'clock", "eleven o'clock"},
                                    {"eleven o\u2019clock", "\U0001F55A"},
                                    {"black cat", "\U0001F408\u200D\u2B1B"},
                                    {"heart emoji", "\u2764\uFE0F"},
                                    {"airplane emoji", "\u2708"},
                                    {"100 emoji", "\U0001F4AF"},
                                    // Everyday phrases need the trigger word.
                                    {"once and for all", "once and for all"},
                                    {"for all symbol", "\u2200"},
                                    {"give me a high five", "give me a high five"},
                                    {"high five emoji", "\U0001F64F"},
                                });
}

// The replacement copies the case of the word it replaces: lower, capitalised or all capitals.
// Only whole words match, so "assessment", "class" and "hello" survive although they contain
// shorter words.
TEST(Profanity, SoftWords)
{
    expectCases(step(K::profanity), {
                                        {"what the fuck", "what the heck"},
                                        {"Fuck that", "Heck that"},
                                        {"FUCK", "HECK"},
                                        {"bullshit", "nonsense"},
                                        {"assessment class hello", "assessment class hello"},
                                        {"shit happens", "crap happens"},
                                    });
    // Each language has its own words. The French row shows that a phrase of several words can be
    // replaced as a unit, with "ça" before it kept.
    expectCases(step(K::profanity), {{"joder", "jolín"}}, QStringLiteral("es"));
    expectCases(step(K::profanity), {{"блядь", "блин"}}, QStringLiteral("ru"));
    expectCases(step(K::profanity), {{"Vaffanculo", "Vai via"}}, QStringLiteral("it"));
    expectCases(step(K::profanity), {{"ça fait chier", "ça c'est embêtant"}, {"merde", "zut"}}, QStringLiteral("fr"));
    // en-GB does not pass the language set: the step does not run.
    expectCases(step(K::profanity), {{"shit", "shit"}}, QStringLiteral("en-GB"));
}

// What follows a dash decides its replacement: a capital gives a full stop, a small letter a
// comma, and a digit or the end of the text nothing. An ellipsis follows the same capital and
// small-letter rule.
TEST(AICleanup, Typography)
{
    expectCases(step(K::aiCleanup), {
                                        {"We tried \u2014 It worked", "We tried. It worked"},
                                        {"red \u2014 green", "red, green"},
                                        {"wait -- 5 more", "wait 5 more"},
                                        {"ends with \u2014", "ends with"},
                                        {"word\u2014Word", "word. Word"},
                                        {"Wait\u2026 Really", "Wait. Really"},
                                        {"so... then", "so, then"},
                                        {"Hmm....", "Hmm..."},
                                        {"What?!!", "What?!"},
                                        {"Really???", "Really?"},
                                        {"Hello , world !", "Hello, world!"},
                                        {"Hello \n, world", "Hello, world"},
                                        {"  plain text  ", "plain text"},
                                    });
}
