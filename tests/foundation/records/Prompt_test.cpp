/*
 * Pins the built-in prompts by id, number of examples, length and selected phrases, and checks the
 * JSON forms of a prompt example and of a local model template. The long texts are sampled rather
 * than repeated, so a small edit may show up only as a changed byte count. Example ids must stay
 * the same between reads within a run and survive a JSON round trip.
 */
#include "foundation/records/Prompt.h"

#include "foundation/records/Json.h"
#include "foundation/records/JsonFile.h"

#include <gtest/gtest.h>

using namespace sonavra;

TEST(Prompt, BuiltInPromptsHaveTheirExamplesAndTexts)
{
    struct Case
    {
        const Prompt &prompt;
        const char *id;
        const char *name;
        qsizetype examples;
    };
    const Case cases[] = {{Prompt::message(), "message", "Message", 3},
                          {Prompt::email(), "email", "Email", 4},
                          {Prompt::note(), "note", "Note", 3},
                          {Prompt::meeting(), "meeting", "Meeting", 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(c.prompt.id, c.id);
        EXPECT_EQ(c.prompt.name, c.name);
        EXPECT_EQ(c.prompt.examples.size(), c.examples) << c.id;
        // A trailing newline is easily left behind when long texts are edited, and it would become
        // part of the prompt.
        EXPECT_FALSE(c.prompt.content.endsWith('\n')) << c.id;
        for (const PromptExample &e : c.prompt.examples)
            EXPECT_FALSE(e.output.endsWith('\n')) << c.id;
    }
    // Sizes are counted in UTF-8 bytes, not characters, so a character outside ASCII adds more
    // than one.
    EXPECT_EQ(Prompt::meeting().content.toUtf8().size(), 434);
    EXPECT_EQ(Prompt::note().content.toUtf8().size(), 412);
    EXPECT_EQ(Prompt::note().content.split('\n').size(), 10);
    EXPECT_TRUE(Prompt::note().content.contains("\n1. Structure text for effective note taking\n4. Extract"));
    for (const char *heading : {"EMAIL STRUCTURE REQUIREMENTS:", "FORMATTING RULES:",
                                "WRONG BEHAVIOR - DO NOT DO THIS:", "CRITICAL INSTRUCTION:"})
        EXPECT_TRUE(Prompt::email().content.contains(heading)) << heading;
    for (const char *heading :
         {"You may:", "Emoji:", "Examples:", "User: \"um I can meet Tuesday sorry Wednesday at three thirty PM\"",
          "Assistant: I can meet Wednesday at 3:30 PM.", "potable water 🚰"})
        EXPECT_TRUE(Prompt::message().content.contains(QString::fromUtf8(heading))) << heading;
    // The leading newline in the pattern counts just the sample turns that start a line, and skips
    // the same words inside running text.
    EXPECT_EQ(Prompt::message().content.count("\nUser: \""), 13);
    // Expects an em dash and blank lines exactly as written, hence the explicit decoding from
    // UTF-8.
    EXPECT_EQ(Prompt::email().examples[2].output,
              QString::fromUtf8("Hello there,\n\nI am writing about the database issue — it needs to be fixed as soon "
                                "as possible.\n\nThanks,"));
    EXPECT_EQ(Prompt::email().description,
              "Restructure the text into email format, include a greeting, sign off, and key information.");
}

TEST(Prompt, ReadsWithinOneRunAreEqual)
{
    const Prompt first = Prompt::message();
    // If a call made new ids for the examples, two reads could differ; the ids must also be set
    // and distinct from one another.
    EXPECT_EQ(first, Prompt::message());
    EXPECT_FALSE(first.examples[0].id.isNull());
    EXPECT_NE(first.examples[0].id, first.examples[1].id);
}

TEST(PromptExample, JsonRequiresEveryKeyAndAValidUuid)
{
    const PromptExample e = Prompt::note().examples[0];
    const QJsonObject o = e.toJson();
    // Ids are written in upper case without braces, which differs from QUuid's default lower-case
    // text in braces.
    EXPECT_EQ(o.value("id").toString(), e.id.toString(QUuid::WithoutBraces).toUpper());
    EXPECT_EQ(PromptExample::fromJson(o), e);
    QJsonObject bad = o;
    // QUuid itself would parse the form with braces, so refusing it takes a stricter check in
    // fromJson than a plain conversion.
    bad["id"] = "{" + o.value("id").toString() + "}";
    EXPECT_THROW(PromptExample::fromJson(bad), DecodingError);
    bad = o;
    bad.remove("output");
    EXPECT_THROW(PromptExample::fromJson(bad), DecodingError);
}

TEST(LocalModelPromptTemplate, IsABareString)
{
    // The template is written as a plain JSON string and not as an object with a key, and a number
    // is refused instead of converted.
    const LocalModelPromptTemplate t{"chatml"};
    EXPECT_EQ(json::serialize(t.toJson(), json::FileFormat::compact), "\"chatml\"");
    EXPECT_EQ(LocalModelPromptTemplate::fromJson(json::parse("\"chatml\"")), t);
    EXPECT_THROW(LocalModelPromptTemplate::fromJson(json::parse("3")), DecodingError);
}
