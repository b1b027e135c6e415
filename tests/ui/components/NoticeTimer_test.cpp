/*
 * Checks how long a notice stays up, on a clock that moves only when a test advances it. Each test
 * shows a notice through NoticeTimer, steps the shared ManualClock and then reads the text and the
 * flags, so seconds or hours pass without waiting.
 */
#include "ui/components/NoticeTimer.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace std::chrono_literals;

namespace {

// The clock is declared before the notice that is given its address, so it is built first and
// destroyed last.
struct Notices
{
    test::ManualClock clock;
    NoticeTimer notice;
    Notices() { notice.setClock(&clock); }
};

} // namespace

TEST(NoticeTimer, CompletionAndErrorNoticesExpireAfterTheirDurations)
{
    struct Case
    {
        void (NoticeTimer::*show)(const QString &);
        std::chrono::milliseconds lasts;
    };
    for (const Case &c : {Case{&NoticeTimer::showCompletion, 3000ms}, Case{&NoticeTimer::showError, 5000ms}}) {
        Notices n;
        (n.notice.*c.show)(QStringLiteral("Copied to Clipboard"));
        EXPECT_TRUE(n.notice.hasNotice());
        EXPECT_TRUE(n.notice.expires());
        // One millisecond short of the limit the text still stands; the next millisecond, at
        // exactly 3000 or 5000, removes it.
        n.clock.advance(c.lasts - 1ms);
        EXPECT_EQ(n.notice.text(), "Copied to Clipboard");
        n.clock.advance(1ms);
        EXPECT_FALSE(n.notice.hasNotice());
        EXPECT_TRUE(n.notice.text().isEmpty());
    }
}

TEST(NoticeTimer, AStatusNoticeStaysUntilReplacedOrCleared)
{
    Notices n;
    n.notice.showStatus(QStringLiteral("Processing..."));
    n.clock.advance(1h);
    EXPECT_EQ(n.notice.text(), "Processing...");
    EXPECT_FALSE(n.notice.expires());
    n.notice.clear();
    EXPECT_FALSE(n.notice.hasNotice());
}

TEST(NoticeTimer, ANewerNoticeCancelsTheOlderExpiry)
{
    Notices n;
    n.notice.showCompletion(QStringLiteral("Copied to Clipboard"));
    n.clock.advance(2000ms);
    n.notice.showStatus(QStringLiteral("Initializing..."));
    n.clock.advance(2000ms); // the completion notice's 3 s have passed
    EXPECT_EQ(n.notice.text(), "Initializing...");

    // Shown at 4 s, this error would end at 9 s. The repeat at 8 s moves the end to 13 s, even
    // though the text is the same.
    n.notice.showError(QStringLiteral("Network unavailable"));
    n.clock.advance(4000ms);
    n.notice.showError(QStringLiteral("Network unavailable"));
    n.clock.advance(4000ms); // 8 s after the first, 4 s after the second
    EXPECT_TRUE(n.notice.hasNotice());
    n.clock.advance(1000ms);
    EXPECT_FALSE(n.notice.hasNotice());
}
