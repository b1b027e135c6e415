// The history screens' length label and card preview.
#include "ui/history/HistoryText.h"

#include <gtest/gtest.h>

using sonavra::HistoryText;

// Checks the duration label and the card preview as plain functions. Seconds are rounded first, so
// 3599.6 becomes 3600 and reads 1:00:00; hours appear only from there on, and a negative length
// reads 0:00.
TEST(HistoryText, LengthsAreRoundedBeforeTheyAreSplit)
{
    struct Case
    {
        double seconds;
        const char *shown;
    };
    const Case cases[] = {
        {0, "0:00"},       {0.4, "0:00"},       {59.4, "0:59"},    {59.6, "1:00"},    {61, "1:01"},
        {3599.4, "59:59"}, {3599.6, "1:00:00"}, {3600, "1:00:00"}, {7322, "2:02:02"}, {-5, "0:00"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryText::formatDuration(c.seconds), QString::fromLatin1(c.shown)) << c.seconds;
}

TEST(HistoryText, ThePreviewKeepsTheFirst500Characters)
{
    EXPECT_EQ(HistoryText::preview(QStringLiteral("short")), QStringLiteral("short"));
    // The 499 letters put the b in place 500, so ending on it proves the cut.
    const QString longText = QString(499, QLatin1Char('a')) + QStringLiteral("bcdef");
    const QString preview = HistoryText::preview(longText);
    EXPECT_EQ(preview.size(), 500);
    EXPECT_TRUE(preview.endsWith(QLatin1Char('b')));
}
