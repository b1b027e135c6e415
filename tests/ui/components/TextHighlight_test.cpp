/*
 * Checks the search highlighter at two levels: the ranges it finds in plain text, and the rich
 * text built from such ranges. Both are static calls on strings, so no window or scene is needed.
 */
#include "ui/components/TextHighlight.h"

#include <gtest/gtest.h>

using namespace sonavra;

TEST(TextHighlight, EveryOccurrenceIsMarkedWhateverItsCaseAndNoneOverlap)
{
    using Matches = QList<QPair<qsizetype, qsizetype>>;
    // Each pair is a start and a length. "Meeting notes, " takes 15 characters, so the second
    // match starts at 15.
    EXPECT_EQ(TextHighlight::matches(QStringLiteral("Meeting notes, meeting room"), QStringLiteral("meeting")),
              (Matches{{0, 7}, {15, 7}}));
    // After the match at 0 the search goes on at 2, where a single "a" is left, so the overlapping
    // match at 1 is not reported.
    EXPECT_EQ(TextHighlight::matches(QStringLiteral("aaa"), QStringLiteral("aa")), (Matches{{0, 2}}));
    // An empty search text matches nothing, rather than every position.
    EXPECT_TRUE(TextHighlight::matches(QStringLiteral("text"), QString()).isEmpty());
    EXPECT_TRUE(TextHighlight::matches(QStringLiteral("text"), QStringLiteral("x y")).isEmpty());
}

TEST(TextHighlight, TheRichTextEscapesTheTranscript)
{
    // The markup in the text has to come out as visible characters, with only the highlighter's
    // own spans as real tags. The alpha of 51 becomes 51 / 255 = 0.200 in the style.
    const QString html = TextHighlight::html(QStringLiteral("<b>Tom</b> & tom"), QStringLiteral("tom"),
                                             QColor(0, 136, 255, 51));
    EXPECT_EQ(html, QStringLiteral(
                        "&lt;b&gt;<span style=\"background-color:rgba(0,136,255,0.200)\">Tom</span>&lt;/b&gt; &amp; "
                        "<span style=\"background-color:rgba(0,136,255,0.200)\">tom</span>"));
    // With nothing to highlight the text is still escaped, since it is shown as rich text either
    // way.
    EXPECT_EQ(TextHighlight::html(QStringLiteral("a<b"), QString(), Qt::blue), QStringLiteral("a&lt;b"));
}
