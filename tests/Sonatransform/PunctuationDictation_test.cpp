/*
 * Checks the step that turns spoken names of punctuation into marks, language by language. A mark
 * closes up to the word before it and keeps the space after it, and the step tidies the whitespace
 * of the whole text as well. Names that are also everyday words are converted only where their
 * surroundings make them read as marks.
 */
#include "support/Run.h"

using namespace sonatransform::test;

TEST(PunctuationDictation, EnglishWords)
{
    // Names match in any case but only as whole words, so "commander" and "periodic" stay.
    // Whitespace before a mark goes, even a line break: "hello\ncomma" gives "hello,". An opening
    // quote keeps the space after it, hence "\" hi\"". Runs of spaces shrink to one, and spaces at
    // the ends or around a line break are dropped.
    expectCases(step(K::punctuationDictation), {
                                                   {"hello comma how are you question mark", "hello, how are you?"},
                                                   {"Hello COMMA world", "Hello, world"},
                                                   {"the commander was periodic", "the commander was periodic"},
                                                   {"a semicolon here", "a; here"},
                                                   {"hello new paragraph world", "hello\n\nworld"},
                                                   {"hello new line world", "hello\nworld"},
                                                   {"comma at the start", ", at the start"},
                                                   {"hello\ncomma", "hello,"},
                                                   {"open quote hi close quote", "\" hi\""},
                                                   {"  too   many    spaces  ", "too many spaces"},
                                                   {"line one   \n   line two", "line one\nline two"},
                                               });
}

TEST(PunctuationDictation, EverydayWordsOnlyWhereTheyReadAsMarks)
{
    // "period" is a mark at the end of a sentence, but not in the middle of one or when it is the
    // whole text. "paragraph" breaks the text between two words, yet stays after "the next".
    // "percent" alone is kept, while the two words "percent sign" become one mark.
    expectCases(step(K::punctuationDictation), {
                                                   {"I went home period", "I went home."},
                                                   {"it was a long period of time", "it was a long period of time"},
                                                   {"the trial period ended", "the trial period ended"},
                                                   {"Period", "Period"},
                                                   {"read the next paragraph", "read the next paragraph"},
                                                   {"hello paragraph world", "hello\n\nworld"},
                                                   {"Plus we need milk", "Plus we need milk"},
                                                   {"milk plus eggs", "milk plus eggs"},
                                                   {"fifty percent of people", "fifty percent of people"},
                                                   {"the percent sign", "the%"},
                                               });
}

TEST(PunctuationDictation, OtherLanguages)
{
    // "interrogación" alone closes the question, and "abre interrogación" opens it. The longer
    // phrase has to win, or "abre" would be left in the text.
    expectCases(step(K::punctuationDictation), {{"abre interrogación qué tal interrogación", "¿ qué tal?"}},
                QStringLiteral("es"));
    expectCases(step(K::punctuationDictation), {{"ouvrir les guillemets bonjour fermer les guillemets", "« bonjour»"}},
                QStringLiteral("fr"));
    // The Japanese name counts only when it stands apart: "はい まる" gets the mark, while the
    // unspaced "はいまる" is unchanged.
    expectCases(step(K::punctuationDictation),
                {{"まる", "\u3002"}, {"はい まる", "はい\u3002"}, {"はいまる", "はいまる"}}, QStringLiteral("ja"));
    expectCases(step(K::punctuationDictation), {{"hallo komma welt punkt", "hallo, welt."}}, QStringLiteral("de"));
    // The Greek upper stop is U+0387; ";" is the Greek question mark.
    expectCases(step(K::punctuationDictation), {{"ναι άνω τελεία", "ναι\u0387"}, {"τι ερωτηματικό", "τι;"}},
                QStringLiteral("el"));
    expectCases(step(K::punctuationDictation), {{"hei komma verden punktum", "hei, verden."}}, QStringLiteral("nb"));
    // Chinese gets its own full-width marks, and the space after the comma is kept as in the other
    // languages.
    expectCases(step(K::punctuationDictation), {{"你好 逗号 世界 句号", "你好， 世界。"}}, QStringLiteral("zh-Hans"));
}
