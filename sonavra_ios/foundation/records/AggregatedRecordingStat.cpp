/*
 * Converts one usage record to JSON and builds it back from either a JSON value or a query result
 * row. Both readers ask for the same ten keys that toJson() writes, so a renamed field has to
 * change in all three places and in the query's aliases.
 */
#include "foundation/records/AggregatedRecordingStat.h"

#include "foundation/records/Json.h"
#include "foundation/records/RowReader.h"

namespace sonavra {

QJsonObject AggregatedRecordingStat::toJson() const
{
    // The 64-bit counts go in as integers, not as text.
    return {{QStringLiteral("timeBucket"), timeBucket},
            {QStringLiteral("fromFile"), fromFile},
            {QStringLiteral("voiceModel"), voiceModel},
            {QStringLiteral("languageModel"), languageModel},
            {QStringLiteral("appName"), appName},
            {QStringLiteral("recordingCount"), recordingCount},
            {QStringLiteral("totalProcessingTime"), totalProcessingTime},
            {QStringLiteral("totalLlmProcessingTime"), totalLlmProcessingTime},
            {QStringLiteral("totalWordCount"), totalWordCount},
            {QStringLiteral("totalDuration"), totalDuration}};
}

AggregatedRecordingStat AggregatedRecordingStat::fromJson(const QJsonValue &value)
{
    const auto o = json::ObjectReader::of(value);
    // The values fill the struct by position, so their order must be the declaration order in the
    // header. The last five all have the same type, and swapping two of them would still compile
    // and silently exchange their numbers.
    return {o.requiredString(QStringLiteral("timeBucket")),
            o.requiredBool(QStringLiteral("fromFile")),
            o.requiredString(QStringLiteral("voiceModel")),
            o.requiredString(QStringLiteral("languageModel")),
            o.requiredString(QStringLiteral("appName")),
            o.requiredInt64(QStringLiteral("recordingCount")),
            o.requiredInt64(QStringLiteral("totalProcessingTime")),
            o.requiredInt64(QStringLiteral("totalLlmProcessingTime")),
            o.requiredInt64(QStringLiteral("totalWordCount")),
            o.requiredInt64(QStringLiteral("totalDuration"))};
}

AggregatedRecordingStat AggregatedRecordingStat::fromRow(const QVariantMap &r)
{
    // Also filled by position, in the same order as fromJson(). `fromFile` goes through the row
    // reader's own bool conversion because the column may hold 0 or 1.
    return {row::requiredString(r, QStringLiteral("timeBucket")),
            row::requiredBool(r, QStringLiteral("fromFile")),
            row::requiredString(r, QStringLiteral("voiceModel")),
            row::requiredString(r, QStringLiteral("languageModel")),
            row::requiredString(r, QStringLiteral("appName")),
            row::requiredInt64(r, QStringLiteral("recordingCount")),
            row::requiredInt64(r, QStringLiteral("totalProcessingTime")),
            row::requiredInt64(r, QStringLiteral("totalLlmProcessingTime")),
            row::requiredInt64(r, QStringLiteral("totalWordCount")),
            row::requiredInt64(r, QStringLiteral("totalDuration"))};
}

} // namespace sonavra
