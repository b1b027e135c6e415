/*
 * These tests check how live transcript text becomes markup and how that markup is read back for
 * display. RealtimeTextAnimator splits each update into stable and animating text and writes both
 * into an HTML body. RealtimeTextPage parses such a body into runs and shows each character once
 * its delay has passed. Several page tests feed it the animator's real output, so a change to the
 * spans on one side has to be matched on the other. A page holds back what it is sent until
 * markReady is called.
 */
#include "ui/home/RealtimeTextAnimator.h"
#include "ui/home/RealtimeTextPage.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonavra;

namespace {

// The delay is passed as text because the tests compare the markup exactly, including how the
// animator prints a double.
QString charSpan(const QString &delay, const QString &c)
{
    return QStringLiteral("<span class=\"wave-char\" style=\"animation-delay: ") + delay + QStringLiteral("s\">") + c
           + QStringLiteral("</span>");
}

// The cursor goes inside the reveal container, after the last run. When nothing animates, it
// follows the stable text directly, without this container.
QString revealTail(const QString &runs)
{
    return QStringLiteral("<span class=\"wave-reveal-container\">") + runs
           + QStringLiteral("<span class=\"wave-cursor-animated\">") + RealtimeTextAnimator::waveformCursor()
           + QStringLiteral("</span></span>");
}

QString word(const QString &spans)
{
    return QStringLiteral("<span class=\"wave-word\">") + spans + QStringLiteral("</span>");
}

} // namespace

TEST(RealtimeTextAnimator, NewWordsRevealCharacterByCharacter)
{
    RealtimeTextAnimator animator;
    animator.update(QStringLiteral("Hi you"), true);
    EXPECT_EQ(animator.stableText(), "");
    EXPECT_EQ(animator.animatingText(), "Hi you");
    EXPECT_EQ(animator.displayedTokenCount(), 2);
    // Delays run on across words and the space between them, 0.036 s per character: H is at 0, the
    // space at 2 x 0.036 = 0.072 and u at 5 x 0.036 = 0.18. The space gets its own timed span
    // outside both word spans.
    const QString expected = QStringLiteral("<p>")
                             + revealTail(word(charSpan("0.0", "H") + charSpan("0.036", "i")) + charSpan("0.072", " ")
                                          + word(charSpan("0.10799999999999998", "y") + charSpan("0.144", "o")
                                                 + charSpan("0.18", "u")))
                             + QStringLiteral("</p>");
    EXPECT_EQ(animator.htmlBody(), expected);

    // The two tokens already displayed become stable, with the space after "you", and only the
    // third animates. Its delays start again at 0.0 rather than continuing from the earlier words.
    animator.update(QStringLiteral("Hi you there"), true);
    EXPECT_EQ(animator.stableText(), "Hi you ");
    EXPECT_EQ(animator.animatingText(), "there");
    EXPECT_EQ(animator.displayedTokenCount(), 3);
    EXPECT_TRUE(animator.htmlBody().startsWith(QStringLiteral("<p>Hi you <span class=\"wave-reveal-container\">")));
    EXPECT_TRUE(animator.htmlBody().contains(charSpan("0.0", "t")));
}

TEST(RealtimeTextAnimator, TheSameTextAnimatedChangesNothing)
{
    RealtimeTextAnimator animator;
    animator.update(QStringLiteral("Hi you"), true);
    QSignalSpy body(&animator, &RealtimeTextAnimator::htmlBodyChanged);
    animator.update(QStringLiteral("Hi you"), true);
    EXPECT_EQ(body.count(), 0);
    // The same text without animation does change the body: the character spans go and all of it
    // becomes stable.
    animator.update(QStringLiteral("Hi you"), false);
    EXPECT_EQ(animator.htmlBody(), QStringLiteral("<p>Hi you") + RealtimeTextAnimator::waveformCursor() + "</p>");
}

TEST(RealtimeTextAnimator, ShorterTextsKeepTheLongerPageUnlessFinal)
{
    RealtimeTextAnimator animator;
    animator.update(QStringLiteral("Hi you there"), true);
    // A shorter animated update is not shown, but it does end the running reveal: all three words
    // move to the stable text.
    animator.update(QStringLiteral("Hi"), true);
    EXPECT_EQ(animator.stableText(), "Hi you there");
    EXPECT_EQ(animator.displayedTokenCount(), 3);
    animator.update(QStringLiteral("Hi"), false);
    EXPECT_EQ(animator.stableText(), "Hi");
    EXPECT_EQ(animator.displayedTokenCount(), 1);
}

TEST(RealtimeTextAnimator, MoreThanFortyNewWordsShowAtOnce)
{
    // Builds "w0 w1 ..." with n words. Each case below uses a fresh animator, so all n words count
    // as new.
    auto words = [](int n) {
        QStringList list;
        for (int i = 0; i < n; ++i)
            list << QStringLiteral("w%1").arg(i);
        return list.join(' ');
    };
    RealtimeTextAnimator forty;
    forty.update(words(40), true);
    EXPECT_FALSE(forty.animatingText().isEmpty());
    RealtimeTextAnimator fortyOne;
    fortyOne.update(words(41), true);
    EXPECT_TRUE(fortyOne.animatingText().isEmpty());
    EXPECT_FALSE(fortyOne.htmlBody().contains("wave-char"));
}

TEST(RealtimeTextAnimator, EdgesOfTheText)
{
    RealtimeTextAnimator animator;
    animator.update(QString(), true);
    EXPECT_EQ(animator.htmlBody(), RealtimeTextAnimator::waitingParagraph());

    // Spaces alone count as text, so the waiting paragraph gives way to them, yet nothing is
    // animated although animation was asked for.
    animator.update(QStringLiteral("   "), true);
    EXPECT_EQ(animator.stableText(), "   ");
    EXPECT_EQ(animator.htmlBody(), QStringLiteral("<p>   ") + RealtimeTextAnimator::waveformCursor() + "</p>");

    // A token keeps the whitespace after it, and the first also keeps what leads the text, so
    // joining the tokens gives back the exact input.
    EXPECT_EQ(RealtimeTextAnimator::tokens(QStringLiteral("  a b\n c")), (QStringList{"  a ", "b\n ", "c"}));
    animator.reset();
    EXPECT_EQ(animator.htmlBody(), RealtimeTextAnimator::waitingParagraph());
    EXPECT_EQ(animator.displayedTokenCount(), 0);
}

// Transcripts come from cloud services and language models: nothing in them may become markup.
TEST(RealtimeTextAnimator, EveryCharacterOfTheTextIsEscaped)
{
    RealtimeTextAnimator animator;
    // Without animation this checks the escaping of stable text. The longer animated update below
    // checks the separate path that wraps single characters.
    animator.update(QStringLiteral("a<b>&\"'"), false);
    EXPECT_TRUE(animator.htmlBody().startsWith(QStringLiteral("<p>a&lt;b&gt;&amp;&quot;&#39;<span")));
    // The input already holds "&lt;", which has to be shown literally, so its ampersand is escaped
    // again in a span of its own.
    animator.update(QStringLiteral("a<b>&\"' &lt;<img src=x onerror=alert(1)>"), true);
    const QString body = animator.htmlBody();
    EXPECT_TRUE(body.contains(QStringLiteral("\">&amp;</span>")));
    EXPECT_TRUE(body.contains(QStringLiteral("\">&lt;</span>")));
    EXPECT_TRUE(body.contains(QStringLiteral("\">&gt;</span>")));
    EXPECT_FALSE(body.contains("<img"));
}

TEST(RealtimeTextPage, TheBodyReadsBackAsTextAndTimedCharacters)
{
    RealtimeTextAnimator animator;
    animator.update(QStringLiteral("<b>ok"), false);
    // "<b>ok " is now stable and "&you" animates, so the parser should give one text run, then
    // timed characters starting at delay 0, then the cursor.
    animator.update(QStringLiteral("<b>ok &you"), true);
    const QList<RealtimeTextPage::Run> runs = RealtimeTextPage::parse(animator.htmlBody());
    ASSERT_GE(runs.size(), 3);
    EXPECT_EQ(runs[0], (RealtimeTextPage::Run{RealtimeTextPage::Run::Text, "<b>ok ", 0}));
    EXPECT_EQ(runs[1], (RealtimeTextPage::Run{RealtimeTextPage::Run::RevealChar, "&", 0}));
    EXPECT_EQ(runs.last().kind, RealtimeTextPage::Run::WaveformCursor);

    RealtimeTextPage page;
    page.markReady();
    // Shows the characters without waiting for advance to reach their delays.
    page.setRevealAll(true);
    page.send(animator.htmlBody(), 0, false, false);
    EXPECT_TRUE(page.richText().contains("&lt;b&gt;ok"));
    EXPECT_FALSE(page.richText().contains("<b>"));

    // Foreign markup is dropped and never decoded into an element.
    const QList<RealtimeTextPage::Run> foreign = RealtimeTextPage::parse(
        QStringLiteral("<p>x<script>y</script>&lt;i&gt;</p>"));
    // Tags vanish but the text between them stays: x, y and the decoded "<i>" join into a single
    // text run.
    ASSERT_EQ(foreign.size(), 1);
    EXPECT_EQ(foreign[0].text, "xy<i>");
    // A delay of "nan" parses as a number in many readers, but NaN compares false with any elapsed
    // time, so it has to become 0.
    EXPECT_EQ(RealtimeTextPage::parse(QStringLiteral("a<span class=\"wave-char\" style=\"animation-delay: nans\">b"))
                  .last()
                  .delay,
              0.0);
    // A "<" that opens no tag is kept as plain text.
    EXPECT_EQ(RealtimeTextPage::parse(QStringLiteral("a < b")).first().text, "a < b");
}

TEST(RealtimeTextPage, CharactersAppearAtTheirDelays)
{
    RealtimeTextAnimator animator;
    animator.update(QStringLiteral("Hi you"), true);
    RealtimeTextPage page;
    page.markReady();
    page.send(animator.htmlBody(), 0, false, false);
    EXPECT_FALSE(page.richText().contains(">H<"));
    // At 0.05 s H (0) and i (0.036) are due, while u (0.18) is not. Before the first advance even
    // H, with delay 0, is hidden.
    page.advance(0.05);
    EXPECT_TRUE(page.richText().contains(">H<"));
    EXPECT_FALSE(page.richText().contains(">u<"));
    page.advance(0.5);
    EXPECT_TRUE(page.richText().contains(">u<"));
}

// The view sends its first inputs while it is still being built: they wait for it.
TEST(RealtimeTextPage, InputsSentBeforeTheViewIsReadyAreKept)
{
    RealtimeTextPage page;
    page.setRevealAll(true);
    page.send(QStringLiteral("<p>first</p>"), 0.2, false, false);
    page.send(QStringLiteral("<p>second</p>"), 0.3, false, true);
    EXPECT_EQ(page.body(), "");
    page.markReady();
    // Only the latest waiting input is applied, with its own level and flags, though both sends
    // were counted as revisions.
    EXPECT_EQ(page.body(), "<p>second</p>");
    EXPECT_TRUE(page.finalized());
    EXPECT_DOUBLE_EQ(page.audioLevel(), 0.3);
    EXPECT_EQ(page.latestRevision(), 2);
    EXPECT_TRUE(page.richText().contains("second"));
}

TEST(RealtimeTextPage, AnOlderUpdateNeverUndoesANewerOne)
{
    RealtimeTextPage page;
    page.markReady();
    EXPECT_TRUE(page.apply(6, QStringLiteral("<p>six</p>"), 0, false, false));
    EXPECT_FALSE(page.apply(5, QStringLiteral("<p>five</p>"), 0, false, false));
    EXPECT_EQ(page.body(), "<p>six</p>");
    // An equal revision is accepted, so flags can change under the same number; only a lower one
    // is refused.
    EXPECT_TRUE(page.apply(6, QStringLiteral("<p>six</p>"), 0, true, false));
    EXPECT_TRUE(page.shimmer());
}

TEST(RealtimeTextPage, CursorsHideWhileShimmeringOrFinal)
{
    RealtimeTextPage page;
    page.markReady();
    page.send(QStringLiteral("<p>ok") + RealtimeTextAnimator::waveformCursor() + "</p>", 0.8, false, false);
    auto hasBars = [&] { return page.cursorBars().size() == 3; };
    EXPECT_TRUE(hasBars());
    // Sends the same body back, so the shimmer flag alone makes the bars go.
    page.send(page.body(), 0.8, true, false);
    EXPECT_FALSE(hasBars());
    page.send(RealtimeTextAnimator::waitingParagraph(), 0, false, true);
    EXPECT_FALSE(page.richText().contains(QStringLiteral("▏")));
    page.send(RealtimeTextAnimator::waitingParagraph(), 0, false, false);
    EXPECT_TRUE(page.richText().contains(QStringLiteral("▏")));
}

TEST(RealtimeTextPage, BarsFollowTheLevelWithinTheirCaps)
{
    EXPECT_EQ(RealtimeTextPage::barHeights(0.05), (QList<double>{4.0, 6.0, 5.0}));
    const QList<double> top = RealtimeTextPage::barHeights(1.0, 1, 1, 1);
    EXPECT_DOUBLE_EQ(top[0], 9.05);
    EXPECT_DOUBLE_EQ(top[1], 14.0);
    EXPECT_DOUBLE_EQ(top[2], 10.7);
    // The lowest swing at a quiet level must still leave each bar at least 3 high.
    const QList<double> low = RealtimeTextPage::barHeights(0.06, -1, -1, -1);
    for (double h : low)
        EXPECT_GE(h, 3.0);
}
