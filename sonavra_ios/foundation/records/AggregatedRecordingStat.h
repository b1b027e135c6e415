#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

namespace sonavra {

// Usage of one hour for one voice model and language model, as the organization statistics
// upload sends it. Field names are both the query's column aliases and the JSON keys.
struct AggregatedRecordingStat
{
    QString timeBucket; // "%Y-%m-%dT%H:00:00Z"
    bool fromFile = false;
    QString voiceModel;    // "unknown" when a recording has none
    QString languageModel; // "none" when a recording has none
    QString appName;       // "Sonavra iOS"
    qint64 recordingCount = 0;
    qint64 totalProcessingTime = 0;    // ms
    qint64 totalLlmProcessingTime = 0; // ms
    qint64 totalWordCount = 0;
    qint64 totalDuration = 0; // ms

    bool operator==(const AggregatedRecordingStat &) const = default;

    QJsonObject toJson() const;
    // All ten keys required, no defaults.
    static AggregatedRecordingStat fromJson(const QJsonValue &json);
    // From a result row (column name to value). SQLite has no boolean type, so `fromFile`
    // may be an integer 0 or 1 there.
    static AggregatedRecordingStat fromRow(const QVariantMap &row);
};

} // namespace sonavra
