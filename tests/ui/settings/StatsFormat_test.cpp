// The statistics figures and texts: speed, time saved, short numbers, durations, percentages.
#include "ui/settings/StatsFormat.h"

#include <gtest/gtest.h>

using namespace sonavra;

// Checks the functions that turn word counts and seconds into the figures and texts of the
// statistics screen, each test running a table of inputs at the edges where the result changes.
// The functions keep no state, so the cases are independent and their order does not matter.
// Rounding differs between them: speeds, minutes saved and percentages round to the nearest whole
// number, while durations drop the remainder.
TEST(StatsFormat, SpeedAndMinutesSavedAgainstTyping)
{
    // Typing is reckoned at 40 words a minute, so 150 words take 225 s. Taking off the 60 s spoken
    // leaves 165 s, or 2.75 minutes, which rounds to 3.
    const struct
    {
        qint64 words;
        double seconds;
        qint64 wordsPerMinute;
        qint64 minutesSaved;
    } cases[] = {
        {0, 0, 0, 0},      // nothing recorded: nothing saved, not "1 minute"
        {150, 60, 150, 3}, // 225 s of typing, 165 s saved, 2.75 min
        {30, 10, 180, 1},  // 45 s of typing, 35 s saved, 0.58 min
        {40, 60, 40, 0},   // as fast as typing
        {10, 120, 5, 0},   // slower than typing never saves a negative time
        {1, 0, 0, 0},      // words without time: no speed
        {5, 120, 3, 0},    // 2.5 rounds away from zero
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " words in " << c.seconds << " s");
        EXPECT_EQ(stats::wordsPerMinute(c.words, c.seconds), c.wordsPerMinute);
        EXPECT_EQ(stats::minutesSaved(c.words, c.seconds), c.minutesSaved);
    }
}

// Exactly 1000 is still written out; from 1001 on, two significant digits are kept, so 12345 gives
// 12K and 123456 gives 120K. Rounding can carry into the next unit, as 999999 does to reach 1M.
TEST(StatsFormat, HeroNumbersShortenAboveOneThousand)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const struct
    {
        qint64 value;
        const char *text;
    } cases[] = {
        {0, "0"},       {999, "999"},     {1000, "1,000"}, {1001, "1K"},      {1500, "1.5K"},
        {12345, "12K"}, {123456, "120K"}, {999999, "1M"},  {1234567, "1.2M"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(stats::heroNumber(c.value, english), QString::fromUtf8(c.text)) << c.value;
}

// The row text keeps two units while the saved text keeps only the largest: 3900 s is "1h 5m" in
// one and "1 hour" in the other. Both round down, so 2 h 59 min is still "2 hours", and a negative
// duration counts as zero.
TEST(StatsFormat, DurationsPickTheirUnitsBySize)
{
    const struct
    {
        double seconds;
        const char *row;
        const char *saved;
    } cases[] = {
        {0, "0s", "0 minutes"},
        {45.9, "45s", "0 minutes"},
        {60, "1m", "1 minute"},
        {12 * 60 + 30, "12m", "12 minutes"},
        {3600, "1h", "1 hour"},
        {3900, "1h 5m", "1 hour"},
        {2 * 3600 + 59 * 60, "2h 59m", "2 hours"},
        {-5, "0s", "0 minutes"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(stats::rowDuration(c.seconds), QString::fromUtf8(c.row)) << c.seconds;
        EXPECT_EQ(stats::savedTime(c.seconds), QString::fromUtf8(c.saved)) << c.seconds;
    }
}

TEST(StatsFormat, WordsChangedNeedsMoreThanFivePercent)
{
    // The change is measured against the raw count: 100 to 105 is exactly 5% and stays hidden, 106
    // is shown. From 100 to 1099 is 999% and printed as it is, while 2600 is 2500% and capped at
    // "999+". A raw count of 0 gives 0% instead of a division by zero. The title is checked for
    // hidden cases too.
    const struct
    {
        qint64 raw;
        qint64 llm;
        bool shown;
        const char *title;
    } cases[] = {
        {100, 105, false, "Sonavra added 5% more words"},   {100, 106, true, "Sonavra added 6% more words"},
        {100, 0, true, "Sonavra cut 100% of your words"},   {100, 2600, true, "Sonavra added 999+% more words"},
        {100, 1099, true, "Sonavra added 999% more words"}, {0, 50, false, "Sonavra added 0% more words"},
        {200, 189, true, "Sonavra cut 6% of your words"}, // 5.5 % rounds away from zero
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.raw << " → " << c.llm);
        EXPECT_EQ(stats::showsWordsChanged(c.raw, c.llm), c.shown);
        EXPECT_EQ(stats::wordsChangedTitle(c.raw, c.llm), QString::fromUtf8(c.title));
    }
}

TEST(StatsFormat, ComparisonBadgeAndCountLabels)
{
    // The sign only picks the arrow and the number is printed without it; zero counts as up. The
    // flag chooses between "this month" and "this week".
    EXPECT_EQ(stats::comparisonBadge(12, false), QString::fromUtf8("↑ 12% this week"));
    EXPECT_EQ(stats::comparisonBadge(0, true), QString::fromUtf8("↑ 0% this month"));
    EXPECT_EQ(stats::comparisonBadge(-40, false), QString::fromUtf8("↓ 40% this week"));
    // The cap starts above 999, so 999 itself carries no plus sign.
    EXPECT_EQ(stats::comparisonBadge(1900, false), QString::fromUtf8("↑ 999+% this week"));
    EXPECT_EQ(stats::comparisonBadge(999, false), QString::fromUtf8("↑ 999% this week"));
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    EXPECT_EQ(stats::timesLabel(0, english), "0 times");
    // Only a count of one takes the singular; zero uses the plural.
    EXPECT_EQ(stats::timesLabel(1, english), "1 time");
    EXPECT_EQ(stats::timesLabel(1024, english), "1,024 times");
    EXPECT_EQ(stats::wordsLabel(1, english), "1 word");
    EXPECT_EQ(stats::wordsLabel(1204, english), "1,204 words");
    // A zero total gives 0 without dividing. Otherwise the ratio is held between 0 and 1: 15 of 10
    // would be 1.5 and becomes 1.
    EXPECT_EQ(stats::clampedRatio(5, 0), 0);
    EXPECT_EQ(stats::clampedRatio(15, 10), 1);
    EXPECT_EQ(stats::clampedRatio(-1, 10), 0);
}
