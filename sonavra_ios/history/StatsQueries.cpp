/*
 * Runs aggregate queries over recording_stats and turns their rows into statistics records. The
 * period queries share one path: ranged fetches the cached statement and binds both bounds as
 * text, the caller steps it, and decoded builds a record from a row; the daily words are read
 * column by column instead. Statements come from the connection's cache, so those read for a
 * single row are reset, whereas the list queries step to the end.
 */
#include "history/StatsQueries.h"

#include "foundation/records/RecordErrors.h"
#include "history/RecordingRow.h"
#include "history/sqlite/DatabaseError.h"

#include <QTimeZone>

namespace sonavra::StatsQueries {

namespace {

constexpr const char *kSummary = "SELECT\n"
                                 "    COALESCE(SUM(rawResultWordCount), 0) AS rawWords,\n"
                                 "    COALESCE(SUM(llmResultWordCount), 0) AS llmWords,\n"
                                 "    COUNT(*) AS recordingCount,\n"
                                 "    COALESCE(SUM(duration), 0) / 1000.0 AS totalDuration\n"
                                 "FROM recording_stats\n"
                                 "WHERE datetime >= ? AND datetime < ?";

// Stored times are UTC, so 'localtime' moves each to its local day before grouping: 23:30 on 13
// June counts as 14 June where local time is two hours ahead. The year-first text also makes ORDER
// BY date chronological.
constexpr const char *kDailyWords = "SELECT\n"
                                    "    strftime('%Y-%m-%d', datetime, 'localtime') AS date,\n"
                                    "    SUM(rawResultWordCount) AS words\n"
                                    "FROM recording_stats\n"
                                    "WHERE datetime >= ? AND datetime < ?\n"
                                    "GROUP BY date\n"
                                    "ORDER BY date";

// ORDER BY duration means the summed alias, not the column of the same name, so modes rank by
// their total.
constexpr const char *kModeUsage = "SELECT\n"
                                   "    modeName AS mode,\n"
                                   "    SUM(duration) / 1000.0 AS duration\n"
                                   "FROM recording_stats\n"
                                   "WHERE datetime >= ? AND datetime < ? AND modeName IS NOT NULL AND modeName != ''\n"
                                   "GROUP BY modeName\n"
                                   "ORDER BY duration DESC\n"
                                   "LIMIT 5";

// Names with equal counts come in no fixed order, so a tie for fifth place may go either way.
constexpr const char *kVoiceModelUsage =
    "SELECT\n"
    "    voiceModelName AS name,\n"
    "    COUNT(*) AS count\n"
    "FROM recording_stats\n"
    "WHERE datetime >= ? AND datetime < ? AND voiceModelName IS NOT NULL AND voiceModelName != ''\n"
    "GROUP BY voiceModelName\n"
    "ORDER BY count DESC\n"
    "LIMIT 5";

constexpr const char *kLanguageModelUsage =
    "SELECT\n"
    "    languageModelName AS name,\n"
    "    COUNT(*) AS count\n"
    "FROM recording_stats\n"
    "WHERE datetime >= ? AND datetime < ? AND languageModelName IS NOT NULL AND languageModelName != ''\n"
    "GROUP BY languageModelName\n"
    "ORDER BY count DESC\n"
    "LIMIT 5";

constexpr const char *kLanguageUsage =
    "SELECT\n"
    "    languageSelected AS name,\n"
    "    COUNT(*) AS count\n"
    "FROM recording_stats\n"
    "WHERE datetime >= ? AND datetime < ? AND languageSelected IS NOT NULL AND languageSelected != ''\n"
    "GROUP BY languageSelected\n"
    "ORDER BY count DESC\n"
    "LIMIT 5";

Statement &ranged(Database &db, const char *sql, const QDateTime &from, const QDateTime &to)
{
    Statement &s = db.cached(sql);
    s.bind(1, recordingRow::dateText(from)).bind(2, recordingRow::dateText(to));
    return s;
}

int col(const Statement &s, const char *name)
{
    return s.columnIndex(QString::fromLatin1(name));
}

// A row decoded by column name; a row that does not fit the record is a database error.
template <typename T>
T decoded(const Statement &s)
{
    try {
        return T::fromRow(s.row());
    } catch (const DecodingError &error) {
        throw DatabaseError(DatabaseErrorKind::decoding, QString::fromUtf8(error.what()));
    }
}

} // namespace

QDateTime distantPast()
{
    // Year 1 is written with four digits, 0001, so its text sorts below that of later years.
    return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
}

StatsSummary summary(Database &db, const QDateTime &from, const QDateTime &to)
{
    Statement &s = ranged(db, kSummary, from, to);
    StatsSummary out{};
    // An aggregate without GROUP BY gives one row even for an empty period, so a single step is
    // enough; the reset then ends a statement that has not run to completion.
    if (s.step())
        out = decoded<StatsSummary>(s);
    s.reset();
    return out;
}

QList<StatsWordBucket> dailyWordBuckets(Database &db, const QDateTime &from, const QDateTime &to)
{
    Statement &s = ranged(db, kDailyWords, from, to);
    QList<StatsWordBucket> out;
    while (s.step()) {
        const int dateColumn = col(s, "date");
        const int wordsColumn = col(s, "words");
        // Only a datetime text SQLite cannot read gives NULL here; such a row is skipped.
        if (s.isNull(dateColumn) || s.isNull(wordsColumn))
            continue;
        const QDate day = QDate::fromString(s.text(dateColumn), QStringLiteral("yyyy-MM-dd"));
        StatsWordBucket bucket;
        // The text names a local day, so the bucket gets local midnight, in line with the
        // manager's range start; text that is no date falls back to the distant past.
        bucket.date = day.isValid() ? day.startOfDay() : distantPast();
        bucket.words = s.int64(wordsColumn);
        out.append(bucket);
    }
    return out;
}

QList<StatsModeUsage> modeUsage(Database &db, const QDateTime &from, const QDateTime &to)
{
    Statement &s = ranged(db, kModeUsage, from, to);
    QList<StatsModeUsage> out;
    while (s.step())
        out.append(decoded<StatsModeUsage>(s));
    return out;
}

QList<StatsUsage> usage(Database &db, StatsUsageKind kind, const QDateTime &from, const QDateTime &to)
{
    // A column name cannot be bound as a parameter, hence a statement per kind. Anything but the
    // first two kinds takes the language query, and so would a kind added to the enum later.
    const char *sql = kind == StatsUsageKind::voiceModel      ? kVoiceModelUsage
                      : kind == StatsUsageKind::languageModel ? kLanguageModelUsage
                                                              : kLanguageUsage;
    Statement &s = ranged(db, sql, from, to);
    QList<StatsUsage> out;
    while (s.step())
        out.append(decoded<StatsUsage>(s));
    return out;
}

bool hasAnyStats(Database &db)
{
    // EXISTS yields one row holding 0 or 1 and stops at the first row it finds, so the cost does
    // not grow with the table.
    Statement &s = db.cached("SELECT EXISTS(SELECT 1 FROM recording_stats LIMIT 1)");
    const bool any = s.step() && s.int64(0) != 0;
    s.reset();
    return any;
}

void deleteAll(Database &db)
{
    db.cached("DELETE FROM recording_stats").execute();
}

} // namespace sonavra::StatsQueries
