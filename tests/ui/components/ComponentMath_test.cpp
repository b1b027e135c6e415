/*
 * Checks the pure calculations behind the shared components: the knob position and outcome of a
 * toggle gesture, the opacity curve of a fade, the fill of a page indicator and the reordering of
 * a list. Each test calls static functions with fixed numbers and needs no window. Tables of cases
 * pin the edges where a result changes, such as a clamp or a gesture threshold.
 */
#include "ui/components/ComponentMath.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;

TEST(ComponentMath, TheKnobRestsAtItsEndAndFollowsTheDragOnlyHalfTheTravel)
{
    // Default sizes: half the travel is (64 - 39 - 4) / 2 = 10.5.
    struct Case
    {
        bool on;
        double drag;
        double offset;
    };
    // The drag is limited to half the travel, 10.5 either way, before it is added to the resting
    // offset. Off with a drag of 30 gives -10.5 + 10.5 = 0, and on with 30 gives 10.5 + 10.5 = 21,
    // so the knob can pass its end but can't cross from one end to the other.
    const Case cases[] = {
        {false, 0, -10.5}, {true, 0, 10.5}, {false, 6, -4.5}, {false, 30, 0},
        {false, -30, -21}, {true, -30, 0},  {true, 30, 21},
    };
    for (const Case &c : cases)
        EXPECT_DOUBLE_EQ(ComponentMath::knobOffset(c.on, c.drag, 64, 39, 2), c.offset) << c.on << " " << c.drag;
}

TEST(ComponentMath, AGestureFlipsOnATapAndSwitchesOnlyOnALongEnoughDragTowardsTheOtherSide)
{
    struct Case
    {
        bool on;
        double translation;
        bool after;
    };
    // Between the tap range and the switching range lies a dead zone: 7 and 10 leave the state
    // alone while 11 switches it. The sign matters only for a long drag, so -4.9 still counts as a
    // tap but -30 on an off toggle changes nothing.
    const Case cases[] = {
        {false, 0, true},   {true, 4.9, false}, {false, -4.9, true}, // taps
        {false, 7, false},  {false, 10, false}, {false, 11, true},   // 5 to 10 changes nothing
        {true, -11, false}, {true, 11, true},   {false, -30, false}, // towards the resting side
    };
    for (const Case &c : cases)
        EXPECT_EQ(ComponentMath::toggleAfterGesture(c.on, c.translation, c.translation), c.after)
            << c.on << " " << c.translation;
}

TEST(ComponentMath, APivotingFadeGoesFromOpaqueToClearAndThePivotMovesTheFallOff)
{
    // A pivot of 0.5 gives exponent 1, so sample i sits at i / 63 with no bending. At index 21
    // that is 1/3, the smoothstep is 3/9 - 2/27 = 7/27, and the opacity is about 0.741.
    const QList<double> half = ComponentMath::pivotingOpacities(0.5);
    ASSERT_EQ(half.size(), 64);
    EXPECT_DOUBLE_EQ(half.first(), 1.0);
    EXPECT_NEAR(half.last(), 0.0, 1e-12);
    // Exponent 1: the plain smoothstep along the gradient.
    EXPECT_NEAR(half[21], 1 - (3 * std::pow(21 / 63.0, 2) - 2 * std::pow(21 / 63.0, 3)), 1e-12);

    // The exponent for 0.2 is log(0.2) / log(0.5), about 2.32. Index 12 lies at 12/63, about 0.19;
    // raised to that power it is about 0.021, so the opacity is still about 0.999, where exponent
    // 1 would give about 0.905.
    const QList<double> late = ComponentMath::pivotingOpacities(0.2);
    EXPECT_NEAR(ComponentMath::pivotingExponent(0.2), 2.321928, 1e-6);
    EXPECT_GT(late[int(63 / 5)], 0.99);

    // The logarithm has no finite value at 0 and is zero at 1, so the ends must behave like pivots
    // just inside the range. The expected value for 1 is that of 0.999999. With so small an
    // exponent every sample after the first is almost clear.
    EXPECT_DOUBLE_EQ(ComponentMath::pivotingExponent(0), ComponentMath::pivotingExponent(0.000001));
    EXPECT_DOUBLE_EQ(ComponentMath::pivotingExponent(1), 1.4426957622784505e-6);
    EXPECT_LT(ComponentMath::pivotingOpacities(1)[1], 0.001);
}

TEST(ComponentMath, ThePageFillIsClampedToThePill)
{
    EXPECT_DOUBLE_EQ(ComponentMath::pageFill(1.5, 28), 28);
    EXPECT_DOUBLE_EQ(ComponentMath::pageFill(-0.2, 28), 0);
    EXPECT_DOUBLE_EQ(ComponentMath::pageFill(0.25, 28), 7);
}

TEST(ComponentMath, ADraggedItemLandsExactlyAtTheItemItEnters)
{
    const QVariantList five = {"a", "b", "c", "d", "e"};
    // The offset is an insertion point counted before the item is taken out. Moving down from 0 to
    // 2 must therefore insert before old index 3, while moving up from 4 to 1 needs no correction.
    // In both cases the item ends at the target index.
    EXPECT_EQ(ComponentMath::moveOffset(0, 2), 3);
    EXPECT_EQ(ComponentMath::moveOffset(4, 1), 1);
    EXPECT_EQ(ComponentMath::moved(five, 0, 2), (QVariantList{"b", "c", "a", "d", "e"}));
    EXPECT_EQ(ComponentMath::moved(five, 4, 1), (QVariantList{"a", "e", "b", "c", "d"}));
    EXPECT_EQ(ComponentMath::moved(five, 2, 2), five);
    // A source or target outside the list, here -1 and 5 for five items, returns the list
    // unchanged.
    EXPECT_EQ(ComponentMath::moved(five, -1, 2), five);
    EXPECT_EQ(ComponentMath::moved(five, 1, 5), five);
}
