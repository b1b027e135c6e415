/*
 * Checks the text that buildPromptMessage makes from a mode, a user message and a context with
 * time, zone and locale. The first three tests compare the whole text with a list of lines, so a
 * lost blank line or a moved block fails them; the other two look for single parts. Each test
 * keeps its own PromptDateFormatter, which reaches the prompt through a pointer in PromptContext.
 * The instant is fixed, so the expected dates depend on zone and locale alone.
 */
#include "support/QtPrinters.h"

#include "language-models/PromptAssembly.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// Given in UTC, so each zone shows its own clock time: 10:05 becomes 11:05 in Berlin (UTC+1 in
// December) and 5:05 in New York (UTC-5).
const QDateTime kNow = QDateTime::fromString("2026-12-31T10:05:00Z", Qt::ISODate);

// The context keeps the formatter's address, so the formatter has to live until buildPromptMessage
// has returned.
PromptContext berlin(const PromptDateFormatter &formatter)
{
    return PromptContext{kNow, "Europe/Berlin", "en_US", &formatter};
}

Mode mode(ModeType type, const QString &language, bool translate = false, const QString &prompt = {})
{
    Mode m;
    m.type = type;
    m.language = language;
    m.translateToEnglish = translate;
    m.prompt = prompt;
    return m;
}

const QStringList kContext = {"SYSTEM CONTEXT:", "Current time: December 31, 2026 at 11:05 AM",
                              "Time zone: Europe/Berlin", "Locale: en_US"};

// The text as lines: the prompt starts with an empty line and ends with a line break.
QString lines(const QStringList &l)
{
    return l.join('\n');
}

} // namespace

TEST(PromptAssembly, VoiceModeGolden)
{
    const PromptDateFormatter formatter("Europe/Berlin", "en_US");
    const QString got = buildPromptMessage(mode(ModeType::voice, "de"), "hallo welt", berlin(formatter));
    // The voice mode has no prompt text, which leaves one empty line below INSTRUCTIONS before the
    // two that separate blocks. The code "de" appears as the name German.
    EXPECT_EQ(got, lines(QStringList{"", "INSTRUCTIONS:", "", "", ""} + kContext
                         + QStringList{"", "", "LANGUAGE:",
                                       "The user is speaking German, reformatted message should also be in German.", "",
                                       "", "USER MESSAGE:", "hallo welt", ""}));
}

TEST(PromptAssembly, CustomModeHasOwnPromptAndNoLanguageOrExamples)
{
    const PromptDateFormatter formatter("Europe/Berlin", "en_US");
    // The language "de" is set on purpose: a custom mode must still get no LANGUAGE block. The
    // prompt's two leading spaces must survive, and a message that looks like a placeholder must
    // come out unchanged.
    const QString got = buildPromptMessage(mode(ModeType::custom, "de", false, "  Make it a haiku."),
                                           "{{SV_USER_TRANSCRIPT}}", berlin(formatter));
    EXPECT_EQ(got, lines(QStringList{"", "INSTRUCTIONS:", "  Make it a haiku.", "", ""} + kContext
                         + QStringList{"", "", "USER MESSAGE:", "{{SV_USER_TRANSCRIPT}}", ""}));
}

TEST(PromptAssembly, BuiltInKindCarriesItsExamples)
{
    const PromptDateFormatter formatter("Europe/Berlin", "en_US");
    const Prompt &builtIn = Prompt::message();
    // With no examples the expected text below would prove nothing about them, so the test stops
    // here.
    ASSERT_FALSE(builtIn.examples.isEmpty());
    QStringList examples;
    for (const PromptExample &e : builtIn.examples)
        examples << "User: " + e.input << "Assistant: " + e.output;
    // An empty user message still gets its heading and an empty line.
    const QString got = buildPromptMessage(mode(ModeType::message, "en-UK"), "", berlin(formatter));
    EXPECT_EQ(got, lines(QStringList{"", "INSTRUCTIONS:", builtIn.content, "", "", "EXAMPLES OF CORRECT BEHAVIOR:"}
                         + examples + QStringList{"", ""} + kContext
                         + QStringList{
                             "", "", "LANGUAGE:",
                             "The user is speaking English (UK), reformatted message should also be in English (UK).",
                             "", "", "USER MESSAGE:", "", ""}));
}

TEST(PromptAssembly, LanguageBlockRules)
{
    // The block is left out for the exact code "auto" and for a mode that translates to English.
    // "Auto" with a capital is no such code and ends as English, just like "xx-unknown".
    const PromptDateFormatter formatter("Europe/Berlin", "en_US");
    struct Case
    {
        Mode mode;
        std::optional<QString> name; // none: no language block
    } cases[] = {
        {mode(ModeType::voice, "auto"), std::nullopt},        {mode(ModeType::voice, "Auto"), QString("English")},
        {mode(ModeType::note, "fr", true), std::nullopt},     {mode(ModeType::email, "xx-unknown"), QString("English")},
        {mode(ModeType::meeting, "ja"), QString("Japanese")},
    };
    for (const Case &c : cases) {
        const QString got = buildPromptMessage(c.mode, "t", berlin(formatter));
        if (c.name)
            EXPECT_TRUE(got.contains("\nLANGUAGE:\nThe user is speaking " + *c.name
                                     + ", reformatted message should also be in " + *c.name + ".\n"))
                << got.toStdString();
        else
            EXPECT_FALSE(got.contains("LANGUAGE:")) << got.toStdString();
    }
}

TEST(PromptAssembly, DateFollowsZoneAndLocaleWithPlainSpaces)
{
    const PromptDateFormatter us("America/New_York", "en_US");
    const QString text = us.format(kNow);
    EXPECT_TRUE(text.contains(QChar(0x202F))) << "ICU puts a narrow no-break space before the day period";
    // The formatter's own text holds U+202F, yet the prompt must have a plain space in "5:05 AM",
    // so the replacement belongs to building the prompt and not to format().
    const QString prompt = buildPromptMessage(mode(ModeType::voice, "auto"), "",
                                              PromptContext{kNow, "America/New_York", "en_US", &us});
    EXPECT_TRUE(prompt.contains("Current time: December 31, 2026 at 5:05 AM\n")) << prompt.toStdString();
    EXPECT_FALSE(prompt.contains(QChar(0x202F)));

    const PromptDateFormatter de("Europe/Berlin", "de_DE");
    EXPECT_EQ(de.format(kNow), "31. Dezember 2026 um 11:05");
}
