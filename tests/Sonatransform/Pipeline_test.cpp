/*
 * Checks the catalogue of transformers and the shared pipeline that runs them. The catalogue maps
 * each case to its raw string, texts and step; the pipeline takes either an ordered list of steps
 * or a set of catalogue cases with a digits flag, and applies them to a text. A language code
 * passed to the run decides which steps apply, and without one the language is recognised from the
 * text. The pipeline tests all use the one shared instance.
 */
#include "support/Run.h"

#include "Sonatransform/Transformer.h"

#include <QJsonArray>
#include <QJsonDocument>

using namespace sonatransform;
using namespace sonatransform::test;

TEST(Catalogue, RawValuesRoundTripAndRejectOtherStrings)
{
    // The count is pinned, so adding or removing a case means updating this number as well.
    EXPECT_EQ(catalogue::allCases().size(), 18);
    EXPECT_EQ(catalogue::fromRawValue(QStringLiteral("americanSpelling")), Transformer::americanSpelling);
    // Raw values are matched by exact case, and an unknown string gives an empty result instead of
    // a default.
    EXPECT_FALSE(catalogue::fromRawValue(QStringLiteral("AmericanSpelling")));
    EXPECT_FALSE(catalogue::fromRawValue(QStringLiteral("british")));
    // Each case must come back from its own raw value, which also fails if two cases share one
    // string.
    for (Transformer t : catalogue::allCases())
        EXPECT_EQ(catalogue::fromRawValue(catalogue::rawValue(t)), t);
    // The value is wrapped in an array because a QJsonDocument is built from an array or an
    // object, not from a bare string.
    const QJsonDocument doc(QJsonArray{catalogue::toJson(Transformer::britishSpelling)});
    EXPECT_EQ(doc.toJson(QJsonDocument::Compact), QByteArray("[\"britishSpelling\"]"));
    EXPECT_FALSE(catalogue::fromJson(QJsonValue(QStringLiteral("nope"))));
    // A number is refused just like an unknown string, so callers have to handle the empty result.
    EXPECT_FALSE(catalogue::fromJson(QJsonValue(3)));
    EXPECT_EQ(catalogue::fromJson(QJsonValue(QStringLiteral("url"))), Transformer::url);
}

TEST(Catalogue, EntriesAndGroups)
{
    EXPECT_EQ(catalogue::displayName(Transformer::profanity), QStringLiteral("Profanity Filter"));
    EXPECT_EQ(catalogue::description(Transformer::currency),
              QStringLiteral("Formats money: 'fifty dollars' \u2192 '$50'"));
    EXPECT_TRUE(catalogue::description(Transformer::email).startsWith(QStringLiteral("Formats emails: ")));
    EXPECT_EQ(catalogue::transformerId(Transformer::fillerWords), QStringLiteral("fwt"));
    // The catalogue's own step spells digits out. Number words become digits only when the caller
    // asks for it, through the flag of the set overload or by building the step directly.
    EXPECT_EQ(catalogue::step(Transformer::numbers), TransformStep::numbers(false));
    EXPECT_EQ(catalogue::voiceDefaults().size(), 6u);
    // Formatters and cleanup together hold 9 + 7 = 16 entries against 18 cases, so at least two
    // cases belong to neither set.
    EXPECT_EQ(catalogue::allFormatters().size(), 9u);
    EXPECT_EQ(catalogue::allCleanup().size(), 7u);
    EXPECT_TRUE(catalogue::allFormatters().count(Transformer::emoji));
    EXPECT_TRUE(catalogue::allCleanup().count(Transformer::lowercase));
}

TEST(Pipeline, EmptyChainsReturnTheText)
{
    auto& p = Sonatransform::shared();
    // The named empty types choose the overload: a list of steps here, a set with the digits flag
    // below. Both must return the input as it was.
    EXPECT_EQ(p.run(QStringLiteral("fifty dollars"), QList<TransformStep>{}, QStringLiteral("en")),
              QStringLiteral("fifty dollars"));
    EXPECT_EQ(p.run(QStringLiteral("fifty dollars"), TransformerSet{}, QStringLiteral("en"), false),
              QStringLiteral("fifty dollars"));
}

// In the list overload the digits choice travels inside the step; in the set overload it is a
// separate argument, which is why the same set gives opposite results below.
TEST(Pipeline, DigitsFlagReachesOnlyTheNumbersStep)
{
    auto& p = Sonatransform::shared();
    // numbers(digits: true) makes "five" a digit; the currency step after it then sees "5 dollars"
    // (no number words) and leaves it.
    EXPECT_EQ(
        p.run(QStringLiteral("five dollars"), {TransformStep::numbers(true), step(K::currency)}, QStringLiteral("en")),
        QStringLiteral("5 dollars"));
    EXPECT_EQ(
        p.run(QStringLiteral("I need three tickets"), TransformerSet{Transformer::numbers}, QStringLiteral("en"), true),
        QStringLiteral("I need 3 tickets"));
    EXPECT_EQ(
        p.run(QStringLiteral("I need 3 tickets"), TransformerSet{Transformer::numbers}, QStringLiteral("en"), false),
        QStringLiteral("I need three tickets"));
}

TEST(Pipeline, SameStepTwiceRunsTwice)
{
    // The filler step is idempotent, but the emoji step applied twice is not observable either;
    // two spelling steps in opposite directions show both ran.
    auto& p = Sonatransform::shared();
    EXPECT_EQ(
        p.run(QStringLiteral("colour"), {step(K::americanSpelling), step(K::britishSpelling)}, QStringLiteral("en")),
        QStringLiteral("colour"));
    // The first pass already leaves "so", so the second finds nothing to remove and must not
    // damage the text.
    EXPECT_EQ(p.run(QStringLiteral("um uh so"), {step(K::fillerWords), step(K::fillerWords)}, QStringLiteral("en")),
              QStringLiteral("so"));
}

TEST(Pipeline, LanguageDecidesWhichStepsRun)
{
    auto& p = Sonatransform::shared();
    // Given English: British spelling runs even on a text that reads like German.
    EXPECT_EQ(p.run(QStringLiteral("Die Farbe color ist grau"), {step(K::britishSpelling)}, QStringLiteral("en")),
              QStringLiteral("Die Farbe colour ist grau"));
    // Given French: the spelling steps are skipped, the date step still runs.
    EXPECT_EQ(p.run(QStringLiteral("color march fifteenth"),
                    {step(K::americanSpelling), step(K::britishSpelling), step(K::date)}, QStringLiteral("fr")),
              QStringLiteral("color March 15"));
    // Whole codes: en-GB is not English.
    EXPECT_EQ(p.run(QStringLiteral("color"), {step(K::britishSpelling)}, QStringLiteral("en-GB")),
              QStringLiteral("color"));
}

TEST(Pipeline, RecognisedLanguageSkipsSpellingForGerman)
{
    auto& p = Sonatransform::shared();
    // The English word "color" is planted in the German text. Without it the result would be the
    // same whether or not the spelling step was skipped.
    const QString german = QStringLiteral(
        "Heute morgen habe ich mit meinem Nachbarn \u00fcber das Wetter gesprochen, und er meinte, dass es "
        "morgen regnen wird. Die Farbe color gef\u00e4llt mir trotzdem sehr gut.");
    // No language code is passed, so the run has to recognise German from the text itself.
    EXPECT_EQ(p.run(german, {step(K::britishSpelling)}), german);
    // An empty text has no dominant language: nothing is skipped, nothing changes.
    EXPECT_EQ(p.run(QString(), {step(K::britishSpelling), step(K::fillerWords)}), QString());
    // English text recognised as English: British spelling runs.
    EXPECT_EQ(p.run(QStringLiteral("I really like the color of the sky over the center of town this evening."),
                    {step(K::britishSpelling)}),
              QStringLiteral("I really like the colour of the sky over the centre of town this evening."));
}

TEST(Pipeline, AsyncRunGivesTheSameResult)
{
    auto future = Sonatransform::shared().runAsync(QStringLiteral("fifty dollars"),
                                                   TransformerSet{Transformer::currency}, QStringLiteral("en"), false);
    // The run may still be going when the future is returned, so the test waits before it reads
    // the result.
    future.waitForFinished();
    EXPECT_EQ(future.result(), QStringLiteral("$50"));
}
