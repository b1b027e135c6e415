// The language layer under the transformers: ICU expressions, boundaries, language guess, tagger.
#include "platform/language/LanguageRecognizer.h"
#include "platform/language/Regex.h"
#include "platform/language/TextBoundaries.h"
#include "platform/language/WordNetTagger.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <thread>
#include <vector>

using namespace sonavra::language;

TEST(LanguageRegex, IcuSemanticsOverUtf16)
{
    // The text holds three candidates but gives two matches: in "discolour" the c follows a
    // letter, so \b fails there, while CaseInsensitive lets both "Colour" and "COLOR" through.
    auto re = Regex::cached(QStringLiteral("\\bcolou?r\\b"), Regex::CaseInsensitive);
    ASSERT_TRUE(re);
    const QString text = QStringLiteral("\U0001F600 Colour and COLOR, discolour");
    const auto matches = re->findAll(text);
    // Has to stop the test on failure, since the lines below index into the list.
    ASSERT_EQ(matches.size(), 2);
    EXPECT_EQ(matches[0].text(text), QStringLiteral("Colour"));
    EXPECT_EQ(matches[0].start, 3); // after a surrogate pair and a blank, in UTF-16 units
    EXPECT_EQ(matches[1].text(text), QStringLiteral("COLOR"));
    // \w covers every script's letters, so a word boundary falls only at non-letters.
    auto ja = Regex::cached(QStringLiteral("(\\s?)\\b\u307E\u308B\\b"));
    // The blank is optional in the pattern, so this string fails on the boundary alone: the
    // character before U+307E is a letter too. In the next string a blank stands there, which \s?
    // takes and after which \b holds.
    EXPECT_FALSE(ja->contains(QStringLiteral("\u306F\u3044\u307E\u308B")));
    EXPECT_TRUE(ja->contains(QStringLiteral("\u306F\u3044 \u307E\u308B")));
}

TEST(LanguageRegex, BadPatternsAndEscaping)
{
    // A pattern that does not compile gives an empty result instead of throwing, so callers have
    // to test it before use.
    EXPECT_FALSE(Regex::cached(QStringLiteral("(unclosed")));
    EXPECT_FALSE(Regex::cached(QStringLiteral("(unclosed"))); // the failure is remembered, still nothing
    // The text is full of regex operators and is compiled after escaping, so it should match
    // itself and nothing else.
    auto literal = Regex::cached(Regex::escape(QStringLiteral("a.b*c (d) [e] {f} $g ^h | i \\ j / k ?")));
    ASSERT_TRUE(literal);
    EXPECT_TRUE(literal->contains(QStringLiteral("a.b*c (d) [e] {f} $g ^h | i \\ j / k ?")));
    // Only the dot's place differs: a dot left unescaped would accept the x and let this string
    // match.
    EXPECT_FALSE(literal->contains(QStringLiteral("axb*c (d) [e] {f} $g ^h | i \\ j / k ?")));
    // ICU reads $1 and the backslash as syntax in a replacement, and this pattern has no group 1.
    // The literal form must insert them as they are, once for each x in "xax", with the a kept
    // between.
    EXPECT_EQ(Regex::cached(QStringLiteral("x"))->replaceAllLiteral(QStringLiteral("xax"), QStringLiteral("$1\\")),
              QStringLiteral("$1\\a$1\\"));
}

TEST(LanguageRegex, CacheIsSharedAcrossThreads)
{
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes an element of its own: no lock is
    // needed and nothing reallocates under them.
    std::vector<const Regex*> seen(8);
    // The index is captured by value because the loop goes on changing i while the threads run.
    for (int i = 0; i < 8; ++i)
        threads.emplace_back([&seen, i] {
            auto re = Regex::cached(QStringLiteral("\\bshared-pattern-\\d+\\b"));
            seen[i] = re.get();
            // Matching runs here on several threads at once, so it also exercises concurrent use
            // of the one shared pattern, not just the lookup.
            EXPECT_EQ(re->findAll(QStringLiteral("shared-pattern-1 shared-pattern-22")).size(), 2);
        });
    // Joining comes before reading seen, which makes the threads' writes visible here. A
    // std::thread destroyed while still joinable would end the program.
    for (auto& t : threads)
        t.join();
    // Only addresses are compared and none is followed, so the threads' own handles may be gone by
    // now.
    for (const Regex* r : seen)
        EXPECT_EQ(r, seen[0]);
}

TEST(LanguageBoundaries, WordsAndSentences)
{
    const QString text = QStringLiteral("Hello, Dr. Smith. It's 3.5 km! Ok?");
    QStringList words;
    // The segments also cover blanks and punctuation, so isWord is what picks out the words.
    for (const TextRange& r : wordSegments(text))
        if (r.isWord)
            words.append(text.mid(r.start, r.length));
    // A full stop between digits and an apostrophe between letters do not break a word, so "3.5"
    // and "It's" stay whole, while the full stop after "Dr" is left out.
    EXPECT_EQ(words, (QStringList{"Hello", "Dr", "Smith", "It's", "3.5", "km", "Ok"}));
    QStringList sentences;
    // The offsets refer to the string passed in, so the literal given to mid() below must stay
    // identical to this one.
    for (const TextRange& r : sentenceSegments(QStringLiteral("I went home. However, it was late.\nNew line")))
        sentences.append(QStringLiteral("I went home. However, it was late.\nNew line").mid(r.start, r.length));
    // Each range keeps the blank or newline that follows its sentence, so the pieces of 13, 22 and
    // 8 units join up to the whole input of 43.
    EXPECT_EQ(sentences, (QStringList{"I went home. ", "However, it was late.\n", "New line"}));
    EXPECT_TRUE(wordSegments(QString()).isEmpty());
}

TEST(LanguageRecognizer, DominantLanguage)
{
    EXPECT_EQ(dominantLanguage(
                  QStringLiteral("The quick brown fox jumps over the lazy dog and runs far away into the forest.")),
              QStringLiteral("en"));
    EXPECT_EQ(
        dominantLanguage(QStringLiteral("Heute morgen habe ich mit meinem Nachbarn \u00fcber das Wetter gesprochen.")),
        QStringLiteral("de"));
    // Chinese is reported with its script, here Simplified, and not as a bare "zh".
    EXPECT_EQ(dominantLanguage(QStringLiteral("\u6211\u4eec\u660e\u5929\u53bb\u5317\u4eac\u770b\u671b\u6211\u7684\u670b"
                                              "\u53cb\u548c\u4ed6\u7684\u5bb6\u4eba\u3002")),
              QStringLiteral("zh-Hans"));
    // Text without letters gives no language at all instead of a default, so callers must handle
    // an empty result.
    EXPECT_FALSE(dominantLanguage(QString()));
    EXPECT_FALSE(dominantLanguage(QStringLiteral("12345 !!!")));
    // Kana mixed with two Han characters must still come out as Japanese, not as Chinese.
    EXPECT_EQ(dominantLanguage(QStringLiteral("\u3053\u3093\u306b\u3061\u306f\u3001\u5143\u6c17\u3067\u3059\u304b")),
              QStringLiteral("ja"));
    EXPECT_EQ(dominantLanguage(QStringLiteral("\uc548\ub155\ud558\uc138\uc694 \ubc18\uac11\uc2b5\ub2c8\ub2e4")),
              QStringLiteral("ko"));
}

namespace {

// Tags one occurrence of a word, counted from 0. In "Please check the check" occurrence 0 is found
// at 7, and occurrence 1 by searching again from 8, at 17. The word must occur often enough: a
// miss gives -1, from which the next round would start over at 0.
QString lexical(WordNetTagger& tagger, const QString& text, const QString& word, int occurrence = 0)
{
    tagger.setString(text);
    qsizetype at = -1;
    for (int i = 0; i <= occurrence; ++i)
        at = text.indexOf(word, at + 1);
    const auto tag = tagger.tagAt(at, TokenUnit::word, TagScheme::lexicalClass);
    // A missing tag becomes "none", which no table expects, so it shows up as an ordinary
    // mismatch.
    return tag ? tagName(*tag) : QStringLiteral("none");
}

// Looks at the first occurrence only, so a word in the name table must not appear earlier in its
// sentence in another role.
QString nameType(WordNetTagger& tagger, const QString& text, const QString& word)
{
    tagger.setString(text);
    const auto tag = tagger.tagAt(text.indexOf(word), TokenUnit::word, TagScheme::nameType);
    return tag ? tagName(*tag) : QStringLiteral("none");
}

struct LexCase
{
    const char* sentence;
    const char* word;
    // Zero-based, and needed where a sentence holds the word twice with different tags.
    int occurrence;
    const char* tag;
};

} // namespace

TEST(Tagger, LexicalClassOnTheTransformersSentences)
{
    WordNetTagger tagger;
    // The words are spelled alike as noun and verb, so the tag has to come from the context:
    // "check" is both within a single sentence.
    const LexCase cases[] = {
        {"Please check the check", "check", 0, "Verb"},
        {"Please check the check", "check", 1, "Noun"},
        {"We practice every day", "practice", 0, "Verb"},
        {"a driver's license", "license", 0, "Noun"},
        {"They license the software", "license", 0, "Verb"},
        {"The front tire was flat", "tire", 0, "Noun"},
        {"I tire easily", "tire", 0, "Verb"},
        {"he parked by the curb", "curb", 0, "Noun"},
    };
    for (const LexCase& c : cases) {
        // A failed comparison prints just the two tags; the trace adds the sentence they belong
        // to.
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(lexical(tagger, QString::fromUtf8(c.sentence), QString::fromUtf8(c.word), c.occurrence),
                  QString::fromUtf8(c.tag));
    }
}

// Sentences not used while writing the rules: how well the tagger does on plain text.
TEST(Tagger, LexicalClassOnHeldOutSentences)
{
    WordNetTagger tagger;
    // Each word must be written as in its sentence, capital included, because the search is
    // case-sensitive: "light" would not be found in "Light the candle".
    const LexCase cases[] = {
        {"The children play in the park after school", "play", 0, "Verb"},
        {"We watched a play at the theatre", "play", 0, "Noun"},
        {"She will book a table for two", "book", 0, "Verb"},
        {"He lost the book on the train", "book", 0, "Noun"},
        {"They run every morning", "run", 0, "Verb"},
        {"It was a long run", "run", 0, "Noun"},
        {"You should address the letter", "address", 0, "Verb"},
        {"Send it to my address", "address", 0, "Noun"},
        {"The old man walked slowly", "slowly", 0, "Adverb"},
        {"The old man walked slowly", "old", 0, "Adjective"},
        {"I need to record the meeting", "record", 0, "Verb"},
        {"This is a new record", "record", 0, "Noun"},
        {"They saw the light fade", "light", 0, "Noun"},
        {"Light the candle", "Light", 0, "Verb"},
        {"Thanks for the call", "call", 0, "Noun"},
        {"We plan to leave early", "plan", 0, "Verb"},
        {"Water the plants daily", "Water", 0, "Verb"},
        {"The water is cold", "water", 0, "Noun"},
        {"The door is open", "open", 0, "Adjective"},
        {"My watch stopped", "watch", 0, "Noun"},
        {"Watch the road", "Watch", 0, "Verb"},
        {"They design houses", "design", 0, "Verb"},
        {"Time flies like an arrow", "flies", 0, "Verb"},
        {"The sign was red", "sign", 0, "Noun"},
    };
    int right = 0;
    // A miss is recorded without leaving the loop, so one run lists every sentence that went
    // wrong.
    for (const LexCase& c : cases) {
        const QString got = lexical(tagger, QString::fromUtf8(c.sentence), QString::fromUtf8(c.word), c.occurrence);
        if (got == QString::fromUtf8(c.tag))
            ++right;
        else
            ADD_FAILURE() << c.sentence << ": " << c.word << " tagged " << got.toStdString();
    }
    // Any miss has already failed the test by now; this adds the score, for example 22 against 24
    // after two misses.
    EXPECT_EQ(right, int(std::size(cases)));
}

TEST(Tagger, NameTypes)
{
    WordNetTagger tagger;
    // The OtherWord rows keep a capital letter from being enough for a name: "May" and "Bill" are
    // also first names, but open their sentences as verbs. "York" and "Barack" ask about one part
    // of a longer name.
    const struct
    {
        const char* sentence;
        const char* word;
        const char* tag;
    } cases[] = {
        {"Hello World this is Paris", "Paris", "PlaceName"},
        {"Hello World this is Paris", "World", "OtherWord"},
        {"Paris is lovely in spring", "Paris", "PlaceName"},
        {"We flew from London to New York", "London", "PlaceName"},
        {"We flew from London to New York", "York", "PlaceName"},
        {"I met Einstein once", "Einstein", "PersonalName"},
        {"The report went to NATO yesterday", "NATO", "OrganizationName"},
        {"Yesterday Mr Dubrovsky called", "Dubrovsky", "PersonalName"},
        {"She works at Sonavra Inc now", "Sonavra", "OrganizationName"},
        {"We moved to Tallinn last year", "Tallinn", "PlaceName"},
        {"May I come in", "May", "OtherWord"},
        {"Barack Obama visited Berlin", "Barack", "PersonalName"},
        {"The Thames flows through London", "Thames", "PlaceName"},
        {"She moved to Chicago last year", "Chicago", "PlaceName"},
        {"I read Shakespeare at school", "Shakespeare", "PersonalName"},
        {"Bill the customer", "Bill", "OtherWord"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sentence);
        EXPECT_EQ(nameType(tagger, QString::fromUtf8(c.sentence), QString::fromUtf8(c.word)), QString::fromUtf8(c.tag));
    }
}

TEST(Tagger, TokensCoverTheWholeString)
{
    WordNetTagger tagger;
    const QString text = QStringLiteral("Hi, Anna! (It's late.)\n\nBye");
    tagger.setString(text);
    qsizetype pos = 0;
    for (const TaggedToken& t : tagger.tags(TokenUnit::word, TagScheme::nameTypeOrLexicalClass)) {
        // Each token must start where the one before ended, which rules out gaps and overlaps; the
        // check after the loop rules out a missing tail.
        EXPECT_EQ(t.start, pos);
        pos = t.start + t.length;
    }
    EXPECT_EQ(pos, text.size());
    // Offset 2 is the comma, right after the two letters of "Hi".
    EXPECT_EQ(tagger.tagAt(2, TokenUnit::word, TagScheme::lexicalClass), Tag::otherPunctuation);
    EXPECT_EQ(tagger.tagAt(text.indexOf(QLatin1Char('\n')), TokenUnit::word, TagScheme::lexicalClass),
              Tag::paragraphBreak);
    // The size is one past the last character, so no token lies there and the answer is empty.
    EXPECT_FALSE(tagger.tagAt(text.size(), TokenUnit::word, TagScheme::lexicalClass));
    const auto sentences = tagger.tags(TokenUnit::sentence, TagScheme::lexicalClass);
    // Guards first() and last(), which need a non-empty list. The exact number is left open, as
    // only the two ends are compared.
    ASSERT_GE(sentences.size(), 3);
    EXPECT_EQ(text.mid(sentences.first().start, sentences.first().length), QStringLiteral("Hi, Anna! "));
    EXPECT_EQ(text.mid(sentences.last().start, sentences.last().length), QStringLiteral("Bye"));
}
