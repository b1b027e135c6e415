// The async kit: unawaited tasks that fail are logged, a job is awaited, cancelled and replaced,
// a channel hands values over in order and then its end, the manual clock runs what falls due.
#include "foundation/async/Channel.h"
#include "foundation/async/Detach.h"
#include "foundation/async/Job.h"

#include "support/Await.h"
#include "support/ManualClock.h"

#include <QCoroTimer>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

using namespace sonavra;
using namespace std::chrono_literals;

namespace {

// Non-null only while a LogCapture exists. Qt's message handler is a plain function without a
// context argument, so the target list has to be reached through a global.
QStringList *g_lines = nullptr;

void capture(QtMsgType, const QMessageLogContext &, const QString &text)
{
    if (g_lines)
        g_lines->append(text);
}

// Collects every Qt message during its lifetime; they do not go on to the previous handler. Use
// one at a time: the destructor sets g_lines to null and not back to an outer capture's list.
class LogCapture
{
public:
    // The handler is installed before g_lines is set, so a message arriving in between is dropped
    // by the null check in capture.
    LogCapture() : m_previous(qInstallMessageHandler(capture)) { g_lines = &lines; }
    ~LogCapture()
    {
        qInstallMessageHandler(m_previous);
        g_lines = nullptr;
    }
    QStringList lines;

private:
    QtMessageHandler m_previous;
};

// A QCoro task starts running when it is called. The sleep lets the call return first, so the
// exception comes up later, from the event loop, when the task has already been detached.
QCoro::Task<void> failAfter(std::chrono::milliseconds delay, bool cancelled)
{
    co_await QCoro::sleepFor(delay);
    if (cancelled)
        throw CancelledError();
    throw std::runtime_error("disk on fire");
}

// Polls its token every 2 ms, so it ends shortly after a cancel and only while an event loop runs.
// The token is copied into the coroutine, but ended is a bare pointer whose target must outlive
// the run. It counts up, which lets a test tell one finished run from two.
QCoro::Task<void> waitForCancel(CancelToken cancel, int *ended)
{
    while (!cancel.isCancelled())
        co_await QCoro::sleepFor(2ms);
    ++*ended;
}

} // namespace

TEST(DetachTest, AFailureOfATaskNobodyAwaitsIsLoggedUnderItsName)
{
    LogCapture log;
    detach(failAfter(1ms, false), QStringLiteral("the probe"));
    detach(failAfter(1ms, true), QStringLiteral("the cancelled probe"));
    // The two names are chosen so that "the cancelled probe" does not contain "the probe": only
    // the line of the first task can end this wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return log.lines.join('\n').contains("the probe"); }, 30000));
    QTest::qWait(20); // the cancelled probe ends as soon: a line of it would be there by now
    const QString all = log.lines.join('\n');
    EXPECT_TRUE(all.contains("disk on fire")) << all.toStdString();
    EXPECT_FALSE(all.contains("the cancelled probe")) << all.toStdString();
}

TEST(JobTest, WaitersResumeWhenTheRunEndsAndCancelReachesTheBody)
{
    Job job;
    int ended = 0;
    EXPECT_FALSE(job.isSet());
    test::await(job.wait()); // nothing running: returns at once
    // The lambda is not a coroutine itself; it calls one and returns its task. Its reference
    // captures are used only during that call.
    job.start([&](CancelToken cancel) { return waitForCancel(cancel, &ended); });
    EXPECT_TRUE(job.isSet());
    ASSERT_TRUE(job.token().has_value());
    // Both waits are taken before the cancel, so a single end of the run has to resume two
    // waiters.
    QCoro::Task<void> first = job.wait();
    QCoro::Task<void> second = job.wait();
    // Only sets the token. The body notices at its next poll, which happens while await below runs
    // the event loop.
    job.cancel();
    test::await(std::move(first));
    test::await(std::move(second));
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(job.isSet());
    EXPECT_FALSE(job.token().has_value());
}

TEST(JobTest, AReplacedRunGoesOnAndWaitersFollowTheNewOne)
{
    Job job;
    int ended = 0;
    job.start([&](CancelToken cancel) { return waitForCancel(cancel, &ended); });
    const CancelToken old = *job.token();
    EXPECT_TRUE(job.isCurrent(old));
    // Starting again does not cancel the first run: it goes on with its own token, and the job
    // just stops regarding that token as current.
    job.start([&](CancelToken cancel) { return waitForCancel(cancel, &ended); });
    const CancelToken current = *job.token();
    EXPECT_FALSE(job.isCurrent(old));
    EXPECT_TRUE(job.isCurrent(current));
    EXPECT_FALSE(old == current);
    job.cancel();
    test::await(job.wait());
    // Only the second run has ended; cancel and wait both followed the current one.
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(old.isCancelled());
    // Token copies share their state, so this reaches the first run. It must end before the test
    // returns, since it still writes to the local counter.
    old.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 2; }, 30000));
}

TEST(JobTest, ARunOutlivesItsDroppedJob)
{
    int ended = 0;
    CancelToken run;
    {
        Job job;
        job.start([&](CancelToken cancel) { return waitForCancel(cancel, &ended); });
        run = *job.token();
    }
    QTest::qWait(5); // the run goes on: watched for a moment
    EXPECT_EQ(ended, 0);
    // The job is gone, but the copied token still controls the run, which has to finish while
    // ended exists.
    run.cancel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended == 1; }, 30000));
}

TEST(ChannelTest, ValuesComeInOrderThenTheEndOrItsError)
{
    struct Case
    {
        const char *name;
        bool fails;
    };
    for (const Case c : {Case{"finished", false}, Case{"failed", true}}) {
        Channel<int> channel;
        EXPECT_TRUE(channel.isEmpty()) << c.name;
        // A producer on another thread; the consumer is resumed on this one.
        std::thread producer([channel, c] {
            for (int i = 1; i <= 3; ++i)
                channel.yield(i);
            if (c.fails)
                channel.fail(std::make_exception_ptr(std::runtime_error("socket closed")));
            else
                channel.finish();
        });
        // Joining first means all three values and the end are already queued, so tryNext below
        // must find a value without waiting.
        producer.join();
        EXPECT_FALSE(channel.isEmpty()) << c.name;
        EXPECT_EQ(channel.tryNext(), 1) << c.name;
        EXPECT_EQ(test::await(channel.next()), 2) << c.name;
        EXPECT_EQ(test::await(channel.next()), 3) << c.name;
        EXPECT_TRUE(channel.isEmpty()) << c.name;
        // All values are taken, but the end or the error has not been delivered yet: that is what
        // the next call to next returns or throws. A failure therefore does not swallow the values
        // sent before it.
        EXPECT_TRUE(channel.isDrained()) << c.name;
        if (c.fails)
            EXPECT_THROW(test::await(channel.next()), std::runtime_error) << c.name;
        else
            EXPECT_EQ(test::await(channel.next()), std::nullopt) << c.name;
    }
}

TEST(ChannelTest, StoppingEndsAWaitingConsumerAndDropsLaterValues)
{
    Channel<int> channel;
    // Starts as 0 and not as nullopt, so the nullopt checked at the end must have been written by
    // the consumer.
    std::optional<int> got = 0;
    bool ended = false;
    // Captures nothing: what the coroutine needs comes as parameters, which are kept in its frame
    // while it is suspended. The channel is passed by value, and the copy refers to the same
    // queue.
    auto consume = [](Channel<int> values, std::optional<int> *out, bool *done) -> QCoro::Task<void> {
        QCoro::Task<std::optional<int>> next = values.next();
        *out = co_await next;
        *done = true;
    };
    // Runs at once up to the co_await and suspends there on the empty channel, so stop finds a
    // consumer already waiting.
    QCoro::Task<void> consuming = consume(channel, &got, &ended);
    channel.stop();
    channel.yield(7);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended; }, 30000));
    EXPECT_EQ(got, std::nullopt);
    EXPECT_TRUE(channel.isEmpty());
}

TEST(ManualClockTest, AdvanceRunsWhatFallsDueInTimeOrder)
{
    test::ManualClock clock;
    QStringList ran;
    auto late = clock.schedule(300ms, [&] { ran << "late"; });
    auto early = clock.schedule(100ms, [&] {
        ran << "early";
        // Scheduled while advancing, due within this advance: it runs too.
        static std::unique_ptr<Clock::Timer> again;
        // Destroying the handle cancels its timer, as with "dropped" below. A local one would be
        // gone when this callback returns, hence the static. Scheduled at 100 ms, it falls due at
        // 150 ms, inside the advance to 250 ms.
        again = clock.schedule(50ms, [&] { ran << "again"; });
    });
    auto dropped = clock.schedule(200ms, [&] { ran << "dropped"; });
    dropped.reset();
    EXPECT_EQ(clock.pending(), 2);
    clock.advance(250ms);
    EXPECT_EQ(ran, (QStringList{"early", "again"}));
    EXPECT_EQ(clock.now(), 250ms);
    // The clock reaches 350 ms and passes the 300 ms of "late". The wall time moves by the same
    // sum, 250 + 100.
    clock.advance(100ms);
    EXPECT_EQ(ran, (QStringList{"early", "again", "late"}));
    EXPECT_EQ(clock.wallTime(), clock.wallStart.addMSecs(350));
}

TEST(ManualClockTest, SleepsPassWaitForTheTestOrAreHeldUntilCancelled)
{
    test::ManualClock clock;
    // In the default mode a sleep does not wait: it moves the clock forward by its own length and
    // returns.
    test::await(clock.sleep(2s, {}));
    EXPECT_EQ(clock.now(), 2s);

    clock.sleeps = test::ManualClock::Sleeps::untilAdvanced;
    bool woke = false;
    // A coroutine lambda with captures: they live in the lambda object and not in the coroutine's
    // frame, so it must stay a named local until the sleeper is done.
    auto waiting = [&]() -> QCoro::Task<void> {
        co_await clock.sleep(1s, {});
        woke = true;
    };
    QCoro::Task<void> sleeper = waiting();
    // The sleep has to be registered before the clock moves, or the advance would pass it by.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clock.sleeping() == 1; }, 30000));
    QTest::qWait(20); // nothing wakes it but the clock: watched for a moment
    EXPECT_FALSE(woke);
    clock.advance(1s);
    ASSERT_TRUE(QTest::qWaitFor([&] { return woke; }, 30000));

    clock.sleeps = test::ManualClock::Sleeps::held;
    CancelToken cancel;
    // Fires while await runs the event loop. In this mode the sleep ends by its token, and it ends
    // by throwing.
    QTimer::singleShot(10, [cancel] { cancel.cancel(); });
    EXPECT_THROW(test::await(clock.sleep(1s, cancel)), CancelledError);
    // Each requested length is recorded whatever the mode, the cancelled sleep included.
    EXPECT_EQ(clock.slept, (QList<std::chrono::milliseconds>{2s, 1s, 1s}));
}
