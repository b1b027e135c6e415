/*
 * Turns rows of the statistics queries into values and prepares the bars of the words chart. For
 * the chart, bucketComponent picks a unit from the range and the span of the buckets, and
 * aggregated sums the buckets under the start of that unit; both count in local time. The names of
 * the ranges live in one table that serves raw values, lookup, titles and hashing.
 */
#include "foundation/records/Stats.h"

#include "foundation/records/RowReader.h"

#include <QCoreApplication>
#include <QHashFunctions>
#include <QMap>

namespace sonavra {

StatsSummary StatsSummary::fromRow(const QVariantMap &r)
{
    return {row::requiredInt64(r, QStringLiteral("rawWords")), row::requiredInt64(r, QStringLiteral("llmWords")),
            row::requiredInt64(r, QStringLiteral("recordingCount")),
            row::requiredDouble(r, QStringLiteral("totalDuration"))};
}

StatsModeUsage StatsModeUsage::fromRow(const QVariantMap &r)
{
    return {row::requiredString(r, QStringLiteral("mode")), row::requiredDouble(r, QStringLiteral("duration"))};
}

StatsUsage StatsUsage::fromRow(const QVariantMap &r)
{
    return {row::requiredString(r, QStringLiteral("name")), row::requiredInt64(r, QStringLiteral("count"))};
}

namespace {

// Indexed by the enum value, so the order must follow StatsRange. The texts are also the keys of
// the translations, so changing one affects lookup by raw value and the localized title alike.
const char *const rangeRaw[] = {"This week", "This month", "All time"};

// Whole days from a to b on the local calendar.
qint64 wholeDays(const QDateTime &a, const QDateTime &b)
{
    const QDateTime la = a.toLocalTime();
    const QDateTime lb = b.toLocalTime();
    // daysTo counts dates only, so a last day that is not complete is taken off again. Monday
    // 18:00 to Wednesday 09:00 is two dates apart but one whole day.
    qint64 days = la.date().daysTo(lb.date());
    if (days > 0 && lb.time() < la.time())
        --days;
    else if (days < 0 && lb.time() > la.time())
        ++days;
    return days;
}

QDateTime startOf(const QDateTime &date, StatsBucketUnit unit, Qt::DayOfWeek firstDayOfWeek)
{
    const QDate local = date.toLocalTime().date();
    if (!local.isValid())
        return date;
    QDate start = local;
    // Steps back to the latest first day of the week; adding 7 keeps the remainder from going
    // negative. With weeks from Sunday (7), a Wednesday (3) gives (3 - 7 + 7) % 7 = 3 days back.
    if (unit == StatsBucketUnit::week)
        start = local.addDays(-((local.dayOfWeek() - int(firstDayOfWeek) + 7) % 7));
    else if (unit == StatsBucketUnit::month)
        start = QDate(local.year(), local.month(), 1);
    // startOfDay gives the first moment that exists on that date, which is later than midnight
    // where a clock change skips it.
    const QDateTime result = start.startOfDay();
    return result.isValid() ? result : date;
}

} // namespace

QString rawValue(StatsRange range)
{
    return QString::fromLatin1(rangeRaw[int(range)]);
}

std::optional<StatsRange> statsRangeFromRaw(const QString &raw)
{
    for (StatsRange r : allStatsRanges())
        if (raw == rawValue(r))
            return r;
    return std::nullopt;
}

QList<StatsRange> allStatsRanges()
{
    return {StatsRange::week, StatsRange::month, StatsRange::allTime};
}

QString title(StatsRange range)
{
    return QCoreApplication::translate("StatsRange", rangeRaw[int(range)]);
}

StatsBucketUnit bucketComponent(StatsRange range, const QList<StatsWordBucket> &buckets)
{
    // The check for an empty list has to come before first() and last(), which need an element.
    if (range != StatsRange::allTime || buckets.isEmpty())
        return StatsBucketUnit::day;
    const qint64 days = wholeDays(buckets.first().date, buckets.last().date);
    if (days < 28)
        return StatsBucketUnit::day;
    if (days < 182)
        return StatsBucketUnit::week;
    return StatsBucketUnit::month;
}

QList<StatsWordBucket> aggregated(const QList<StatsWordBucket> &buckets, StatsBucketUnit unit,
                                  Qt::DayOfWeek firstDayOfWeek)
{
    if (unit == StatsBucketUnit::day)
        return buckets;
    // A new key starts at 0, so buckets of 120 and 80 words in one week become a single bar of
    // 200. Weeks or months without a bucket get no bar.
    QMap<QDateTime, qint64> sums; // ordered by date
    for (const StatsWordBucket &bucket : buckets)
        sums[startOf(bucket.date, unit, firstDayOfWeek)] += bucket.words;
    QList<StatsWordBucket> out;
    out.reserve(sums.size());
    for (auto it = sums.cbegin(); it != sums.cend(); ++it)
        out.append({it.key(), it.value()});
    return out;
}

size_t qHash(StatsRange range, size_t seed) noexcept
{
    return qHashMulti(seed, rawValue(range));
}

} // namespace sonavra
