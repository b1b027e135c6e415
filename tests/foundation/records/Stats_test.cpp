/*
 * Checks how statistics are decoded from JSON and from database rows, and how daily word counts
 * are merged into larger buckets for display. Rows are read strictly: a missing or null column
 * throws DecodingError, as a missing JSON key does. For a range, bucketComponent picks the unit
 * and aggregated then sums the buckets into it; the two are tested apart here.
 */
#include "foundation/records/AggregatedRecordingStat.h"
#include "foundation/records/Stats.h"

#include "support/RecordFixtures.h"
#include "foundation/records/Json.h"

#include <gtest/gtest.h>

using namespace sonavra;
using namespace sonavra::test;

namespace {

// Midnight in local time, so the expected buckets follow the time zone of the machine that runs
// the test.
QDateTime day(int y, int m, int d)
{
    return QDate(y, m, d).startOfDay();
}

// Two buckets exactly the given number of days apart, which is the distance bucketComponent
// measures.
QList<StatsWordBucket> span(qint64 days)
{
    const QDateTime first = day(2026, 1, 1);
    return {{first, 1}, {first.addDays(days), 1}};
}

} // namespace

TEST(AggregatedRecordingStat, JsonAndDatabaseRow)
{
    const QJsonValue stored = readRecordFixture("stats/aggregated.json");
    const auto stat = AggregatedRecordingStat::fromJson(stored);
    EXPECT_EQ(stat.appName, "Sonavra iOS");
    EXPECT_EQ(stat.totalWordCount, 42);
    EXPECT_EQ(QJsonValue(stat.toJson()), stored);

    QVariantMap row = stored.toObject().toVariantMap();
    // A row holds the flag as an integer, where 0 reads as false and 2 is refused rather than
    // taken as true. Writing the record to JSON gives a real boolean again.
    row["fromFile"] = qlonglong(0);
    const auto fromRow = AggregatedRecordingStat::fromRow(row);
    EXPECT_EQ(fromRow, stat);
    EXPECT_EQ(fromRow.toJson().value("fromFile"), QJsonValue(false));
    row["fromFile"] = qlonglong(2);
    EXPECT_THROW(AggregatedRecordingStat::fromRow(row), DecodingError);
}

TEST(AggregatedRecordingStat, EveryKeyIsRequired)
{
    try {
        AggregatedRecordingStat::fromJson(readRecordFixture("stats/aggregated-missing-appName.json"));
        ADD_FAILURE();
    } catch (const DecodingError &error) {
        EXPECT_EQ(error.kind(), DecodingErrorKind::missingKey);
        EXPECT_EQ(error.path(), "appName");
    }
    QJsonObject o = readRecordFixture("stats/aggregated.json").toObject();
    // JSON is stricter than a row here: the number 0 does not pass for false.
    o["fromFile"] = 0;
    EXPECT_THROW(AggregatedRecordingStat::fromJson(o), DecodingError);
}

TEST(Stats, RowsDecodeStrictly)
{
    EXPECT_EQ(StatsSummary::fromRow({{"rawWords", 10}, {"llmWords", 4}, {"recordingCount", 2}, {"totalDuration", 3.5}}),
              (StatsSummary{10, 4, 2, 3.5}));
    EXPECT_EQ(StatsUsage::fromRow({{"name", "N3-Voice"}, {"count", qlonglong(7)}}), (StatsUsage{"N3-Voice", 7}));
    // A whole number is accepted for a duration, so an integer 0 from the database does not fail
    // the row.
    EXPECT_EQ(StatsModeUsage::fromRow({{"mode", "Voice"}, {"duration", 0}}), (StatsModeUsage{"Voice", 0}));
    EXPECT_THROW(StatsModeUsage::fromRow({{"mode", QVariant()}, {"duration", 1.0}}), DecodingError);
    EXPECT_THROW(StatsUsage::fromRow({{"name", "x"}}), DecodingError);
}

TEST(StatsRange, RawValuesAndBucketUnits)
{
    EXPECT_EQ(statsRangeFromRaw("This week"), StatsRange::week);
    EXPECT_FALSE(statsRangeFromRaw("week"));
    EXPECT_EQ(title(StatsRange::allTime), "All time");
    struct Case
    {
        StatsRange range;
        QList<StatsWordBucket> buckets;
        StatsBucketUnit unit;
    };
    // For all time the unit depends on the distance between first and last bucket: up to 27 days
    // stays at days, 28 (4 weeks) starts weeks, and 182 (26 weeks) starts months. With fewer than
    // two buckets there is no distance, so days are used. Week and month ranges keep days even
    // across 400.
    const Case cases[] = {
        {StatsRange::allTime, {}, StatsBucketUnit::day},
        {StatsRange::allTime, {{day(2026, 1, 1), 3}}, StatsBucketUnit::day},
        {StatsRange::allTime, span(27), StatsBucketUnit::day},
        {StatsRange::allTime, span(28), StatsBucketUnit::week},
        {StatsRange::allTime, span(181), StatsBucketUnit::week},
        {StatsRange::allTime, span(182), StatsBucketUnit::month},
        {StatsRange::week, span(400), StatsBucketUnit::day},
        {StatsRange::month, span(400), StatsBucketUnit::day},
    };
    for (const Case &c : cases)
        EXPECT_EQ(bucketComponent(c.range, c.buckets), c.unit)
            << rawValue(c.range).toStdString() << " " << c.buckets.size();
}

TEST(StatsWordBucket, MergesIntoWeeksAndMonths)
{
    // 2026-03-02 is a Monday.
    const QList<StatsWordBucket> week = {{day(2026, 3, 2), 10}, {day(2026, 3, 4), 5}};
    EXPECT_EQ(aggregated(week, StatsBucketUnit::week, Qt::Monday), (QList<StatsWordBucket>{{day(2026, 3, 2), 15}}));
    // With weeks beginning on Sunday the same two days still share one week, dated Sunday.
    EXPECT_EQ(aggregated(week, StatsBucketUnit::week, Qt::Sunday), (QList<StatsWordBucket>{{day(2026, 3, 1), 15}}));

    // The input is out of order on purpose: the result must come out ascending, with the two May
    // entries summed as 2 + 1 = 3 and dated the first of the month.
    const QList<StatsWordBucket> months = {{day(2026, 5, 20), 2}, {day(2026, 3, 9), 4}, {day(2026, 5, 1), 1}};
    EXPECT_EQ(aggregated(months, StatsBucketUnit::month),
              (QList<StatsWordBucket>{{day(2026, 3, 1), 4}, {day(2026, 5, 1), 3}}));
    EXPECT_TRUE(aggregated({}, StatsBucketUnit::month).isEmpty());
    // With days as the unit the list comes back as it was given, not even sorted.
    EXPECT_EQ(aggregated(months, StatsBucketUnit::day), months);
}
