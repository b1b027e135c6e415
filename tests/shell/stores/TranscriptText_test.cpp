/*
 * Checks two kinds of text helper by tables of input and expected output. One strips bracketed and
 * starred annotations from a transcript and tidies the spaces they leave; the other picks a
 * message for a number of dictated words, worded differently for organizations and individuals.
 */
#include "shell/stores/TranscriptText.h"

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

TEST(CleanTranscriptAnnotations, StripsClosedAnnotationsOnly)
{
    struct Case
    {
        QString in, out;
    };
    // Removing a span leaves the spaces on both sides, which then collapse to one, while tabs and
    // line breaks inside the text survive. In "(unclosed [a] b" the parenthesis has no partner and
    // stays, yet the closed [a] after it still goes.
    const Case cases[] = {
        {"[music] hello (laughs)", "hello"},
        {"*sigh* well *cough* ok", "well ok"},
        {"a  b   c", "a b c"},
        {"first\nsecond", "first\nsecond"},
        {"tab\there ", "tab\there"},
        {"(unclosed [a] b", "(unclosed b"},
        // An opening mark that is never closed is text, not the start of an annotation.
        {"5 * 3 is 15", "5 * 3 is 15"},
        {"call me (maybe later", "call me (maybe later"},
        {"see [note", "see [note"},
        // Spans never cross a line break.
        {"(one\ntwo)", "(one\ntwo)"},
        {"x (a) (b) y", "x y"},
        {"", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(cleanTranscriptAnnotations(c.in), c.out) << c.in.toStdString();
}

TEST(WordCountMilestone, BoundariesOfStartersAndComparisons)
{
    // Zero and negative counts give no message at all, whichever wording is asked for.
    EXPECT_FALSE(wordCountMilestoneMessage(0, false));
    EXPECT_FALSE(wordCountMilestoneMessage(-4, true));

    struct Case
    {
        qint64 words;
        bool organization;
        QString text;
    };
    // Values sit on both sides of a threshold: 499 still gets a starter, 500 the first comparison;
    // 249999 and 250000 straddle a later one. At 250000 both values of the flag are tried, since
    // the wording depends on it.
    const Case cases[] = {
        {1, false, "OK you SPOKE. barely started but that's words you didn't type, iconic..."},
        {99, true, "Barely warmed up, but every word here is one you didn't type!"},
        {100, true, "A few emails' worth already, and you're just getting going!"},
        {499, false, "a few notes deep and honestly? kind of unwell about it. keep going..."},
        {500, true, "That's a week of passive-aggressive emails..."},
        {999, false, "That's a group chat that would NOT stop..."},
        {1000, false, "That's every text you'll send this week, out loud..."},
        {249999, true, "That's a full S-1 filing..."},
        {250000, true, "That's more words than legal has ever approved..."},
        {250000, false, "That's more words than most authors publish in a lifetime. go outside (jk keep talking)..."},
    };
    for (const Case &c : cases)
        EXPECT_EQ(wordCountMilestoneMessage(c.words, c.organization), c.text) << c.words;

    // Defined below 500 too, from the first row.
    EXPECT_EQ(personalMilestoneComparison(3), "a group chat that would NOT stop...");
}

} // namespace
