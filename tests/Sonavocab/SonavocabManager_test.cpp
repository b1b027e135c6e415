// The manager's text path and the transcript formatter.
#include "Sonavocab/SonavocabManager.h"
#include "Sonavocab/TranscriptionFormatter.h"

#include <gtest/gtest.h>

using namespace sonavocab;

// Checks the correction of transcript text against a word list, and the clean-up and spelling of
// finished text. applyVocabulary and textVocabulary work from one vocabulary that the manager
// keeps for the latest list, so a call with another list replaces it. languageKey and the
// formatter need no manager object.
TEST(SonavocabManager, CorrectsByTextAndKeepsSegments)
{
    SonavocabManager manager;
    const QList<sonavra::RecordingSegment> segments{{"we run kubernetis", 0.0f, 1.5f, std::nullopt, std::nullopt}};

    // With an empty list both text and segments pass through unchanged.
    const auto untouched = manager.applyVocabulary("we run kubernetis", segments, {});
    EXPECT_EQ(untouched.text, "we run kubernetis");
    EXPECT_EQ(untouched.segments, segments);

    const auto corrected = manager.applyVocabulary("we run kubernetis", segments, {"Kubernetes", "Grafana"});
    EXPECT_EQ(corrected.text, "we run Kubernetes");
    // Only the joined text is corrected; the segment still reads "kubernetis", as heard.
    EXPECT_EQ(corrected.segments, segments);
    // A changed list, reordering included, is a new vocabulary; an equal one is reused.
    EXPECT_EQ(manager.applyVocabulary("grafanna", {}, {"Grafana", "Kubernetes"}).text, "Grafana");
    // "Kubernetes" has left the list, so the word must stay. A vocabulary left over from the call
    // before would have corrected it.
    EXPECT_EQ(manager.applyVocabulary("kubernetis", {}, {"Grafana"}).text, "kubernetis");
}

TEST(SonavocabManager, ReusesTheTextVocabularyUntilTheListChanges)
{
    SonavocabManager manager;
    const QStringList words{"Kubernetes", "Grafana"};
    const std::shared_ptr<const Vocabulary> first = manager.textVocabulary(words);
    manager.applyVocabulary("we run kubernetis", {}, words);
    EXPECT_EQ(manager.textVocabulary(words), first); // the same object, not an equal one
    // Lists are matched by content, so a copy finds the same object.
    EXPECT_EQ(manager.textVocabulary(QStringList(words)), first);

    const std::shared_ptr<const Vocabulary> reordered = manager.textVocabulary({"Grafana", "Kubernetes"});
    EXPECT_NE(reordered, first);
    EXPECT_EQ(manager.applyVocabulary("grafanna", {}, {"Grafana", "Kubernetes"}).text, "Grafana");
    EXPECT_EQ(manager.textVocabulary({"Grafana", "Kubernetes"}), reordered);
    // first still owns the old vocabulary, so its address cannot be reused and differing pointers
    // prove a rebuild.
    EXPECT_NE(manager.textVocabulary(words), first); // one cached list at a time: built again
}

TEST(SonavocabManager, LanguageKeys)
{
    // The key is the part before the first hyphen or underscore, in lower case: "EN_us" gives
    // "en". Two values are mapped further, "auto" to "en" and "nb" to "no". A lone "-" has no such
    // part and comes back as it is.
    const QList<std::pair<QString, QString>> cases{
        {"en-GB", "en"}, {"EN_us", "en"},   {"auto", "en"},    {"AUTO", "en"}, {"de", "de"},
        {"pt_BR", "pt"}, {"zh-Hant", "zh"}, {"zh-Hans", "zh"}, {"zh", "zh"},   {"nb", "no"},
        {"nb-NO", "no"}, {"no", "no"},      {"-", "-"},        {"", ""},
    };
    for (const auto& [code, key] : cases)
        EXPECT_EQ(SonavocabManager::languageKey(code), key) << code.toStdString();
}

TEST(TranscriptionFormatter, CleansAndSpellsBritishForBritishEnglish)
{
    struct Case
    {
        QString text, language, formatted;
    };
    // Tags such as [BLANK_AUDIO], *laughs* and (music) go whatever the language, and the space
    // they leave at the ends goes too, so text made only of tags becomes empty. British spelling
    // needs the region GB or UK; plain "en" keeps "color".
    const QList<Case> cases{
        {"[BLANK_AUDIO] The color of the theater. (music)", "en-GB", "The colour of the theatre."},
        {"The color of the theater.", "en-UK", "The colour of the theatre."},
        {"[BLANK_AUDIO] The color of the theater.", "en-US", "The color of the theater."},
        {"The color of the theater.", "en", "The color of the theater."},
        {"[BLANK_AUDIO] *laughs* (music)", "en-GB", ""},
        {"", "en-GB", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TranscriptionFormatter::format(c.text, c.language), c.formatted) << c.text.toStdString();
}
