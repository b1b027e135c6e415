#pragma once

#include "foundation/records/Stats.h"
#include "history/sqlite/Database.h"

#include <QDateTime>
#include <QList>

namespace sonavra {

// Which column StatsQueries::usage ranks.
enum class StatsUsageKind { voiceModel, languageModel, language };

// The statistics reads and the reset, each one statement over `recording_stats` on a
// connection the caller holds (inside a read, or a write for deleteAll). Periods are half-open:
// `from` counts, `to` does not.
namespace StatsQueries {

StatsSummary summary(Database &db, const QDateTime &from, const QDateTime &to);
// Raw words per local calendar day, oldest day first.
QList<StatsWordBucket> dailyWordBuckets(Database &db, const QDateTime &from, const QDateTime &to);
// At most five modes, longest recorded time first.
QList<StatsModeUsage> modeUsage(Database &db, const QDateTime &from, const QDateTime &to);
// At most five names of the kind, most recordings first.
QList<StatsUsage> usage(Database &db, StatsUsageKind kind, const QDateTime &from, const QDateTime &to);
bool hasAnyStats(Database &db);
void deleteAll(Database &db);

// The date before every recording: the lower bound of "all time".
QDateTime distantPast();

} // namespace StatsQueries

} // namespace sonavra
