// The words chart's geometry: its scales, bars, average and selection, and the axis marks of
// each period, thinned so that no label runs into the next or out of the chart.
#include "ui/settings/StatsChartScale.h"

#include <QLocale>

#include <gtest/gtest.h>

using namespace sonavra;
using stats::ChartLayout;

namespace {

QDateTime day(int y, int m, int d)
{
    return QDate(y, m, d).startOfDay();
}

const QLocale english(QLocale::English, QLocale::UnitedStates);

// A week ending on Wednesday 15 January 2025, 300 points wide and 200 high.
ChartLayout week(QList<stats::ChartBucket> buckets, double average = 0)
{
    ChartLayout layout;
    layout.buckets = std::move(buckets);
    layout.averageWords = average;
    layout.range = StatsRangeEnum::Week;
    layout.unit = StatsBucketUnitEnum::Day;
    layout.domainStart = day(2025, 1, 9);
    layout.domainEnd = day(2025, 1, 15);
    layout.plotWidth = 280;
    layout.plotHeight = 200;
    return layout;
}

// Six pixels a character: wide enough to make labels collide on a narrow chart.
double sixPerChar(const QString &label)
{
    return 6.0 * label.size();
}

} // namespace

TEST(StatsChartScale, TheYScaleEndsOnARoundTopAboveTheLargestValue)
{
    const struct
    {
        qint64 words;
        double average;
        double top;
    } cases[] = {
        {0, 0, 4},                  // nothing: still four steps of a whole word
        {3, 0, 4},       {5, 0, 8}, // steps of 2
        {9, 0, 10},                 // steps of 2.5
        {17, 0, 20},                // steps of 5
        {120, 0, 200},              // steps of 50
        {1204, 0, 2000},            // steps of 500
        {10, 30, 40},               // the average line stays on the chart
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.words << " words, average " << c.average);
        const ChartLayout layout = week({{day(2025, 1, 10), c.words}}, c.average);
        EXPECT_DOUBLE_EQ(layout.yTop(), c.top);
        EXPECT_DOUBLE_EQ(layout.yOf(0), 200);
        EXPECT_DOUBLE_EQ(layout.yOf(c.top), 0);
        const QList<stats::ChartMark> marks = layout.valueMarks(english);
        ASSERT_EQ(marks.size(), 5);
        EXPECT_DOUBLE_EQ(marks.first().position, 200);
        EXPECT_DOUBLE_EQ(marks.last().position, 0);
    }
}

TEST(StatsChartScale, BarsTakeSeventyPercentOfTheirDaysSlotAndStandOnTheAxis)
{
    // Six days and the last one's own slot: 40 points a day.
    const ChartLayout layout = week({{day(2025, 1, 9), 10}, {day(2025, 1, 15), 40}});
    EXPECT_EQ(layout.scaleEnd(), day(2025, 1, 16));
    const QList<stats::ChartBar> bars = layout.bars();
    ASSERT_EQ(bars.size(), 2);
    EXPECT_NEAR(bars[0].x, 40 * 0.15, 1e-9);
    EXPECT_NEAR(bars[0].width, 40 * 0.7, 1e-9);
    EXPECT_NEAR(bars[1].x, 6 * 40 + 40 * 0.15, 1e-9);
    EXPECT_NEAR(bars[1].x + bars[1].width, 280 - 40 * 0.15, 1e-9) << "the last bar ends inside the plot";
    for (const stats::ChartBar &bar : bars)
        EXPECT_DOUBLE_EQ(bar.y + bar.height, 200) << "every bar stands on the x axis";
    EXPECT_DOUBLE_EQ(bars[1].height, 200) << "the tallest bar reaches the round top";
    EXPECT_DOUBLE_EQ(bars[0].height, 50);
}

TEST(StatsChartScale, TheAverageLineNeedsTwoBucketsAndWords)
{
    EXPECT_FALSE(week({{day(2025, 1, 10), 10}}, 10).showsAverage()) << "one bucket";
    EXPECT_FALSE(week({{day(2025, 1, 10), 0}, {day(2025, 1, 11), 0}}, 0).showsAverage()) << "no words";
    const ChartLayout two = week({{day(2025, 1, 10), 10}, {day(2025, 1, 11), 30}}, 20);
    EXPECT_TRUE(two.showsAverage());
    EXPECT_DOUBLE_EQ(two.yOf(two.averageWords), 200 - 20.0 / 40 * 200);
}

TEST(StatsChartScale, ATouchSelectsTheBucketOfItsDayOrNothingOverAnEmptySlot)
{
    const ChartLayout layout = week({{day(2025, 1, 10), 10}, {day(2025, 1, 12), 30}});
    const struct
    {
        double x;
        int bucket;
    } cases[] = {
        {10, -1},  // the 9th has no recordings
        {41, 0},   // just into the 10th, left of its bar
        {79, 0},   // the end of the 10th, between two bars
        {81, -1},  // the 11th
        {130, 1},  // the 12th
        {-50, -1}, // left of the plot: clamped to the 9th
        {900, -1}, // right of it: clamped to the end of the 15th
    };
    for (const auto &c : cases)
        EXPECT_EQ(layout.bucketAt(layout.dateAt(c.x)), c.bucket) << "at x " << c.x;
    EXPECT_EQ(layout.bucketAt(QDateTime()), -1) << "no date, no selection";
}

TEST(StatsChartScale, EachPeriodMarksItsAxisInItsOwnFormat)
{
    ChartLayout weekLayout = week({});
    const QList<QDateTime> days = weekLayout.axisDates();
    ASSERT_EQ(days.size(), 7);
    EXPECT_EQ(weekLayout.axisLabel(day(2025, 1, 13), english), "M") << "a narrow weekday";

    ChartLayout month = week({});
    month.range = StatsRangeEnum::Month;
    month.domainStart = day(2024, 12, 17);
    EXPECT_EQ(month.axisDates().size(), 6) << "every fifth of thirty days";
    EXPECT_EQ(month.axisLabel(day(2025, 1, 5), english), "5");

    ChartLayout years = week({});
    years.range = StatsRangeEnum::AllTime;
    years.unit = StatsBucketUnitEnum::Month;
    years.domainStart = day(2022, 1, 1);
    years.domainEnd = day(2024, 12, 1);
    EXPECT_LE(years.axisDates().size(), 6);
    EXPECT_GE(years.axisDates().size(), 5);
    EXPECT_EQ(years.axisLabel(day(2025, 1, 1), english), "Jan 25");

    ChartLayout weeks = years;
    weeks.unit = StatsBucketUnitEnum::Week;
    weeks.domainStart = day(2024, 12, 2);
    weeks.domainEnd = day(2025, 1, 6);
    EXPECT_EQ(weeks.axisLabel(day(2025, 1, 6), english), "Jan 6");
}

TEST(StatsChartScale, AxisLabelsAreThinnedUntilNoneRunsIntoTheNextOrOffTheChart)
{
    ChartLayout layout = week({});
    layout.range = StatsRangeEnum::AllTime;
    layout.unit = StatsBucketUnitEnum::Week;
    layout.domainStart = day(2024, 12, 2);
    layout.domainEnd = day(2025, 1, 6);
    const struct
    {
        double plotWidth;
        double chartWidth;
    } widths[] = {{262, 298}, {120, 156}, {900, 936}, {30, 66}};
    for (const auto &w : widths) {
        SCOPED_TRACE(testing::Message() << "plot " << w.plotWidth);
        layout.plotWidth = w.plotWidth;
        const QList<stats::ChartMark> marks = layout.axisMarks(w.chartWidth, 2, sixPerChar, english);
        for (qsizetype i = 0; i < marks.size(); ++i) {
            const double end = marks[i].position + 2 + sixPerChar(marks[i].label);
            EXPECT_LE(end, w.chartWidth) << marks[i].label.toStdString() << " leaves the chart";
            if (i + 1 < marks.size()) {
                EXPECT_LT(end, marks[i + 1].position + 2) << marks[i].label.toStdString() << " runs into the next";
            }
        }
        if (w.plotWidth >= 120) {
            EXPECT_FALSE(marks.isEmpty()) << "a chart of that width keeps some marks";
        }
    }
    layout.plotWidth = 900;
    EXPECT_EQ(layout.axisMarks(936, 2, sixPerChar, english).size(), layout.axisDates().size())
        << "a wide chart keeps every mark";
}

TEST(StatsChartScale, TheQmlScaleFollowsItsInputsAndANewPeriodClearsTheSelection)
{
    StatsChartScale scale;
    scale.setDomainStart(day(2025, 1, 9));
    scale.setDomainEnd(day(2025, 1, 15));
    scale.setPlotWidth(280);
    scale.setPlotHeight(200);
    scale.setSelectedDate(day(2025, 1, 10).addSecs(3600));
    EXPECT_EQ(scale.selectedIndex(), -1) << "no buckets yet";
    EXPECT_TRUE(scale.bars().isEmpty());
    scale.setRange(StatsRangeEnum::Month);
    EXPECT_FALSE(scale.selectedDate().isValid());
}
