/*
 * Steps a StepPlayer through fake time and compares its current step, its playing flag and the
 * stepChanged signals it sends. Each test builds a Rig, sets any further inputs, calls complete()
 * where playback matters, then advances the clock by hand. That order counts, because the first
 * run is decided at completion from the inputs set by then. Expected times are sums of the start
 * delay and the step durations.
 */
#include "ui/tutorials/StepPlayer.h"

#include "support/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// A player as QML builds one: inputs first, then completion.
struct Rig
{
    // Declared before the player so that it is destroyed after it; the player holds on to this
    // clock for its whole life.
    ManualClock clock;
    std::unique_ptr<StepPlayer> player;
    QList<int> entered;

    explicit Rig(QList<int> durations, int startDelay = 250, bool running = true)
    {
        // The clock setting is shared by the whole class and is needed only while the player is
        // constructed. Clearing it straight away keeps later players off a clock that ends with
        // this Rig.
        StepPlayer::setClock(&clock);
        player = std::make_unique<StepPlayer>();
        StepPlayer::setClock(nullptr);
        player->setDurations(durations);
        player->setStartDelay(startDelay);
        player->setRunning(running);
        QObject::connect(player.get(), &StepPlayer::stepChanged, [this] { entered.append(player->step()); });
    }
    void complete() { player->componentComplete(); }
};

} // namespace

TEST(StepPlayer, WalksTheStepsAfterTheStartDelayAndLoops)
{
    // The tap rhythm: idle 1.5 s, touch 0.75 s, lift 0.75 s after a 0.25 s rest.
    Rig rig({1500, 750, 750});
    rig.player->setInitialStep(2);
    rig.complete();
    struct Case
    {
        int at;
        int step;
    };
    // A boundary belongs to the step that begins there: 249 still shows the initial step 2, 250
    // enters step 0, 250 + 1500 = 1750 enters step 1, and 250 + 3000 = 3250 wraps to step 0. Times
    // must ascend, since the loop advances by differences.
    const Case cases[] = {{0, 2},    {249, 2},  {250, 0},  {1749, 0}, {1750, 1},
                          {2500, 2}, {3249, 2}, {3250, 0}, {4750, 1}, {6250, 0}};
    int now = 0;
    for (const Case &c : cases) {
        rig.clock.advance(std::chrono::milliseconds(c.at - now));
        now = c.at;
        EXPECT_EQ(rig.player->step(), c.step) << "at " << c.at << " ms";
    }
    EXPECT_TRUE(rig.player->playing());
}

TEST(StepPlayer, StoppingMidPassEntersTheRestOfThePassAtOnce)
{
    struct Case
    {
        bool resetOnStop;
        int restsOn;
    };
    for (const Case c : {Case{false, 4}, Case{true, 0}}) {
        Rig rig({1500, 250, 1500, 750, 750});
        rig.player->setResetOnStop(c.resetOnStop);
        rig.complete();
        rig.clock.advance(std::chrono::milliseconds(250 + 1500 + 100)); // inside step 1
        ASSERT_EQ(rig.player->step(), 1);
        rig.entered.clear();
        rig.player->setRunning(false);
        // The remaining steps are signalled one by one inside setRunning(false), with no clock
        // movement; resetOnStop adds a final return to step 0.
        QList<int> expected = {2, 3, 4};
        if (c.resetOnStop)
            expected.append(0);
        EXPECT_EQ(rig.entered, expected);
        EXPECT_EQ(rig.player->step(), c.restsOn);
        EXPECT_FALSE(rig.player->playing());
        rig.clock.advance(std::chrono::milliseconds(20000));
        EXPECT_EQ(rig.player->step(), c.restsOn) << "nothing moves once stopped";
    }
}

TEST(StepPlayer, StoppingDuringTheStartDelayEntersNothing)
{
    Rig rig({750, 250});
    // Using -1 tells "no step entered yet" apart from step 0.
    rig.player->setInitialStep(-1);
    rig.complete();
    rig.clock.advance(std::chrono::milliseconds(100));
    rig.player->setRunning(false);
    EXPECT_EQ(rig.player->step(), -1);
    EXPECT_TRUE(rig.entered.isEmpty());
}

TEST(StepPlayer, RestartingBeginsAgainFromTheInitialStepAfterTheDelay)
{
    Rig rig({750, 250, 1500});
    rig.complete();
    rig.clock.advance(std::chrono::milliseconds(250 + 750 + 10));
    rig.player->setRunning(false);
    ASSERT_EQ(rig.player->step(), 2);
    rig.player->setRunning(true);
    EXPECT_EQ(rig.player->step(), 0);
    rig.clock.advance(std::chrono::milliseconds(250 + 750));
    EXPECT_EQ(rig.player->step(), 1);
}

TEST(StepPlayer, ARunStartedWhileSuppressedNeverPlays)
{
    Rig rig({1500, 750, 750});
    rig.player->setSuppressed(true);
    rig.complete();
    rig.clock.advance(std::chrono::milliseconds(5000));
    EXPECT_FALSE(rig.player->playing());
    EXPECT_EQ(rig.player->step(), 0);
    // The flag is read when a run starts only.
    rig.player->setSuppressed(false);
    rig.clock.advance(std::chrono::milliseconds(5000));
    EXPECT_FALSE(rig.player->playing());
    // Lifting the suppression does not revive the run that was refused; running has to go false
    // and then true to start a new one.
    rig.player->setRunning(false);
    rig.player->setRunning(true);
    rig.clock.advance(std::chrono::milliseconds(250 + 1500));
    EXPECT_EQ(rig.player->step(), 1);
}

TEST(StepPlayer, NotRunningAtCompletionShowsTheInitialStep)
{
    Rig rig({1500, 750}, 250, false);
    rig.player->setInitialStep(1);
    rig.complete();
    rig.clock.advance(std::chrono::milliseconds(10000));
    EXPECT_EQ(rig.player->step(), 1);
    EXPECT_TRUE(rig.entered.isEmpty());
}

TEST(StepPlayer, TotalDurationIsTheDelayPlusOnePass)
{
    struct Case
    {
        QList<int> durations;
        int delay;
        int pass;
        int total;
    };
    const Case cases[] = {
        {{1500, 250, 1500, 750, 750, 750, 1500, 250, 1500}, 250, 8750, 9000}, // the Learn cards
        {{750, 250, 1500, 250, 1500}, 250, 4250, 4500},                       // the keyboard card
        {{750, 1500, 250, 750, 1500}, 250, 4750, 5000},                       // the Live Activity card
        {{}, 250, 0, 250},
    };
    for (const Case &c : cases) {
        // Both sums are available without complete(). An empty list gives a pass of 0, so the
        // total is the delay alone.
        Rig rig(c.durations, c.delay, false);
        EXPECT_EQ(rig.player->passDuration(), c.pass);
        EXPECT_EQ(rig.player->totalDuration(), c.total);
    }
}
