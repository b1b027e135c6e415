/*
 * Compares fittedWindowSize with a table of expected sizes, from screens with ample room down to a
 * tiny one and an unknown one.
 */
#include "shell/app/WindowFit.h"

#include <gtest/gtest.h>

namespace {

struct Case
{
    const char *screen;
    QSize available;
    QSize opens;
};

TEST(WindowFit, OpensAtThePhoneSizeWhereItFitsElseKeepsItsProportionsOrItsWidth)
{
    // The frame takes 16 by 48 px: 406 - 16 = 390 and 892 - 48 = 844. An 800 px height leaves 752,
    // and 752 * 390 / 844 gives 347. At 600 px that would be 255, so the width stays at 320.
    const Case cases[] = {
        {"a full-HD desktop", {1920, 1050}, {390, 844}},
        {"exactly room for the phone and the frame", {406, 892}, {390, 844}},
        // The first-start button was off-screen here: scaled to the 692 px the panel leaves.
        {"a 1366 x 768 laptop with a panel", {1366, 740}, {320, 692}},
        {"a 1280 x 800 screen", {1280, 800}, {347, 752}},
        {"a portrait tablet", {800, 1232}, {390, 844}},
        {"an 800 x 600 screen", {800, 600}, {320, 552}},
        {"a tiny screen", {300, 400}, {284, 352}},
        {"no screen known", {}, {390, 844}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(sonavra::fittedWindowSize(c.available), c.opens) << c.screen;
}

} // namespace
