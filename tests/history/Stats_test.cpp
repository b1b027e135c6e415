/*
 * Checks the usage figures on two levels. The StatsTest cases mostly put rows straight into
 * recording_stats and run the queries over an explicit period; the StatsManagerTest cases read the
 * same table through a StatsManager whose clock stands at a fixed moment, so that "this week" has
 * known dates. Days are local days, so the fixture controls the time zone of the process as well.
 * The last cases cover how loads publish: together or not at all, the latest of two overlapping
 * ones, and nothing once the manager is gone.
 */
#include "support/history/HistoryTestSupport.h"
#include "support/history/RecordingFixtures.h"
#include "support/Await.h"

#include "history/DatabaseManager.h"
#include "history/RecordingRepository.h"
#include "history/RecordingRow.h"
#include "history/StatsManager.h"
#include "history/StatsQueries.h"
#include "support/ManualClock.h"
#include "support/TempDir.h"

#include <QSignalSpy>
#include <gtest/gtest.h>
#include <qcoro/qcorotask.h>

#include <ctime>

using namespace sonavra;
using sonavra::test::utc;

namespace {

// The order of the fields matters, because the ranking test fills rows by position.
struct StatRow
{
    QDateTime when;
    qint64 rawWords = 10;
    qint64 llmWords = 0;
    qint64 duration = 1000; // ms
    std::optional<QString> mode = QStringLiteral("Voice");
    std::optional<QString> voiceModel = QStringLiteral("Whisper Base");
    std::optional<QString> languageModel;
    std::optional<QString> language = QStringLiteral("en");
};

StatRow at(const QDateTime &when, qint64 raw = 10, qint64 llm = 0, qint64 duration = 1000)
{
    StatRow row;
    row.when = when;
    row.rawWords = raw;
    row.llmWords = llm;
    row.duration = duration;
    return row;
}

class StatsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        setTimeZone("UTC");
        manager = std::make_unique<DatabaseManager>(dirs.path() + "/sonavra.sqlite");
    }
    void TearDown() override { setTimeZone("UTC"); }
    static void setTimeZone(const char *zone)
    {
        // The C library keeps the zone it has read, so a new TZ value needs tzset() to take
        // effect. The zone belongs to the whole process, which is why TearDown puts UTC back for
        // the tests that follow.
        qputenv("TZ", zone);
        tzset();
    }
    void add(const QList<StatRow> &rows)
    {
        manager->dbQueue().write([&](Database &db) {
            for (const StatRow &r : rows) {
                Statement s = db.prepare(
                    "INSERT INTO recording_stats (recordingId, datetime, modeName, voiceModelName, languageModelName, "
                    "languageSelected, duration, rawResultWordCount, llmResultWordCount) VALUES (?, ?, ?, ?, ?, ?, ?, "
                    "?, ?)");
                s.bindAll(QUuid::createUuid().toRfc4122(), recordingRow::dateText(r.when), r.mode, r.voiceModel,
                          r.languageModel, r.language, std::int64_t(r.duration), std::int64_t(r.rawWords),
                          std::int64_t(r.llmWords));
                s.execute();
            }
        });
    }
    template <typename F>
    auto read(F f)
    {
        return manager->dbQueue().read(f);
    }

    test::IsolatedDirs dirs;
    std::unique_ptr<DatabaseManager> manager;
};

TEST_F(StatsTest, EmptyPeriodGivesZerosAndNothingRanked)
{
    const QDateTime from = utc(2026, 3, 1), to = utc(2026, 3, 8);
    EXPECT_EQ(read([&](Database &db) { return StatsQueries::summary(db, from, to); }), StatsSummary{});
    EXPECT_TRUE(read([&](Database &db) { return StatsQueries::dailyWordBuckets(db, from, to); }).isEmpty());
    EXPECT_TRUE(read([&](Database &db) { return StatsQueries::modeUsage(db, from, to); }).isEmpty());
    EXPECT_TRUE(
        read([&](Database &db) { return StatsQueries::usage(db, StatsUsageKind::language, from, to); }).isEmpty());
    EXPECT_FALSE(read([](Database &db) { return StatsQueries::hasAnyStats(db); }));
}

TEST_F(StatsTest, PeriodIncludesItsStartAndExcludesItsEnd)
{
    const QDateTime from = utc(2026, 3, 1), to = utc(2026, 3, 8);
    // Raw words are 5 + 7 = 12, the other words 3 + 2 = 5, from two rows, and 1500 + 500 ms come
    // back as 2.0 seconds. The row stamped exactly at the end is left out, so two adjoining
    // periods do not count it twice.
    add({at(from, 5, 3, 1500), at(to, 100, 100, 9000), at(to.addMSecs(-1), 7, 2, 500)});
    const StatsSummary s = read([&](Database &db) { return StatsQueries::summary(db, from, to); });
    EXPECT_EQ(s, (StatsSummary{12, 5, 2, 2.0}));
}

TEST_F(StatsTest, DailyBucketsFollowTheLocalDay)
{
    // New York is four hours behind UTC on these dates, so the rows fall at 19:30 and 20:30 on
    // March 9 and at 10:00 on March 10. Grouping by UTC day would give 4 and 7 words in place of
    // 10 and 1.
    setTimeZone("America/New_York");
    // 23:30 and 00:30 UTC are both the evening of March 9 in New York.
    add({at(utc(2026, 3, 9, 23, 30), 4), at(utc(2026, 3, 10, 0, 30), 6), at(utc(2026, 3, 10, 14), 1, 50)});
    const auto buckets = read(
        [](Database &db) { return StatsQueries::dailyWordBuckets(db, utc(2026, 3, 1), utc(2026, 3, 20)); });
    ASSERT_EQ(buckets.size(), 2);
    EXPECT_EQ(buckets[0].date, QDate(2026, 3, 9).startOfDay());
    EXPECT_EQ(buckets[0].words, 10);
    EXPECT_EQ(buckets[1].date, QDate(2026, 3, 10).startOfDay());
    EXPECT_EQ(buckets[1].words, 1); // only raw words are charted
}

TEST_F(StatsTest, RankingsKeepTheTopFiveNamedOnesButTotalsCountAll)
{
    QList<StatRow> rows;
    const QStringList modes = {"A", "B", "C", "D", "E", "F"};
    for (int i = 0; i < modes.size(); ++i)
        rows.append({utc(2026, 3, 2), 1, 0, 1000 * (6 - i), modes[i], modes[i], std::nullopt, "en"});
    // These two rows last 100 seconds each against 6 for A, so they would lead the modes if a
    // missing or empty name were ranked.
    rows.append({utc(2026, 3, 2), 1, 0, 100000, std::nullopt, std::nullopt, QString("GPT"), QString()});
    rows.append({utc(2026, 3, 2), 1, 0, 100000, QString(""), QString(""), QString("GPT"), std::nullopt});
    add(rows);
    const QDateTime from = utc(2026, 3, 1), to = utc(2026, 3, 8);
    const auto modeUsage = read([&](Database &db) { return StatsQueries::modeUsage(db, from, to); });
    ASSERT_EQ(modeUsage.size(), 5);
    // Durations run from 6000 ms for A down to 1000 ms for F and come back in seconds. F is the
    // sixth and falls off.
    EXPECT_EQ(modeUsage.first(), (StatsModeUsage{"A", 6.0}));
    EXPECT_EQ(modeUsage.last(), (StatsModeUsage{"E", 2.0}));
    EXPECT_EQ(read([&](Database &db) { return StatsQueries::usage(db, StatsUsageKind::voiceModel, from, to); }).size(),
              5);
    EXPECT_EQ(read([&](Database &db) { return StatsQueries::usage(db, StatsUsageKind::languageModel, from, to); }),
              QList<StatsUsage>({{"GPT", 2}}));
    EXPECT_EQ(read([&](Database &db) { return StatsQueries::usage(db, StatsUsageKind::language, from, to); }),
              QList<StatsUsage>({{"en", 6}}));
    EXPECT_EQ(read([&](Database &db) { return StatsQueries::summary(db, from, to); }).recordingCount, 8);
}

TEST_F(StatsTest, ResetEmptiesStatisticsButNotRecordings)
{
    RecordingRepository repository(*manager, dirs.path() + "/recordings");
    repository.save(test::makeRecording(1, utc(2026, 3, 1)));
    ASSERT_TRUE(read([](Database &db) { return StatsQueries::hasAnyStats(db); }));
    test::ManualClock clock;
    StatsManager stats(*manager, clock);
    stats.resetStats();
    EXPECT_FALSE(read([](Database &db) { return StatsQueries::hasAnyStats(db); }));
    EXPECT_EQ(repository.fetchRecent(10).size(), 1);
}

class StatsManagerTest : public StatsTest
{
protected:
    void SetUp() override
    {
        StatsTest::SetUp();
        clock.setWallTime(now);
    }

    // Mid-afternoon, so one hour earlier is still the same day.
    const QDateTime now = utc(2026, 3, 10, 15);
    test::ManualClock clock;
};

TEST_F(StatsManagerTest, NoStatisticsAtAll)
{
    StatsManager stats(*manager, clock);
    QCoro::waitFor(stats.load());
    EXPECT_EQ(stats.summary(), StatsSummary{});
    EXPECT_TRUE(stats.wordBuckets().isEmpty());
    EXPECT_FALSE(stats.hasAnyRecordings());
    EXPECT_TRUE(stats.hasLoaded());
}

TEST_F(StatsManagerTest, OnlyOldStatisticsStillCountAsSome)
{
    // 45 days back lies outside the month, so the summary is empty. hasAnyRecordings looks beyond
    // the range, which tells "nothing in this month" from "nothing yet".
    add({at(now.addDays(-45), 20)});
    StatsManager stats(*manager, clock);
    stats.setRange(StatsRange::month);
    QCoro::waitFor(stats.load());
    EXPECT_EQ(stats.summary(), StatsSummary{});
    EXPECT_TRUE(stats.hasAnyRecordings());
}

TEST_F(StatsManagerTest, WeekComparesWithTheWeekBefore)
{
    // Nine days back is March 1, before the chart's first day, March 4, so those 200 words belong
    // to the previous week. This week has 100 + 200 = 300, which is 50 percent more, and the
    // average of 150 is taken over the two days with words, not over seven.
    add({at(now.addDays(-9), 200), at(now.addDays(-1), 100), at(now.addSecs(-3600), 200)});
    StatsManager stats(*manager, clock);
    QCoro::waitFor(stats.load());
    EXPECT_EQ(stats.summary().rawWords, 300);
    EXPECT_EQ(stats.previousSummary().rawWords, 200);
    EXPECT_EQ(stats.wordsChangePercent(), 50);
    EXPECT_EQ(stats.wordBuckets().size(), 2);
    EXPECT_EQ(stats.averageWords(), 150);
    EXPECT_EQ(stats.chartDomain().first, QDate(2026, 3, 4).startOfDay());
    EXPECT_EQ(stats.chartDomain().second, QDate(2026, 3, 10).startOfDay());

    StatsManagerTest::add({at(now.addDays(-8), 100)});
    clock.advance(std::chrono::minutes(1));
    QCoro::waitFor(stats.load());
    EXPECT_EQ(stats.wordsChangePercent(), 0);
}

TEST_F(StatsManagerTest, ChangePercentRoundsAndNeedsPreviousWords)
{
    StatsManager stats(*manager, clock);
    QCoro::waitFor(stats.load());
    EXPECT_FALSE(stats.wordsChangePercent().has_value());
    // (200 - 300) / 300 is -33.3 percent, rounded to -33. Without previous words there is nothing
    // to divide by, so the value was absent before.
    add({at(now.addDays(-9), 300), at(now.addSecs(-3600), 200)});
    QCoro::waitFor(stats.load());
    EXPECT_EQ(stats.wordsChangePercent(), -33);
}

TEST_F(StatsManagerTest, AllTimeBarsWidenWithTheSpan)
{
    // Spans on both sides of each change: days up to 27, weeks from 28 to 181, months from 182.
    const QList<QPair<int, StatsBucketUnit>> cases = {{27, StatsBucketUnit::day},
                                                      {28, StatsBucketUnit::week},
                                                      {181, StatsBucketUnit::week},
                                                      {182, StatsBucketUnit::month}};
    for (const auto &[span, unit] : cases) {
        // The cases share one database, and a row left from the case before would change the span
        // or the average.
        manager->dbQueue().write([](Database &db) { StatsQueries::deleteAll(db); });
        add({at(now.addDays(-span), 1), at(now.addSecs(-3600), 2)});
        StatsManager stats(*manager, clock);
        stats.setRange(StatsRange::allTime);
        QCoro::waitFor(stats.load());
        EXPECT_EQ(stats.bucketComponent(), unit) << span;
        EXPECT_EQ(stats.averageWords(), 1) << span; // (1 + 2) / 2 buckets
        EXPECT_EQ(stats.chartDomain().first, stats.wordBuckets().first().date);
    }
}

TEST_F(StatsManagerTest, FailingReadPublishesNothing)
{
    add({at(now.addSecs(-3600), 50)});
    StatsManager stats(*manager, clock);
    QCoro::waitFor(stats.load());
    ASSERT_EQ(stats.summary().rawWords, 50);
    add({at(now.addSecs(-3600), 25)});
    // The fifth read (language models) now fails; the summary read before it succeeds.
    manager->dbQueue().write(
        [](Database &db) { db.execute("ALTER TABLE recording_stats RENAME COLUMN languageModelName TO renamedAway"); });
    // The spy starts after the first load, so its count of 0 speaks for the failing load alone.
    // The new sum would be 75; still seeing 50 shows that a figure already read is held back until
    // the later reads succeed.
    QSignalSpy summary(&stats, &StatsManager::summaryChanged);
    EXPECT_THROW(test::await(stats.load()), std::exception);
    EXPECT_EQ(stats.summary().rawWords, 50);
    EXPECT_EQ(summary.count(), 0);
}

TEST_F(StatsManagerTest, OnlyTheLatestOfOverlappingLoadsPublishes)
{
    add({at(now.addDays(-100), 7), at(now.addSecs(-3600), 5)});
    StatsManager stats(*manager, clock);
    QSignalSpy summary(&stats, &StatsManager::summaryChanged);
    // This load is still unfinished when the second one starts. It must end normally when awaited
    // last, but drop its 5 words instead of replacing the 12.
    auto first = stats.load(); // the week: 5 words
    stats.setRange(StatsRange::allTime);
    auto second = stats.load(); // all time: 12 words
    QCoro::waitFor(second);
    QCoro::waitFor(first);
    EXPECT_EQ(stats.summary().rawWords, 12);
    EXPECT_EQ(summary.count(), 1);
    QCoro::waitFor(stats.load()); // the same figures again notify nothing
    EXPECT_EQ(summary.count(), 1);
}

// The screen that asked for the figures may be gone with its store before the reads end (the
// program closing a window, a test tearing its fixture down).
TEST_F(StatsManagerTest, ALoadWhoseManagerIsGoneReadsNoFurther)
{
    add({at(now.addSecs(-3600), 5)});
    auto stats = std::make_unique<StatsManager>(*manager, clock);
    auto load = stats->load(); // its first read is queued
    // The StatsManager was built on *manager, so it is destroyed first. The waiting load has to
    // find out on resuming that its owner is gone.
    stats.reset();
    manager.reset(); // the queue it reads from closes once that read is done
    QCoro::waitFor(load);
    // There is no value to compare: reaching this line is the check, since a crash or a hang would
    // come before it.
    SUCCEED() << "the load ended without reading from the closed queue";
}

} // namespace
