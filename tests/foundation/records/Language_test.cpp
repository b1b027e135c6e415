/*
 * Pins the language tables, the per-model language lists and the table of intelligence providers
 * against fixed sizes, orders and texts, so an accidental edit to that data fails here. The
 * language tests go from the raw tables to lookup by code, then to the vocabulary prompt built
 * from a language's lead-in, and end with the list chosen for a model id. The two lookups treat an
 * unknown id differently: a language lookup falls back to English, while a provider lookup returns
 * an empty result. The tests share no state and can run in any order.
 */
#include "foundation/records/IntelligenceProvider.h"
#include "foundation/records/Language.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Reduces a list to its ids in list order, so comparisons check order as well as content and
// failures print readable codes.
QStringList ids(const QList<Language> &list)
{
    QStringList out;
    for (const Language &l : list)
        out << l.id;
    return out;
}

} // namespace

TEST(Language, TablesHaveTheirSizesAndOrder)
{
    EXPECT_EQ(Language::all().size(), 133);
    struct Case
    {
        QList<Language> list;
        qsizetype size;
        const char *first3;
    };
    // The first three ids guard the order of each list without repeating it in full; "auto" has to
    // lead in these six.
    const Case cases[] = {
        {languages::whisper(), 102, "auto af sq"}, {languages::nova2(), 48, "auto multi bg"},
        {languages::nova3(), 56, "auto multi be"}, {languages::parakeetV3(), 26, "auto bg hr"},
        {languages::cohere(), 16, "auto ar zh"},   {languages::scribe(), 101, "auto af am"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.list.size(), c.size) << c.first3;
        EXPECT_EQ(ids(c.list).mid(0, 3).join(' '), c.first3);
        for (const Language &l : c.list)
            EXPECT_FALSE(l.name.isEmpty()) << "missing entry in a list: " << l.id.toStdString();
    }
    // Every entry except "auto" has a lead-in, written without a final full stop except en-GB.
    for (const Language &l : Language::all()) {
        // Comparing two booleans checks both directions at once: "auto" must have an empty
        // lead-in, and no other entry may have one.
        EXPECT_EQ(l.vocabularyString.isEmpty(), l.id == "auto") << l.id.toStdString();
        EXPECT_EQ(l.vocabularyString.endsWith('.'), l.id == "en-GB") << l.id.toStdString();
    }
}

TEST(Language, LookupReadsEnUKAndFallsBackToEnglish)
{
    EXPECT_EQ(Language::lookup("en-UK").id, "en-GB");
    EXPECT_TRUE(Language::lookup("en-UK").vocabularyString.contains("British spellings"));
    // An unknown code, a null string and the upper-case "EN" take the same fallback, which shows
    // that matching is case-sensitive and that a missing code is no error.
    for (const QString &code : {QStringLiteral("xx"), QString(), QStringLiteral("EN")})
        EXPECT_EQ(Language::lookup(code), Language::lookup("en"));
    EXPECT_EQ(Language::lookup("en").vocabularyString, "Hey, here are some of the names and words that might be used");
    // Regional entries share the lead-in of a base language, and for zh-HK that is Cantonese
    // (yue), not zh.
    EXPECT_EQ(Language::lookup("zh-HK").vocabularyString, Language::lookup("yue").vocabularyString);
    EXPECT_EQ(Language::lookup("fr-CA").vocabularyString, Language::lookup("fr").vocabularyString);
    EXPECT_EQ(Language::lookup("es-419").vocabularyString, Language::lookup("es").vocabularyString);
    EXPECT_TRUE(Language::lookup("pt-BR").vocabularyString.startsWith("Oi,"));
    EXPECT_EQ(Language::lookup("jw").name, "Javanese");
}

TEST(Language, VocabularyPrompt)
{
    const QString german = Language::lookup("de").vocabularyString;
    // The prompt is the lead-in, a space, the words joined with ", " and a closing full stop. This
    // is why the table's lead-ins normally carry no full stop of their own.
    EXPECT_EQ(Language::vocabularyPrompt("de", {"Anna", "Zürich"}, false), german + " Anna, Zürich.");
    // The last argument set to true swaps in the English lead-in although the code is "de"; the
    // words themselves stay unchanged.
    EXPECT_EQ(Language::vocabularyPrompt("de", {"Anna", "Zürich"}, true),
              "Hey, here are some of the names and words that might be used Anna, Zürich.");
    // Without words the lead-in is returned bare, with neither the trailing space nor the full
    // stop.
    EXPECT_EQ(Language::vocabularyPrompt("de", {}, false), german);
    // The lead-in of "auto" is empty, yet the separating space is still added, so the result
    // starts with two spaces. Words are neither trimmed nor deduplicated: " a " given twice
    // appears twice with its own spaces.
    EXPECT_EQ(Language::vocabularyPrompt("auto", {" a ", " a "}, false), " " + QStringLiteral(" a ,  a ."));
}

TEST(Language, NormalizedCode)
{
    // The region is dropped after a two-letter code, so "es-419" gives "es", and also for
    // "yue-HK". The three-letter "haw-US" keeps its region, and "-en", with nothing before the
    // hyphen, comes back unchanged.
    const std::pair<const char *, const char *> cases[] = {
        {"zh-TW", "zh"},  {"zh-HK", "zh"},    {"zh-CN", "zh"},   {"pt-BR", "pt"}, {"en-GB", "en"},
        {"es-419", "es"}, {"yue", "yue"},     {"yue-HK", "yue"}, {"fil", "fil"},  {"haw-US", "haw-US"},
        {"-en", "-en"},   {"multi", "multi"}, {"auto", "auto"},
    };
    for (const auto &[code, expected] : cases)
        EXPECT_EQ(Language::normalizedCode(code), expected) << code;
}

TEST(Language, SupportedLanguagesByModel)
{
    const QStringList nova2 = ids(supportedLanguages("sv-deepgram-nova-2"));
    EXPECT_TRUE(nova2.contains("zh-HK") && nova2.contains("multi"));
    // The medical id begins with the whole nova-2 id, so a plain prefix match on the shorter one
    // would wrongly offer the long list here.
    EXPECT_EQ(ids(supportedLanguages("sv-deepgram-nova-2-medical")), QStringList{"en"});
    EXPECT_EQ(ids(supportedLanguages("nvidia_parakeet-ja_483MB")), QStringList{"ja"});
    EXPECT_EQ(supportedLanguages("sv-elevenlabs-scribe").size(), 101);
    EXPECT_EQ(supportedLanguages("ggml-large-v3").size(), 102);
    // A model id that matches no known pattern gets the Whisper list, not an empty one.
    EXPECT_EQ(supportedLanguages("my-custom-model"), languages::whisper());
}

TEST(IntelligenceProvider, LookupIsExact)
{
    EXPECT_FALSE(IntelligenceProvider::lookup("OpenAI"));
    const auto openai = IntelligenceProvider::lookup("openai");
    // ASSERT stops the test on an empty result, because the lines below dereference it.
    ASSERT_TRUE(openai);
    EXPECT_EQ(openai->name, "OpenAI");
    EXPECT_EQ(openai->hostScheme, IntelligenceProviderHostScheme::https);
    const auto ollama = IntelligenceProvider::lookup("ollama");
    EXPECT_EQ(ollama->hostScheme, IntelligenceProviderHostScheme::http);
    EXPECT_TRUE(ollama->host.endsWith(":11434"));

    QStringList order, plain;
    for (const IntelligenceProvider &p : IntelligenceProvider::all()) {
        order << p.id;
        if (p.hostScheme == IntelligenceProviderHostScheme::http)
            plain << p.id;
    }
    // One joined string pins both the set of providers and their order. The order is not purely
    // alphabetical, since n3 comes after openai, so sorting the table by id would fail here.
    EXPECT_EQ(order.join(' '),
              "anthropic cerebrium cohere custom deepgram elevenlabs gemini grok groq nvidia ollama openai n3 sonavra");
    EXPECT_EQ(plain, QStringList{"ollama"});
    // These providers have an entry but no preset host, so callers must be ready for an empty one.
    for (const char *empty : {"cohere", "custom", "nvidia", "n3"})
        EXPECT_TRUE(IntelligenceProvider::lookup(empty)->host.isEmpty()) << empty;

    EXPECT_EQ(intelligenceProviderHostSchemeFromRaw("http"), IntelligenceProviderHostScheme::http);
    EXPECT_FALSE(intelligenceProviderHostSchemeFromRaw("HTTPS"));
    // Works on a copy, so the table stays as it was, and shows that the scheme takes part in
    // equality.
    IntelligenceProvider changed = *openai;
    changed.hostScheme = IntelligenceProviderHostScheme::http;
    EXPECT_NE(changed, *openai);
    // Two separate lookups collapse into one set element only if equal providers also hash
    // equally.
    EXPECT_EQ(QSet<IntelligenceProvider>({*openai, *IntelligenceProvider::lookup("openai")}).size(), 1);
}
