/*
 * Turns the chosen range into date bounds, runs the statistics queries for them on the database
 * queue and publishes the results as properties. A load goes through its reads one by one and
 * writes the members after the last of them, so a load that stops early leaves them untouched. A
 * new load or a cancel raises the load generation, and a load that finds it changed ends. Changing
 * the range does not start a load; the chart domain, average and percentage are worked out on
 * request.
 */
#include "history/StatsManager.h"

#include "foundation/Formatters.h"
#include "foundation/Log.h"
#include "history/DatabaseManager.h"
#include "history/StatsQueries.h"

#include <QPointer>
#include <cmath>

namespace sonavra {

namespace {

// The background reads of a load. Built outside the coroutine so that every value the reads
// need is copied into them by plain function calls.
QFuture<StatsSummary> summaryRead(DatabaseQueue &queue, QDateTime from, QDateTime to)
{
    return queue.readAsync([from, to](Database &db) { return StatsQueries::summary(db, from, to); });
}

QFuture<QList<StatsWordBucket>> dailyRead(DatabaseQueue &queue, QDateTime from, QDateTime to)
{
    return queue.readAsync([from, to](Database &db) { return StatsQueries::dailyWordBuckets(db, from, to); });
}

QFuture<QList<StatsModeUsage>> modeRead(DatabaseQueue &queue, QDateTime from, QDateTime to)
{
    return queue.readAsync([from, to](Database &db) { return StatsQueries::modeUsage(db, from, to); });
}

QFuture<QList<StatsUsage>> usageRead(DatabaseQueue &queue, StatsUsageKind kind, QDateTime from, QDateTime to)
{
    return queue.readAsync([kind, from, to](Database &db) { return StatsQueries::usage(db, kind, from, to); });
}

} // namespace

StatsManager::StatsManager(QObject *parent) : StatsManager(DatabaseManager::shared(), Clock::system(), parent) {}

StatsManager::StatsManager(DatabaseManager &database, Clock &clock, QObject *parent)
    : QObject(parent), m_database(&database), m_clock(&clock)
{}

void StatsManager::setRange(StatsRange range)
{
    store(m_range, range, &StatsManager::rangeChanged);
}

QDateTime StatsManager::startOfToday() const
{
    // The day begins by the local calendar, matching the 'localtime' grouping of the daily query.
    return m_clock->wallTime().toLocalTime().date().startOfDay();
}

QDateTime StatsManager::rangeStart() const
{
    switch (m_range) {
    case StatsRange::week:
        // Today is one of the seven days: on 14 June the week starts at 8 June, 00:00 local time.
        return startOfToday().addDays(-6);
    case StatsRange::month:
        return startOfToday().addDays(-29);
    case StatsRange::allTime:
        break;
    }
    return StatsQueries::distantPast();
}

std::optional<QPair<QDateTime, QDateTime>> StatsManager::previousInterval() const
{
    // The previous period ends where the current one starts, and as the queries leave out the
    // upper bound no recording counts twice: before a week from 8 June it runs from 1 June up to 8
    // June.
    const QDateTime start = rangeStart();
    switch (m_range) {
    case StatsRange::week:
        return std::pair(start.addDays(-7), start);
    case StatsRange::month:
        return std::pair(start.addDays(-30), start);
    case StatsRange::allTime:
        break;
    }
    return std::nullopt;
}

QCoro::Task<> StatsManager::load()
{
    if (ProcessInfo::isRunningForPreviews())
        co_return;
    // Taking a new number makes loads still in flight stale at their next check.
    const quint64 generation = ++m_loadGeneration;
    QPointer<StatsManager> self(this);
    DatabaseQueue &queue = m_database->dbQueue();
    // Range and bounds are taken before the first suspension, since setRange may run while reads
    // are pending, and the reads and the bucketing must agree on one range.
    const StatsRange range = m_range;
    const QDateTime start = rangeStart();
    const auto previous = previousInterval();

    // Each read but the first takes the time again, so a long load still ends at "now".
    Clock *const clock = m_clock;
    const auto now = [clock] { return clock->wallTime(); };
    StatsSummary summary{};
    QList<StatsWordBucket> daily;
    QList<StatsModeUsage> modes;
    QList<StatsUsage> voiceModels, languageModels, languages;
    StatsSummary previousSummary{};
    bool hasAny = false;
    // A manager that is gone, or a newer load, ends this one at its next read: the queue it
    // reads from may be gone with the manager.
    const auto superseded = [&] { return !self || generation != self->m_loadGeneration; };
    try {
        summary = co_await summaryRead(queue, start, now());
        if (superseded())
            co_return;
        daily = co_await dailyRead(queue, start, now());
        if (superseded())
            co_return;
        modes = co_await modeRead(queue, start, now());
        if (superseded())
            co_return;
        voiceModels = co_await usageRead(queue, StatsUsageKind::voiceModel, start, now());
        if (superseded())
            co_return;
        languageModels = co_await usageRead(queue, StatsUsageKind::languageModel, start, now());
        if (superseded())
            co_return;
        languages = co_await usageRead(queue, StatsUsageKind::language, start, now());
        if (superseded())
            co_return;
        // All time has no previous interval; its previous summary stays zero, for which
        // wordsChangePercent gives no value.
        if (previous)
            previousSummary = co_await summaryRead(queue, previous->first, previous->second);
        if (superseded())
            co_return;
        // A recording in the period already proves there are some; an empty week or month needs a
        // look at the whole table, while an empty all-time summary stands as the answer.
        if (summary.recordingCount > 0)
            hasAny = true;
        else if (range != StatsRange::allTime)
            hasAny = co_await queue.readAsync([](Database &db) { return StatsQueries::hasAnyStats(db); });
    } catch (const std::exception &error) {
        // A failure in a stale load ends quietly, neither logged nor rethrown.
        if (superseded())
            co_return;
        Log::write(QStringLiteral("Failed to load stats"), error);
        // The screen shows the failure; the figures already published stay as they were.
        throw;
    }
    // Checked again because the hasAnyStats read may have suspended since the last check.
    if (!self || generation != self->m_loadGeneration)
        co_return;

    self->store(self->m_summary, summary, &StatsManager::summaryChanged);
    // The qualifier is needed: inside this member function the plain name would find the class's
    // own getter.
    const StatsBucketUnit unit = sonavra::bucketComponent(range, daily);
    self->store(self->m_wordBuckets, aggregated(daily, unit), &StatsManager::wordBucketsChanged);
    self->store(self->m_bucketComponent, unit, &StatsManager::bucketComponentChanged);
    self->store(self->m_modeUsage, modes, &StatsManager::modeUsageChanged);
    self->store(self->m_voiceModelUsage, voiceModels, &StatsManager::voiceModelUsageChanged);
    self->store(self->m_languageModelUsage, languageModels, &StatsManager::languageModelUsageChanged);
    self->store(self->m_languageUsage, languages, &StatsManager::languageUsageChanged);
    self->store(self->m_previousSummary, previousSummary, &StatsManager::previousSummaryChanged);
    self->store(self->m_hasAnyRecordings, hasAny, &StatsManager::hasAnyRecordingsChanged);
    // Set last, so a slot that reacts to it directly finds the other figures in place.
    self->store(self->m_hasLoaded, true, &StatsManager::hasLoadedChanged);
}

void StatsManager::resetStats()
{
    try {
        m_database->dbQueue().write([](Database &db) { StatsQueries::deleteAll(db); });
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to reset stats"), error);
    }
}

QPair<QDateTime, QDateTime> StatsManager::chartDomain() const
{
    // All time spans the first to the last bucket and relies on their being in date order; with no
    // buckets both ends are the same moment. The other ranges end at the start of today, the last
    // day's midnight.
    if (m_range == StatsRange::allTime) {
        const QDateTime now = m_clock->wallTime();
        return {m_wordBuckets.isEmpty() ? now : m_wordBuckets.first().date,
                m_wordBuckets.isEmpty() ? now : m_wordBuckets.last().date};
    }
    return {rangeStart(), startOfToday()};
}

qint64 StatsManager::averageWords() const
{
    if (m_wordBuckets.isEmpty())
        return 0;
    qint64 sum = 0;
    for (const StatsWordBucket &bucket : m_wordBuckets)
        sum += bucket.words;
    // Integer division drops the fraction: buckets of 100 and 51 words average 75.
    return sum / m_wordBuckets.size();
}

std::optional<int> StatsManager::wordsChangePercent() const
{
    if (m_previousSummary.rawWords < 1)
        return std::nullopt;
    const double change = double(m_summary.rawWords - m_previousSummary.rawWords) / double(m_previousSummary.rawWords);
    // From 200 words to 250 the change is 0.25, giving 25; from 300 to 100 it is about -0.667,
    // giving -67.
    return int(std::lround(change * 100.0));
}

} // namespace sonavra
