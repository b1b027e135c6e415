/*
 * Checks the queue that decides which modal card is showing. A card counts as displayed while the
 * current item is valid, and a follow-up asked for meanwhile waits until the current one is
 * dismissed and a delay for the fade has passed. The tests drive that delay with a manual clock,
 * so the moment of change can be checked to the millisecond without sleeping.
 */
#include "ui/components/ModalQueue.h"

#include "support/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace sonavra;
using namespace std::chrono_literals;

namespace {

// The queue is given a pointer to the clock, so the clock is declared first and is therefore
// destroyed last.
struct Queue
{
    test::ManualClock clock;
    ModalQueue queue;
    Queue() { queue.setClock(&clock); }
};

} // namespace

TEST(ModalQueue, AnItemIsDisplayedUntilItIsClearedByAnyRoute)
{
    Queue q;
    EXPECT_FALSE(q.queue.isDisplayed());
    q.queue.setItem(QStringLiteral("delete"));
    EXPECT_TRUE(q.queue.isDisplayed());

    q.queue.setDisplayed(true); // writing true changes nothing
    EXPECT_EQ(q.queue.item().toString(), "delete");

    q.queue.setDisplayed(false);
    EXPECT_FALSE(q.queue.isDisplayed());
    // Closing also empties the item, here by writing false and below by dismiss, so the two can't
    // disagree.
    EXPECT_FALSE(q.queue.item().isValid());

    q.queue.setItem(QStringLiteral("cancel"));
    q.queue.dismiss();
    EXPECT_FALSE(q.queue.item().isValid());
}

TEST(ModalQueue, ReplacingTheItemKeepsTheModalDisplayedAndChangesTheCardInPlace)
{
    Queue q;
    q.queue.setItem(QStringLiteral("first"));
    // The spy starts after the first card, so the count covers the replacement alone.
    QSignalSpy changes(&q.queue, &ModalQueue::itemChanged);
    q.queue.setItem(QStringLiteral("second"));
    EXPECT_TRUE(q.queue.isDisplayed());
    EXPECT_EQ(q.queue.item().toString(), "second");
    EXPECT_EQ(changes.count(), 1);
    q.queue.setItem(QStringLiteral("second"));
    EXPECT_EQ(changes.count(), 1); // the same item is no change
}

TEST(ModalQueue, AFollowUpAskedForWhileACardShowsAppearsAfterTheCloseHasFaded)
{
    Queue q;
    q.queue.setItem(QStringLiteral("enjoyment"));
    // A button's action asks for the next card, then the button closes the current one.
    q.queue.presentNext(QStringLiteral("review"));
    // Asking for a follow-up doesn't replace the card on screen; it raises the pending count by
    // one.
    EXPECT_EQ(q.queue.item().toString(), "enjoyment");
    EXPECT_EQ(q.queue.pending(), 1);
    q.queue.dismiss();
    EXPECT_FALSE(q.queue.isDisplayed());

    // One millisecond short of the delay nothing shows, and the last millisecond brings the card.
    // This pins the delay as neither shorter nor longer than the constant.
    q.clock.advance(ModalQueue::closeDelay - 1ms);
    EXPECT_FALSE(q.queue.isDisplayed());
    q.clock.advance(1ms);
    EXPECT_EQ(q.queue.item().toString(), "review");
    EXPECT_EQ(q.queue.pending(), 0);
}

TEST(ModalQueue, AFollowUpWithNothingShowingAppearsAtOnce)
{
    Queue q;
    q.queue.presentNext(QStringLiteral("alert"));
    EXPECT_EQ(q.queue.item().toString(), "alert");
    // A card is showing, so a valid request would have raised the count to 1. It stays 0 because
    // an invalid item isn't queued.
    q.queue.presentNext(QVariant());
    EXPECT_EQ(q.queue.pending(), 0);
}

TEST(ModalQueue, ACardSetDuringTheFadeWinsAndTheQueueWaitsForItToClose)
{
    Queue q;
    q.queue.setItem(QStringLiteral("a"));
    q.queue.presentNext(QStringLiteral("b"));
    q.queue.dismiss();
    // The new card arrives while "b" is waiting for the delay to end. "b" must neither replace it
    // nor get lost: it stays queued and appears one full delay after "c" is dismissed.
    q.queue.setItem(QStringLiteral("c"));
    q.clock.advance(1s);
    EXPECT_EQ(q.queue.item().toString(), "c");
    q.queue.dismiss();
    q.clock.advance(ModalQueue::closeDelay);
    EXPECT_EQ(q.queue.item().toString(), "b");
}

TEST(ModalQueue, ClearingTheQueueDropsWaitingCards)
{
    Queue q;
    q.queue.setItem(QStringLiteral("a"));
    q.queue.presentNext(QStringLiteral("b"));
    // Clears the waiting card while "a" is still the current one, so the later dismiss has nothing
    // to bring up.
    q.queue.clearQueue();
    q.queue.dismiss();
    q.clock.advance(1s);
    EXPECT_FALSE(q.queue.isDisplayed());
}
