/*
 * Feeds touches into ModeSwitcherModel and counts the signals that come out. changed(x, width)
 * notes the side under the finger, and ended() fires previous or next for that side and puts
 * pressedSide() back to None. The spies are made before the first touch because they count only
 * what is emitted after they exist.
 */
#include "vadezav_evidiroz/ModeSwitcherModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace keyboard {
namespace {

TEST(ModeSwitcher, TheLeftFortyPercentStepsBackAndTheRestForward)
{
    // The border lies at 40% of the width and belongs to the right side: with a width of 100, 39.9
    // steps back and 40 steps forward.
    const struct
    {
        qreal x;
        int previous;
        int next;
    } table[] = {{0, 1, 0}, {39.9, 1, 0}, {40, 0, 1}, {100, 0, 1}};
    for (const auto &row : table) {
        ModeSwitcherModel pill;
        QSignalSpy previous(&pill, &ModeSwitcherModel::previous);
        QSignalSpy next(&pill, &ModeSwitcherModel::next);
        pill.changed(row.x, 100);
        pill.ended();
        EXPECT_EQ(previous.count(), row.previous) << row.x;
        EXPECT_EQ(next.count(), row.next) << row.x;
        EXPECT_EQ(pill.pressedSide(), ModeSwitcherModel::Side::None);
    }
}

TEST(ModeSwitcher, TheSideLastTouchedDecidesAndTheHapticPlaysOncePerPress)
{
    ModeSwitcherModel pill;
    pill.setProperty("hapticFeedbackEnabled", true);
    QSignalSpy previous(&pill, &ModeSwitcherModel::previous);
    QSignalSpy next(&pill, &ModeSwitcherModel::next);
    QSignalSpy haptic(&pill, &ModeSwitcherModel::haptic);
    pill.changed(10, 100);
    pill.changed(90, 100);
    pill.changed(400, 100); // far outside: still the right side
    pill.ended();
    EXPECT_EQ(previous.count(), 0);
    EXPECT_EQ(next.count(), 1);
    EXPECT_EQ(haptic.count(), 1);
}

TEST(ModeSwitcher, WithoutHapticsTheActionsStillFire)
{
    ModeSwitcherModel pill;
    QSignalSpy previous(&pill, &ModeSwitcherModel::previous);
    QSignalSpy haptic(&pill, &ModeSwitcherModel::haptic);
    pill.changed(1, 100);
    pill.ended();
    EXPECT_EQ(previous.count(), 1);
    EXPECT_EQ(haptic.count(), 0);
}

} // namespace
} // namespace keyboard
