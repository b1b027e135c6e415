/*
 * Checks the numbers behind a row of six bars. barFactor() gives a bar its share of the height,
 * barHeight() turns a share into a height with a lower limit, and RecordingWaveModel::heights()
 * does this for the whole row from a level source and a clock that the test supplies.
 */
#include "vadezav_evidiroz/RecordingWave.h"

#include <gtest/gtest.h>

#include <cmath>

namespace keyboard {
namespace {

TEST(RecordingWave, TheEnvelopeMakesTheMiddleBarsTallest)
{
    // Idle at a moment where every sine term is known: the bars stay inside 0.2 + 0.45 x envelope.
    const double envelope[] = {0.45, 0.802, 0.978, 0.978, 0.802, 0.45};
    // The envelope values fit 1 - 0.55 d², with d the distance from the middle, 1 at the ends: bar
    // 1 has d = 0.6, so 1 - 0.198 = 0.802. The 1e-9 leaves room for rounding.
    for (double t : {0.0, 1.3, 17.25, 7.9e8}) {
        for (int i = 0; i < 6; ++i) {
            const double f = wave::barFactor(i, 6, 1.0f, false, t);
            EXPECT_GE(f, 0.2 - 1e-9) << i;
            EXPECT_LE(f, 0.2 + 0.45 * envelope[i] + 1e-9) << i;
        }
    }
}

TEST(RecordingWave, LiveLevelsDriveTheBarsBetweenTheirLimits)
{
    for (double t : {0.0, 0.5, 3.7}) {
        for (int i = 0; i < 6; ++i) {
            EXPECT_DOUBLE_EQ(wave::barFactor(i, 6, 0.0f, true, t), 0.15) << "silence";
            EXPECT_DOUBLE_EQ(wave::barFactor(i, 6, 0.625f, true, t), wave::barFactor(i, 6, 0.9f, true, t))
                << "levels above 0.625 saturate";
            EXPECT_DOUBLE_EQ(wave::barFactor(i, 6, -1.0f, true, t), 0.15) << "negative";
            EXPECT_DOUBLE_EQ(wave::barFactor(i, 6, std::nanf(""), true, t), 0.15) << "not a number";
            const double loud = wave::barFactor(i, 6, 1.0f, true, t);
            EXPECT_GE(loud, 0.15);
            EXPECT_LE(loud, 1.0);
        }
    }
}

TEST(RecordingWave, BarsAreAtLeastTwoPointsTall)
{
    // 0.15 of 13 is 1.95, just under the limit, so the result is raised to 2.
    EXPECT_DOUBLE_EQ(wave::barHeight(0.15, 13.0), 2.0);
    EXPECT_DOUBLE_EQ(wave::barHeight(0.5, 40.0), 20.0);
    EXPECT_DOUBLE_EQ(wave::barHeight(std::nan(""), 40.0), 2.0);
    EXPECT_DOUBLE_EQ(wave::barHeight(0.5, 0.0), 2.0) << "before the size is known";
}

TEST(RecordingWave, OneLevelReadPerRedrawForTheWholeRow)
{
    RecordingWaveModel model;
    int reads = 0;
    model.setLevelSource([&] {
        ++reads;
        return std::pair<float, bool>(0.0f, true);
    });
    model.setClock([] { return 0.0; });
    const QVariantList heights = model.heights(40);
    EXPECT_EQ(reads, 1);
    ASSERT_EQ(heights.size(), 6);
    // Silence gives the factor 0.15, and 0.15 of 40 is 6.
    for (const QVariant &h : heights)
        EXPECT_DOUBLE_EQ(h.toDouble(), 6.0);
}

} // namespace
} // namespace keyboard
