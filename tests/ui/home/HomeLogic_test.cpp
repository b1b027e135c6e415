/*
 * Checks the home screen's logic without a window: which notice the header shows, what a press on
 * the record button does, and how feedback mail is built. Time never passes by itself here. The
 * notices run on a manual clock that the tests advance, and the button reads a number they raise,
 * so limits can be tested to the exact millisecond or fraction. Each test, or each case in a loop,
 * builds fresh objects, so no press or notice carries over.
 */
#include "ui/home/HomeFeedback.h"
#include "ui/home/HomeNotices.h"
#include "ui/home/RecordButtonModel.h"

#include "support/ManualClock.h"

#include <QSignalSpy>
#include <QUrlQuery>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace std::chrono_literals;

namespace {

// The clock is declared before the notices that hold its address, so it is destroyed after them.
struct Notices
{
    test::ManualClock clock;
    HomeNotices notices;
    Notices() { notices.setClock(&clock); }
};

} // namespace

TEST(HomeNotices, AStatusShowsAfterItsDelayAndAShortOneNever)
{
    Notices n;
    n.notices.setStatus(QStringLiteral("Initializing..."));
    EXPECT_FALSE(n.notices.hasNotice());
    n.clock.advance(200ms);
    // An empty status withdraws the one still waiting: only 200 of its 300 ms have passed, and the
    // next 500 ms must not bring it up.
    n.notices.setStatus(QString());
    n.clock.advance(500ms);
    EXPECT_FALSE(n.notices.hasNotice()) << "a status under 0.3 s never flashes";

    n.notices.setStatus(QStringLiteral("Initializing..."));
    n.clock.advance(300ms);
    EXPECT_EQ(n.notices.text(), "Initializing...");
    // The delay applies only when no status is showing yet; a replacement appears without
    // advancing the clock.
    n.notices.setStatus(QStringLiteral("Processing..."));
    EXPECT_EQ(n.notices.text(), "Processing...") << "statuses switch without delay";
}

TEST(HomeNotices, ATimedNoticeHoldsTheHeaderThenTheStatusReturns)
{
    Notices n;
    n.notices.setStatus(QStringLiteral("Processing..."));
    n.clock.advance(300ms);
    n.notices.showTimed(QStringLiteral("Copied to Clipboard"), HomeNotices::completionMs);
    n.notices.setStatus(QString());
    // Status changes go on beneath the timed notice. This one's 300 ms run out well within the
    // notice's 3000 ms, so it is ready to appear the moment the notice ends, at 2999 + 1.
    n.notices.setStatus(QStringLiteral("Recompiling model..."));
    EXPECT_EQ(n.notices.text(), "Copied to Clipboard");
    EXPECT_TRUE(n.notices.expires());
    n.clock.advance(2999ms);
    EXPECT_EQ(n.notices.text(), "Copied to Clipboard");
    n.clock.advance(1ms);
    EXPECT_EQ(n.notices.text(), "Recompiling model...");
    EXPECT_FALSE(n.notices.expires());

    // With no status underneath, the end of a timed notice leaves the header empty.
    n.notices.setStatus(QString());
    n.notices.showTimed(QStringLiteral("No words detected"), HomeNotices::completionMs);
    n.clock.advance(3s);
    EXPECT_FALSE(n.notices.hasNotice());
}

TEST(HomeNotices, ClearingDropsATimedNoticeAndItsExpiry)
{
    Notices n;
    n.notices.showTimed(QStringLiteral("Network unavailable"), HomeNotices::errorMs);
    n.notices.clear();
    n.notices.setStatus(QStringLiteral("Processing..."));
    n.clock.advance(300ms);
    EXPECT_EQ(n.notices.text(), "Processing...");
    // An expiry left over from the cleared notice that came due in these ten seconds must not take
    // the status away.
    n.clock.advance(10s);
    EXPECT_EQ(n.notices.text(), "Processing...");
}

namespace {

// The spy comes after the model it connects to and counts from the start. The model's time source
// captures this object, so a Button must stay where it was built.
struct Button
{
    double now = 0;
    RecordButtonModel model;
    QSignalSpy actions{&model, &RecordButtonModel::actionRequested};
    Button()
    {
        model.setNow([this] { return now; });
    }
};

} // namespace

TEST(RecordButton, PressesCallTheActionAsTapOrPushToTalk)
{
    // One press from start to finish: held is in seconds, releaseX is where the finger lifts, and
    // calls totals the actions requested on touch down and on release together.
    struct Case
    {
        const char *name;
        RecordingStateEnum::Value start;
        bool recorderAnswers; // the state moves on after the first call
        double held;
        double releaseX;
        int calls;
        RecordButtonModel::ButtonState shown;
    };
    // From idle, touch down acts at once, and release acts again only if the hold was longer than
    // 0.4 s and the recorder has begun: 1.0 s gives two calls, exactly 0.4 s gives one. While
    // recording, touch down asks for nothing and the release decides: x = 116 still counts, 117
    // does not. The button shows the expected state ahead of the recorder, hence Recording in the
    // row where no answer comes.
    const Case cases[] = {
        {"tap on idle", RecordingStateEnum::Ready, true, 0.2, 50, 1, RecordButtonModel::Recording},
        {"hold on idle", RecordingStateEnum::Ready, true, 1.0, 50, 2, RecordButtonModel::Processing},
        {"hold of exactly 0.4 s", RecordingStateEnum::Ready, true, 0.4, 50, 1, RecordButtonModel::Recording},
        {"hold without an answer", RecordingStateEnum::Ready, false, 1.0, 50, 1, RecordButtonModel::Recording},
        {"stop at the edge", RecordingStateEnum::Recording, false, 0.1, 116, 1, RecordButtonModel::Processing},
        {"release outside", RecordingStateEnum::Recording, false, 0.1, 117, 0, RecordButtonModel::Recording},
        {"complete starts anew", RecordingStateEnum::Complete, true, 0.1, 50, 1, RecordButtonModel::Recording},
        {"paused shows recording", RecordingStateEnum::Paused, false, 0.1, 200, 0, RecordButtonModel::Recording},
    };
    for (const Case &c : cases) {
        Button b;
        b.model.setRecordingState(c.start);
        EXPECT_TRUE(b.model.touchDown()) << c.name;
        // The repeated touch must not request the action again; the counts in the table allow for
        // one touch down only.
        b.model.touchDown(); // a move of the same press
        if (c.recorderAnswers && c.start != RecordingStateEnum::Recording)
            b.model.setRecordingState(RecordingStateEnum::Recording);
        // Time starts at 0, so adding 0.4 gives exactly the double 0.4 and the boundary row is not
        // blurred by rounding.
        b.now += c.held;
        b.model.touchUp(c.releaseX, 30);
        EXPECT_EQ(b.actions.count(), c.calls) << c.name;
        EXPECT_EQ(b.model.buttonState(), c.shown) << c.name;
        EXPECT_FALSE(b.model.pressed()) << c.name;
    }
}

TEST(RecordButton, ProcessingTakesNoPresses)
{
    for (auto state : {RecordingStateEnum::Processing, RecordingStateEnum::Printing}) {
        Button b;
        b.model.setRecordingState(state);
        EXPECT_FALSE(b.model.touchDown());
        // A release without an accepted press is possible, since touchDown was refused, and must
        // do nothing.
        b.model.touchUp(50, 30);
        EXPECT_EQ(b.actions.count(), 0);
        EXPECT_EQ(b.model.buttonState(), RecordButtonModel::Processing);
    }
}

// Processing that begins under the finger takes the press away: the next take still starts.
TEST(RecordButton, APressCutShortByProcessingLeavesTheButtonWorking)
{
    Button b;
    b.model.setRecordingState(RecordingStateEnum::Recording);
    ASSERT_TRUE(b.model.touchDown());
    // No release follows this press; the state change alone has to end it, or the button would
    // still count as held at the next touch.
    b.model.setRecordingState(RecordingStateEnum::Processing);
    EXPECT_FALSE(b.model.pressed());
    b.model.setRecordingState(RecordingStateEnum::Complete);
    EXPECT_TRUE(b.model.touchDown());
    // The first press began while recording and requested nothing, so this one call belongs to the
    // second press, which started from Complete.
    EXPECT_EQ(b.actions.count(), 1);
    EXPECT_EQ(b.model.buttonState(), RecordButtonModel::Recording);
}

TEST(HomeFeedback, TheEnjoymentQuestionComesOnceAtTheSixth)
{
    EXPECT_FALSE(HomeFeedback::asksForEnjoyment(5));
    // The match is on six exactly, not six or more, so later counts do not ask again.
    EXPECT_TRUE(HomeFeedback::asksForEnjoyment(6));
    EXPECT_FALSE(HomeFeedback::asksForEnjoyment(7));
}

TEST(HomeFeedback, TheWholeTextArrivesInTheMailBody)
{
    // Characters with a meaning in a URL: a bare & would split the body into another parameter,
    // and # would begin the fragment and cut the text off.
    const QString text = QStringLiteral("Great app & more?\nLine two #3 = 100%+ ünïcode");
    const QUrl url = HomeFeedback::mailURL(QStringLiteral("help@example.org"), HomeFeedback::subject("2.1"), text);
    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), "mailto");
    EXPECT_EQ(url.path(), "help@example.org");
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), text);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Sonavra Feedback (iOS 2.1)");
    EXPECT_EQ(query.queryItems().size(), 2) << "the text's own & adds no parameter";
    EXPECT_EQ(HomeFeedback::subject(QString()), "Sonavra Feedback (iOS Unknown)");
}

TEST(HomeFeedback, NoAddressNoMail)
{
    // Beyond blank or malformed input, an address may not smuggle in more recipients, neither
    // through a ?cc= query nor after a comma.
    for (const char *address : {"", "  ", "nobody", "a@b.org?cc=x@y.org", "a@b.org,c@d.org"})
        EXPECT_FALSE(HomeFeedback::mailURL(QString::fromLatin1(address), "s", "t").isValid()) << address;
}
