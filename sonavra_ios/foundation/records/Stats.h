#pragma once

#include <QDateTime>
#include <QList>
#include <QLocale>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace sonavra {

// Totals of one statistics period. Rows of the statistics queries, keyed by column name.
struct StatsSummary
{
    qint64 rawWords = 0;
    qint64 llmWords = 0;
    qint64 recordingCount = 0;
    double totalDuration = 0; // s

    bool operator==(const StatsSummary &) const = default;
    static StatsSummary fromRow(const QVariantMap &row);
};

struct StatsModeUsage
{
    QString mode;
    double duration = 0; // s

    bool operator==(const StatsModeUsage &) const = default;
    static StatsModeUsage fromRow(const QVariantMap &row);
};

// How often one voice model, language model or language was used.
struct StatsUsage
{
    QString name;
    qint64 count = 0;

    bool operator==(const StatsUsage &) const = default;
    static StatsUsage fromRow(const QVariantMap &row);
};

// One bar of the words chart; its identity is its date.
struct StatsWordBucket
{
    QDateTime date; // start of the day, week or month
    qint64 words = 0;

    bool operator==(const StatsWordBucket &) const = default;
};

enum class StatsRange { week, month, allTime };

QString rawValue(StatsRange range); // "This week", "This month", "All time"
std::optional<StatsRange> statsRangeFromRaw(const QString &raw);
QList<StatsRange> allStatsRanges();
QString title(StatsRange range); // localized raw value

// The calendar unit the chart groups words by.
enum class StatsBucketUnit { day, week, month };

// Days for week and month; for all time, by the span from the first to the last bucket
// (oldest first): under 28 days days, under 182 weeks, else months.
StatsBucketUnit bucketComponent(StatsRange range, const QList<StatsWordBucket> &buckets);

// Daily buckets merged into weeks or months of the local calendar (weeks begin on
// `firstDayOfWeek`), sorted oldest first; unchanged for days.
QList<StatsWordBucket> aggregated(const QList<StatsWordBucket> &buckets, StatsBucketUnit unit,
                                  Qt::DayOfWeek firstDayOfWeek = QLocale().firstDayOfWeek());

size_t qHash(StatsRange range, size_t seed = 0) noexcept;

} // namespace sonavra
