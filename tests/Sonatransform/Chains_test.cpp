// The three fixed groups run as one chain over a dictated text.
#include "support/Run.h"

#include "Sonatransform/Transformer.h"

using namespace sonatransform;

namespace {
QString runGroup(const QString& text, const TransformerSet& group, bool digits = false,
                 const std::optional<QString>& language = QStringLiteral("en"))
{
    return Sonatransform::shared().run(text, group, language, digits);
}
} // namespace

TEST(Chains, VoiceDefaults)
{
    const QString dictated = QStringLiteral(
        "meet me at half past ten pm on march fifteenth twenty twenty four, bring fifty dollars, "
        "call five five five one two three four, mail anna at example dot com or see w w w dot example dot com");
    EXPECT_EQ(
        runGroup(dictated, catalogue::voiceDefaults()),
        QStringLiteral("meet me at 10:30 PM on March 15, 2024, bring $50, call 555-1234, mail anna@example.com or see "
                       "www.example.com"));
}

TEST(Chains, AllFormatters)
{
    const QString dictated = QStringLiteral(
        "the party is at one two three north main street apartment four at seven pm, twenty one guests, "
        "three hundred euros for the cake, thumbs up");
    EXPECT_EQ(
        runGroup(dictated, catalogue::allFormatters()),
        // Without digits, the numbers step writes the lone digit of the unit as a word again.
        QStringLiteral(
            "the party is at 123 N Main Street Apt four at 7:00 PM, 21 guests, \u20AC300 for the cake, \U0001F44D"));
    // With digits, single number words become digits too.
    EXPECT_EQ(runGroup(QStringLiteral("I have three cats and fifty dollars"), catalogue::allFormatters(), true),
              QStringLiteral("I have 3 cats and $50"));
}

TEST(Chains, AllCleanup)
{
    const QString dictated = QStringLiteral(
        "Um so the Plan is simple comma we go to Paris period uh what the fuck \u2014 It works. "
        "However it is late. number one pack number two leave");
    const QString out = runGroup(dictated, catalogue::allCleanup());
    // Fillers gone, spoken marks written, profanity softened, the dash clause joined, the list
    // made, everything lower-cased but the place name and "I".
    EXPECT_EQ(out, QStringLiteral("so the plan is simple, we go to Paris. what the heck. it works.\n\nhowever it is "
                                  "late.\n\u2022 pack\n\u2022 leave"));
}

TEST(Chains, NonEnglishTextSkipsEnglishOnlySteps)
{
    // French: the list step (English only) is skipped; fillers and punctuation use French words.
    EXPECT_EQ(runGroup(QStringLiteral("euh bonjour virgule ça va point d'interrogation number one a number two b"),
                       catalogue::allCleanup(), false, QStringLiteral("fr")),
              QStringLiteral("bonjour, ça va? number one a number two b"));
}
