/*
 * Checks the sizes, wave levels and colours behind the mock-ups without building a scene. Three
 * tests run static functions over tables of cases. The fourth builds a wave on a clock moved by
 * hand, where time and levels must follow the clock while the wave runs and stand still once it
 * stops.
 */
#include "ui/tutorials/AudioWaveLevels.h"
#include "ui/tutorials/KeyboardMetrics.h"
#include "ui/tutorials/StepPlayer.h"
#include "ui/tutorials/TutorialColors.h"

#include "support/ManualClock.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;
using namespace sonavra::test;

TEST(KeyboardMetrics, KeysFillTheRowAndAnEmptyRowFallsBackToTenKeys)
{
    struct Case
    {
        int keys;
        double width;
        double height;
        double bar;
    };
    // The figures fit a row 381 wide with gaps of 7: ten keys leave 381 - 63 = 318, so 31.8 each.
    // Height is 1.3 times the width and the bar 1.3 times the height. 100 keys would need 693 for
    // gaps alone, hence 0.
    const Case cases[] = {
        {10, 31.8, 41.34, 53.742}, {5, 70.6, 91.78, 119.314},
        {1, 381, 495.3, 643.89},   {0, 31.8, 41.34, 53.742}, // no keys: never a division by zero
        {-3, 31.8, 41.34, 53.742}, {100, 0, 0, 0},           // more keys than fit: no negative sizes
    };
    for (const Case &c : cases) {
        EXPECT_NEAR(KeyboardMetrics::keyWidth(c.keys), c.width, 1e-9) << c.keys;
        EXPECT_NEAR(KeyboardMetrics::keyHeight(c.keys), c.height, 1e-9) << c.keys;
        EXPECT_NEAR(KeyboardMetrics::barHeight(c.keys), c.bar, 1e-9) << c.keys;
    }
}

TEST(AudioWaveLevels, BarHeightsSwayWithinTheClamp)
{
    struct Case
    {
        QList<qreal> bases;
        int index;
        qreal amplitude;
        qreal speed;
        double time;
        qreal level;
    };
    // A level is the base plus amplitude * sin(time * speed + phase), held between 0.7 and 0.95.
    // The phase is 0 for bar 0 and 0.4 for bar 1, so neighbours don't sway in step.
    const Case cases[] = {
        {{0.5}, 0, 0.022, 0.605, 12.3, 0.7},                          // below the floor
        {{1.0}, 0, 0.022, 0.605, 12.3, 0.95},                         // above the ceiling
        {{0.8}, 0, 0.0, 0.605, 12.3, 0.8},                            // no wobble
        {{0.8, 0.8}, 1, 0.05, 0.0, 99.0, 0.8 + 0.05 * std::sin(0.4)}, // no speed: phase only
        {{0.8}, 0, 0.05, 2.0, 0.25, 0.8 + 0.05 * std::sin(0.5)},
        {{0.8, 0.9}, 5, 0.0, 0.0, 0.0, 0.9}, // past the list: the last one
        {{}, 3, 0.0, 0.0, 0.0, 0.7},         // no list at all: the floor
    };
    for (const Case &c : cases)
        EXPECT_NEAR(AudioWaveLevels::level(c.bases, c.index, c.amplitude, c.speed, c.time), c.level, 1e-12)
            << "bar " << c.index << " at " << c.time;
}

TEST(AudioWaveLevels, TicksOnTheClockAboutThirtyTimesASecond)
{
    ManualClock clock;
    // The wave keeps the clock that is set while it is built, so the static pointer can be put
    // back at once and the wave still ticks on this one.
    StepPlayer::setClock(&clock);
    AudioWaveLevels wave;
    StepPlayer::setClock(nullptr);
    // Time starts at the clock's wall time, in seconds since 2001.
    EXPECT_NEAR(wave.time(), QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).msecsTo(clock.wallTime()) / 1000.0,
                1e-9);
    wave.setBarCount(3);
    wave.setBaseHeights({0.8, 0.8, 0.8});
    wave.setWobbleAmplitude(0.05);
    wave.setWobbleSpeed(1.0);
    wave.setTime(100.0);
    ASSERT_EQ(wave.levels().size(), 3);
    const QList<qreal> before = wave.levels();
    wave.setRunning(true);
    clock.advance(std::chrono::milliseconds(AudioWaveLevels::frameInterval * 30));
    EXPECT_NEAR(wave.time(), 100.0 + 30 * AudioWaveLevels::frameInterval / 1000.0, 1e-9);
    EXPECT_NE(wave.levels(), before);
    EXPECT_NEAR(wave.levels().at(2), AudioWaveLevels::level({0.8}, 2, 0.05, 1.0, wave.time()), 1e-12);
    wave.setRunning(false);
    const double stopped = wave.time();
    clock.advance(std::chrono::milliseconds(1000));
    EXPECT_EQ(wave.time(), stopped);
    wave.setBarCount(-2);
    EXPECT_TRUE(wave.levels().isEmpty());
}

TEST(TutorialColors, HexTextsReadAsRgbWithAlphaLast)
{
    struct Case
    {
        const char *text;
        QColor colour;
    };
    // Three digits are doubled, so FA0 reads as FFAA00; blanks before the text and a closing
    // semicolon are ignored. A wrong length or a digit that isn't hex gives opaque black.
    const Case cases[] = {
        {"#EBEBF599", QColor(235, 235, 245, 153)},
        {"#0088FF", QColor(0, 136, 255)},
        {"  #0088ff;", QColor(0, 136, 255)},
        {"FA0", QColor(255, 170, 0)},
        {"#12345", QColor(0, 0, 0)},
        {"#GGGGGG", QColor(0, 0, 0)},
        {"", QColor(0, 0, 0)},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TutorialColors::hex(c.text).rgba(), c.colour.rgba()) << c.text;
    EXPECT_EQ(TutorialColors::blue(true), QColor("#007AFF"));
    EXPECT_EQ(TutorialColors::blue(false), QColor("#0088FF"));
}
