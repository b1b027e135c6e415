/*
 * Checks the arithmetic behind the home screen without loading any QML: how bar heights, opacity,
 * phase and level follow from samples and time, and how the overlay moves between its raised and
 * lowered rest. The wave functions are plain calls whose results are compared with worked values.
 * The overlay tests feed drags, pulls and window sizes to a manager and read back its offset,
 * detent and signals. Its settle delay runs on a manual clock, so a test moves time forward itself
 * instead of waiting.
 */
#include "ui/home/AudioWaveMath.h"
#include "ui/home/HomeOverlayManager.h"

#include "support/ManualClock.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;

TEST(AudioWave, BarCountFollowsTheWidth)
{
    EXPECT_EQ(AudioWaveMath::barCount(0, 2, 2), 0);
    // 98 bars of 2 with the 97 gaps of 2 between them take 196 + 194 = 390: the last bar needs no
    // gap after it.
    EXPECT_EQ(AudioWaveMath::barCount(390, 2, 2), 98);
    EXPECT_EQ(AudioWaveMath::barCount(3, 2, 2), 1);
}

TEST(AudioWave, IdleAndSilentRowsLieAtTheMinimum)
{
    // Recording belongs in this list because its samples are empty here: with nothing to draw it
    // lies flat like the resting states.
    for (auto state : {RecordingStateEnum::Ready, RecordingStateEnum::Paused, RecordingStateEnum::Complete,
                       RecordingStateEnum::Recording}) {
        const std::vector<double> heights = AudioWaveMath::barHeights(state, {}, 98, 80, 3.0);
        ASSERT_EQ(heights.size(), 98u);
        for (double h : heights)
            EXPECT_DOUBLE_EQ(h, 2.0) << int(state);
    }
    // A minimum bar is 2 / 80 = 0.025 of the full height and the expected opacity lies 0.2 above
    // that, so a flat row can still be seen.
    EXPECT_NEAR(AudioWaveMath::barOpacity(2, 80), 0.225, 1e-12);
}

TEST(AudioWave, LoudSamplesReachTheTopNearThePeakOfTheEnvelope)
{
    const std::vector<double> heights = AudioWaveMath::barHeights(RecordingStateEnum::Recording, {0.5}, 98, 80, 0);
    EXPECT_DOUBLE_EQ(heights.front(), 2.0) << "the first bar always stays at the minimum";
    // This value and the four-bar one below both fit sample * 160 * sin(i * pi / (bars + 4)): here
    // 0.5 * 160 = 80, and 51 * pi / 102 is the top of the sine.
    EXPECT_DOUBLE_EQ(heights[51], 80.0);
    EXPECT_DOUBLE_EQ(AudioWaveMath::barOpacity(heights[51], 80), 1.0);
}

TEST(AudioWave, SamplesAreSpreadEvenlyAcrossTheBars)
{
    // Two samples over four bars: the first half reads the first sample, the rest the second.
    const std::vector<double> heights = AudioWaveMath::barHeights(RecordingStateEnum::Recording, {0.0, 0.4}, 4, 80, 0);
    EXPECT_DOUBLE_EQ(heights[1], 2.0);
    // Bar 2 is the first to read 0.4: 0.4 * 160 = 64, times sin(pi / 4), is about 45.25, which the
    // clamp leaves alone.
    EXPECT_NEAR(heights[2], std::clamp(64.0 * std::sin(2 * M_PI / 8), 2.0, 80.0), 1e-9);
}

TEST(AudioWave, TheProcessingWaveStaysBetweenItsBoundsAndMoves)
{
    const std::vector<double> a = AudioWaveMath::barHeights(RecordingStateEnum::Processing, {}, 98, 80, 0.0);
    const std::vector<double> b = AudioWaveMath::barHeights(RecordingStateEnum::Processing, {}, 98, 80, 1.0);
    bool moved = false;
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_GE(a[i], 2.0);
        EXPECT_LE(a[i], 16.0);
        // One differing bar is enough, since a moving wave can have bars that stand equally high
        // at both times.
        moved = moved || a[i] != b[i];
    }
    EXPECT_TRUE(moved);
}

// After days of uptime a float phase stops moving between frames; the double one keeps
// advancing by 10 radians a second.
TEST(AudioWave, ThePhaseStillAdvancesAfterLongUptime)
{
    // Ten times this t is a multiple of 1000, so the phase is at the start of a round and the step
    // below crosses no wrap.
    const double t = 820000000.0 + 3 * 86400.0; // seconds since the reference date, years in
    const double frame = 1.0 / 60.0;
    const double step = AudioWaveMath::phase(t + frame) - AudioWaveMath::phase(t);
    EXPECT_NEAR(step, 10.0 * frame, 1e-4);
    // Floats of this size lie 64 apart, so a sixtieth of a second is rounded away and both values
    // come out equal.
    const float f = float(std::fmod(float(t) * 10.0f, 1000.0f));
    const float g = float(std::fmod(float(t + frame) * 10.0f, 1000.0f));
    EXPECT_EQ(f, g) << "the single-precision form the wave used to freeze on";
    EXPECT_NEAR(AudioWaveMath::phase(100.0), 0.0, 1e-9);
}

TEST(AudioWave, TheCursorLevelIsTheLoudestSampleScaled)
{
    EXPECT_DOUBLE_EQ(AudioWaveMath::audioLevel({}), 0.0);
    // The sign is dropped, so -0.2 is the loudest; 0.2 giving 0.5 is a factor of 2.5, which would
    // take 0.9 past 1 without the cap.
    EXPECT_DOUBLE_EQ(AudioWaveMath::audioLevel({0.1, -0.2}), 0.5);
    EXPECT_DOUBLE_EQ(AudioWaveMath::audioLevel({0.9}), 1.0);
}

namespace {

// A manager set up with its own clock. The clock is declared first because the manager is handed
// its address: members are destroyed in reverse order, so the clock outlives it.
struct Overlay
{
    test::ManualClock clock;
    HomeOverlayManager manager;
    explicit Overlay(double height = 800, bool expanded = false)
    {
        manager.setClock(&clock);
        manager.setStartsExpanded(expanded);
        manager.setWindowHeight(height);
    }
};

} // namespace

TEST(HomeOverlay, DragsSwitchDetentOnlyPastTheThreshold)
{
    struct Case
    {
        bool expanded;
        double translation;
        bool expandedAfter;
    };
    // Travel 800, threshold 60.
    const Case cases[] = {
        {false, -60, false}, {false, -60.5, true}, {true, 60, true}, {true, 61, false}, {false, 300, false}};
    for (const Case &c : cases) {
        Overlay o(800, c.expanded);
        // Attached after the setup, so that only the drag can count as a haptic.
        QSignalSpy haptic(&o.manager, &HomeOverlayManager::hapticTriggerChanged);
        o.manager.dragChanged(c.translation);
        EXPECT_TRUE(o.manager.isDragging());
        o.manager.dragEnded(c.translation);
        // The switch needs more than the threshold: 60 falls back to where the drag began, 60.5
        // and 61 change the detent.
        EXPECT_EQ(o.manager.isExpandedDetent(), c.expandedAfter) << c.translation;
        EXPECT_EQ(haptic.count(), c.expanded != c.expandedAfter ? 1 : 0);
        EXPECT_FALSE(o.manager.isDragging());
        // The two rests are 0 when raised and 0.85 * 800 = 680 when lowered.
        EXPECT_DOUBLE_EQ(o.manager.offsetY(), c.expandedAfter ? 0.0 : 680.0);
    }
}

TEST(HomeOverlay, TheDragStopsHardAtBothResting)
{
    Overlay o;
    o.manager.dragChanged(-5000);
    EXPECT_DOUBLE_EQ(o.manager.offsetY(), 0.0);
    o.manager.dragChanged(5000);
    EXPECT_DOUBLE_EQ(o.manager.offsetY(), 680.0);
}

TEST(HomeOverlay, OnlyTheFirstRaiseCountsForTheHint)
{
    Overlay o;
    QSignalSpy raised(&o.manager, &HomeOverlayManager::firstRaised);
    o.manager.dragEnded(-200);
    o.manager.dragEnded(200);
    o.manager.dragEnded(-200);
    EXPECT_EQ(raised.count(), 1);
    EXPECT_TRUE(o.manager.hasExpandedOverlayThisSession());

    // An overlay that starts raised counts as raised already, so lowering and raising it again
    // announces nothing.
    Overlay expanded(800, true);
    QSignalSpy none(&expanded.manager, &HomeOverlayManager::firstRaised);
    EXPECT_TRUE(expanded.manager.hasExpandedOverlayThisSession());
    expanded.manager.dragEnded(200);
    expanded.manager.dragEnded(-200);
    EXPECT_EQ(none.count(), 0);
}

TEST(HomeOverlay, PullingTheRaisedListDownCollapsesItOnce)
{
    Overlay o(800, true);
    QSignalSpy top(&o.manager, &HomeOverlayManager::scrollToTopRequested);
    o.manager.updatePullToCollapse(-125);
    EXPECT_DOUBLE_EQ(o.manager.pullToCollapseProgress(), 1.0);
    // Progress is full at exactly 125, but the collapse needs a pull beyond it.
    EXPECT_TRUE(o.manager.isExpandedDetent());
    QSignalSpy haptic(&o.manager, &HomeOverlayManager::hapticTriggerChanged);
    o.manager.updatePullToCollapse(-125.1);
    // The same pull going further must not collapse or give a haptic a second time.
    o.manager.updatePullToCollapse(-140);
    EXPECT_EQ(haptic.count(), 1);
    EXPECT_FALSE(o.manager.isExpandedDetent());
    EXPECT_TRUE(o.manager.isCollapsing());
    EXPECT_EQ(top.count(), 0);
    o.clock.advance(std::chrono::milliseconds(HomeOverlayManager::settleMilliseconds));
    EXPECT_FALSE(o.manager.isCollapsing());
    EXPECT_EQ(top.count(), 1);
}

// Lowered by a pull and raised again before that lowering settled: the next pull lowers it too.
TEST(HomeOverlay, ARaiseRightAfterAPullDownLeavesTheNextPullItsCollapse)
{
    Overlay o(800, true);
    o.manager.updatePullToCollapse(-140);
    ASSERT_FALSE(o.manager.isExpandedDetent());
    ASSERT_TRUE(o.manager.isCollapsing());
    // The list is back at rest before the drag, which ends the first pull.
    o.manager.updatePullToCollapse(0);
    o.manager.dragChanged(-200);
    o.manager.dragEnded(-200);
    ASSERT_TRUE(o.manager.isExpandedDetent());
    EXPECT_FALSE(o.manager.isCollapsing());
    QSignalSpy top(&o.manager, &HomeOverlayManager::scrollToTopRequested);
    o.clock.advance(std::chrono::milliseconds(HomeOverlayManager::settleMilliseconds));
    EXPECT_EQ(top.count(), 0) << "the earlier lowering's settle sends the raised list to its top again";

    o.manager.updatePullToCollapse(-140);
    EXPECT_FALSE(o.manager.isExpandedDetent()) << "the pull right after the raise was ignored";
}

TEST(HomeOverlay, LeavingTheAppLeavesItCollapsedWithoutAHaptic)
{
    Overlay o(800, true);
    // No dragEnded follows: the reset has to close the open drag itself.
    o.manager.dragChanged(100);
    QSignalSpy haptic(&o.manager, &HomeOverlayManager::hapticTriggerChanged);
    o.manager.resetToCollapsed();
    EXPECT_FALSE(o.manager.isDragging());
    EXPECT_DOUBLE_EQ(o.manager.collapsedFraction(), 1.0);
    EXPECT_EQ(haptic.count(), 0);
}

// Windows resize: the travel and the resting offset follow the new height.
TEST(HomeOverlay, TheTravelFollowsTheWindowsHeight)
{
    Overlay o(800);
    EXPECT_DOUBLE_EQ(o.manager.offsetY(), 680.0);
    o.manager.setWindowHeight(1000);
    EXPECT_DOUBLE_EQ(o.manager.fullHeight(), 1000.0);
    EXPECT_DOUBLE_EQ(o.manager.offsetY(), 850.0);
    EXPECT_DOUBLE_EQ(o.manager.collapsedFraction(), 1.0);
    o.manager.setTopInset(40);
    o.manager.setBottomInset(60);
    EXPECT_DOUBLE_EQ(o.manager.fullHeight(), 900.0);
    // 1000 - 40 - 60 leaves 900, and 7.5 percent of that is 67.5.
    EXPECT_DOUBLE_EQ(o.manager.dragThreshold(), 67.5);

    // Mid-drag the overlay keeps its place inside the new range.
    o.manager.dragChanged(-700);
    o.manager.setWindowHeight(500);
    // The insets still count: (500 - 100) * 0.85 = 340 is the lowest the overlay may now stand.
    EXPECT_LE(o.manager.offsetY(), 400 * 0.85);
}

TEST(HomeOverlay, WithoutAWindowTheFractionReportsWhetherItWasRaised)
{
    // No height is set, so there is no travel to measure a fraction of and the detent alone
    // decides between 1 and 0.
    HomeOverlayManager manager;
    EXPECT_DOUBLE_EQ(manager.collapsedFraction(), 1.0);
    manager.dragEnded(-1, 0);
    EXPECT_DOUBLE_EQ(manager.collapsedFraction(), 0.0);
}

TEST(HomeLayers, FadesFollowTheCollapsedFraction)
{
    struct Case
    {
        double c, homeFade, history, homeChrome, historyChrome;
    };
    // At 0.9 the home fade has run (0.985 - 0.9) / 0.35 of its way, leaving about 0.757. The
    // history chrome switches instead of fading: shown at 0.04, hidden at 0.05.
    const Case cases[] = {
        {1.0, 1.0, 0.001, 1.0, 0.0},
        {0.5, 0.0, 1.001, 0.0, 0.0},
        {0.04, 0.0, 1.001, 0.0, 1.0},
        {0.05, 0.0, 1.001, 0.0, 0.0},
        {0.9, 1.0 - 0.085 / 0.35, 0.341, 1.0 - 0.085 / 0.35, 0.0},
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(HomeOverlayManager::homeFade(c.c), c.homeFade, 1e-9) << c.c;
        EXPECT_NEAR(HomeOverlayManager::historyOpacity(c.c), c.history, 1e-9) << c.c;
        EXPECT_NEAR(HomeOverlayManager::homeChromeOpacity(c.c), c.homeChrome, 1e-9) << c.c;
        EXPECT_NEAR(HomeOverlayManager::historyChromeOpacity(c.c), c.historyChrome, 1e-9) << c.c;
    }
}
