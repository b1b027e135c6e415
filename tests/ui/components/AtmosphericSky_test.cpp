/*
 * Checks the sky from its numbers up to its pixels: colour parsing and blending, the light times
 * of a date, the phase derived from them, and the drawn image. A date and time gives sunrise,
 * sunset and solar midnight as decimal hours, these place the moment on a phase from 0, and the
 * phase selects or blends the presets. The last tests load the QML item, which needs a screen rig
 * that outlives the items found in it.
 */
#include "ui/components/AtmosphericSky.h"

#include "support/screens/ScreenRig.h"

#include <QTimeZone>

#include <gtest/gtest.h>

#include <cmath>

using namespace sonavra;
using namespace sonavra::sky;
using sonavra::test::ScreenRig;

namespace {

const QTimeZone utc = QTimeZone::utc();

// Takes a decimal hour and rounds it to whole minutes, so 6.25 becomes 6:15. The hour must round
// to a time from 0:00 to 23:59, since QTime is invalid outside that range.
QDateTime at(int month, int day, double hour, const QTimeZone &zone = QTimeZone::utc())
{
    const int minutes = int(std::lround(hour * 60));
    return QDateTime(QDate(2026, month, day), QTime(minutes / 60, minutes % 60), zone);
}

} // namespace

TEST(AtmosphericSky, HexColoursDropTheFirstCharacterAndHaveNoShorthand)
{
    const RGB white = RGB::fromHex(QStringLiteral("#FFFFFF"));
    EXPECT_DOUBLE_EQ(white.red, 1);
    // After the first character is dropped, "FFF" is read as the number 0x000FFF: red 0x00, green
    // 0x0F, blue 0xFF.
    const RGB shorthand = RGB::fromHex(QStringLiteral("#FFF"));
    EXPECT_DOUBLE_EQ(shorthand.red, 0);
    EXPECT_DOUBLE_EQ(shorthand.green, 15 / 255.0);
    EXPECT_DOUBLE_EQ(shorthand.blue, 1);
    const RGB unreadable = RGB::fromHex(QStringLiteral("#nothex"));
    EXPECT_EQ(unreadable, RGB{});
}

TEST(AtmosphericSky, InterpolationIsExactAtBothEndsAndExtrapolatesOutside)
{
    const Sky night = Sky::preset(1);
    const Sky day = Sky::preset(3);
    EXPECT_EQ(night.interpolated(day, 0), night);
    EXPECT_EQ(night.interpolated(day, 1), day);
    // The amount is not clamped, so 2 goes as far beyond the day sky as the day lies from the
    // night.
    const Sky beyond = night.interpolated(day, 2);
    EXPECT_DOUBLE_EQ(beyond.frequency, night.frequency + 2 * (day.frequency - night.frequency));
    EXPECT_DOUBLE_EQ(Sky::preset(0).glowCenter.x(), 0.5);
    EXPECT_DOUBLE_EQ(Sky::preset(4).glowCenter.y(), 0.84);
}

TEST(AtmosphericSky, TheSolsticeDayIsFifteenAndAQuarterHoursLongAndHalfAYearAwayEightAndThreeQuarters)
{
    const LightTimes june = lightTimes(QDateTime(QDate(2026, 6, 21), QTime(12, 0), utc)); // day 172
    EXPECT_NEAR(june.sunset - june.sunrise, 15.25, 1e-9);
    EXPECT_NEAR(june.solarMidnight, std::fmod((june.sunrise + june.sunset) / 2 + 12, 24.0), 1e-9);
    const QDate winter = QDate(2026, 6, 21).addDays(183);
    const LightTimes december = lightTimes(QDateTime(winter, QTime(12, 0), utc));
    // Day length follows 12 + 3.25 * cos, peaking on day 172. After 183 days the angle is about
    // 180 degrees, which gives close to 8.75 hours.
    EXPECT_NEAR(december.sunset - december.sunrise, 12 + 3.25 * std::cos(183 * 2 * M_PI / 365.25), 1e-9);
}

TEST(AtmosphericSky, DaylightSavingMovesEveryLightTimeOneHourLater)
{
    const QTimeZone berlin("Europe/Berlin");
    ASSERT_TRUE(berlin.isValid());
    const QDateTime summer(QDate(2026, 6, 21), QTime(12, 0), berlin);
    const LightTimes local = lightTimes(summer);
    const LightTimes plain = lightTimes(QDateTime(QDate(2026, 6, 21), QTime(12, 0), utc));
    // Berlin is two hours ahead of UTC in June, yet the difference is one: the daylight saving
    // hour counts, the zone's standard offset does not.
    EXPECT_NEAR(local.sunrise - plain.sunrise, 1, 1e-9);
    EXPECT_NEAR(local.sunset - plain.sunset, 1, 1e-9);
}

TEST(AtmosphericSky, ThePhaseMarksTheDaysTurningPoints)
{
    const LightTimes t = lightTimes(at(6, 21, 12));
    EXPECT_DOUBLE_EQ(skyPhase(at(6, 21, 14)), 0.5); // between sunrise + 1 h and sunset
    const QDateTime sunrise =
        QDateTime(QDate(2026, 6, 21), QTime(0, 0), utc).addSecs(qint64(std::lround(t.sunrise * 3600)));
    // The sunrise was rounded to a whole second, hence the wider tolerance.
    EXPECT_NEAR(skyPhase(sunrise), 2 / 6.0, 1e-3);
    // Solar midnight (after the day's dusk) and the span after it are exactly the midnight sky.
    const double midnight = t.solarMidnight < 12 ? t.solarMidnight : t.solarMidnight - 24;
    // A solar midnight late in the evening was turned negative above, so adding it lands on the
    // evening before. Rounding up keeps the moment from falling just ahead of solar midnight,
    // where the phase would not yet be 0.
    const QDateTime solarMidnight =
        QDateTime(QDate(2026, 6, 21), QTime(0, 0), utc).addSecs(qint64(std::ceil(midnight * 3600)));
    EXPECT_DOUBLE_EQ(skyPhase(solarMidnight), 0);
    EXPECT_EQ(dayCycle(at(6, 21, 14)), Sky::preset(3));
    EXPECT_EQ(dayCycle(solarMidnight), Sky::preset(0));
    // The phase only grows through the day from dawn to the end of dusk.
    double last = -1;
    // The range stays between dawn and dusk because the phase falls back to 0 at solar midnight,
    // which would break the comparison.
    for (double h = t.sunrise - 1.75; h < t.sunset + 1.75; h += 0.25) {
        const double p = skyPhase(at(6, 21, h));
        EXPECT_GE(p, last - 1e-12) << h;
        last = p;
    }
}

TEST(AtmosphericSky, TheWaveStaysWithinItsMarginAndAFixedSizeIsDrawnStill)
{
    const Sky day = Sky::preset(3);
    const QImage still = render(day, QSize(120, 90), false);
    const QImage bent = render(day, QSize(120, 90), true);
    ASSERT_EQ(still.size(), QSize(120, 90));
    ASSERT_EQ(bent.size(), QSize(120, 90));
    EXPECT_NE(still, bent);
    // The top of the sky is the top colour (the glow lies low, the tint is faint).
    const QColor top = still.pixelColor(60, 0);
    EXPECT_NEAR(top.blueF(), day.top.blue, 0.15);

    ScreenRig rig;
    // Both items have the same width and height, so the fixed size alone accounts for the second
    // one not being distorted.
    QQuickItem *root = rig.load(R"(
Column {
    AtmosphericSky { objectName: "measured"; width: 390; height: 300; preset: 3 }
    AtmosphericSky { objectName: "fixed"; width: 390; height: 300; fixedSize: Qt.size(200, 150); preset: 0 }
}
)");
    ASSERT_TRUE(root);
    EXPECT_TRUE(rig.find("measured")->property("distorted").toBool());
    EXPECT_FALSE(rig.find("fixed")->property("distorted").toBool());
}

TEST(AtmosphericSky, EveryPresetAndTheDayCycleInTheGallery)
{
    ScreenRig rig;
    // JavaScript months count from zero, so 5 is June. The sixth cell gets preset -1 and shows the
    // day cycle at 6:00 instead of a fixed preset.
    QQuickItem *root = rig.load(R"(
Grid {
    property var when: new Date(2026, 5, 21, 6, 0)
    columns: 2
    Repeater {
        model: 6
        AtmosphericSky {
            required property int index
            width: 195; height: 280
            preset: index < 5 ? index : -1
            time: parent.when
        }
    }
}
)");
    ASSERT_TRUE(root);
    rig.saveBoth("components", "atmosphericSky", "presetsAndDawn");
}
