/*
 * Feeds presses to an ActionButtonModel and checks its taps, state, haptics and spinner. A press
 * is one or more changed() calls closed by ended() with the release point. The table covers how
 * hold time, release point and starting state combine, and the two tests after it cover feedback
 * and a state set from outside.
 */
#include "vadezav_evidiroz/ActionButtonModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace keyboard {
namespace {

// One press of the key on a stepped clock: where it starts, how long it is held, where it ends.
struct Press
{
    // Becomes part of the gtest name, so it may hold only letters, digits and underscores.
    const char *name;
    ActionState start;
    double held;     // s
    double x, y;     // release point in the key's coordinates (key is 100 x 50)
    int taps;        // onTap calls over the whole press
    ActionState end; // the key's own state afterwards
};

class ActionButtonTest : public ::testing::TestWithParam<Press>
{};

TEST_P(ActionButtonTest, TapsAndPushToTalk)
{
    const Press &p = GetParam();
    double now = 0.0;
    ActionButtonModel key;
    key.setClock([&] { return now; });
    key.setButtonSize(100, 50);
    key.setState(p.start);
    QSignalSpy tapped(&key, &ActionButtonModel::tapped);
    key.changed();
    key.changed(); // moving the finger is no second touch-down
    // Time starts at zero, so the hold equals p.held without rounding, which the exact 0.4 case
    // depends on.
    now += p.held;
    key.ended(p.x, p.y);
    EXPECT_EQ(tapped.count(), p.taps);
    EXPECT_EQ(key.internalState(), p.end);
    EXPECT_FALSE(key.isTapInProgress());
}

// From ready, one tap starts the recording, and a hold beyond 0.4 s adds a second that ends it,
// wherever the finger lifts. From recording, the release must fall inside the key, edges included:
// (100, 50) stops it, x = 101 does not.
INSTANTIATE_TEST_SUITE_P(
    Presses, ActionButtonTest,
    ::testing::Values(
        Press{"short_tap_from_ready_keeps_recording", ActionState::ready, 0.1, 50, 25, 1, ActionState::recording},
        Press{"hold_of_exactly_the_threshold_keeps_recording", ActionState::ready, 0.4, 500, 25, 1,
              ActionState::recording},
        Press{"hold_past_the_threshold_stops_even_outside", ActionState::ready, 0.41, 500, 25, 2, ActionState::working},
        Press{"tap_while_recording_stops", ActionState::recording, 0.1, 50, 25, 1, ActionState::working},
        Press{"release_on_the_border_counts_as_inside", ActionState::recording, 0.1, 100, 50, 1, ActionState::working},
        Press{"release_one_point_outside_does_not_stop", ActionState::recording, 0.1, 101, 25, 0,
              ActionState::recording},
        Press{"pressing_while_working_does_nothing", ActionState::working, 0.1, 50, 25, 0, ActionState::working}),
    [](const auto &info) { return std::string(info.param.name); });

TEST(ActionButton, APressWhileRecordingCountsAHapticOnlyWhenHapticsAreOn)
{
    ActionButtonModel key;
    key.setState(ActionState::recording);
    QSignalSpy haptic(&key, &ActionButtonModel::haptic);
    key.changed();
    // Negative coordinates lie outside a key of any size, so the recording continues and the next
    // press starts from the same state.
    key.ended(-5, -5);
    EXPECT_EQ(key.pressFeedback(), 1);
    EXPECT_EQ(haptic.count(), 0);
    key.setProperty("hapticFeedbackEnabled", true);
    key.changed();
    EXPECT_EQ(haptic.count(), 1);
}

TEST(ActionButton, TheToolbarsStateReplacesTheKeysOwn)
{
    ActionButtonModel key;
    key.changed();
    key.ended(0, 0);
    ASSERT_EQ(key.internalState(), ActionState::recording);
    // Replaces the recording state that the key reached by itself a moment before.
    key.setState(ActionState::working);
    EXPECT_TRUE(key.isSpinning());
    key.setState(ActionState::ready);
    EXPECT_EQ(key.internalState(), ActionState::ready);
    EXPECT_FALSE(key.isSpinning());
}

} // namespace
} // namespace keyboard
