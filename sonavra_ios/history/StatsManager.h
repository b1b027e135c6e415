#pragma once

#include "foundation/async/Clock.h"
#include "foundation/records/Stats.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPair>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

namespace sonavra {

class DatabaseManager;

// The observable model of the statistics screens: the figures of the selected period and of
// the period before it, loaded off the main thread and published together.
class StatsManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(sonavra::StatsRange range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(sonavra::StatsBucketUnit bucketComponent READ bucketComponent NOTIFY bucketComponentChanged)
    Q_PROPERTY(sonavra::StatsSummary summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(sonavra::StatsSummary previousSummary READ previousSummary NOTIFY previousSummaryChanged)
    Q_PROPERTY(QList<sonavra::StatsWordBucket> wordBuckets READ wordBuckets NOTIFY wordBucketsChanged)
    Q_PROPERTY(QList<sonavra::StatsModeUsage> modeUsage READ modeUsage NOTIFY modeUsageChanged)
    Q_PROPERTY(QList<sonavra::StatsUsage> voiceModelUsage READ voiceModelUsage NOTIFY voiceModelUsageChanged)
    Q_PROPERTY(QList<sonavra::StatsUsage> languageModelUsage READ languageModelUsage NOTIFY languageModelUsageChanged)
    Q_PROPERTY(QList<sonavra::StatsUsage> languageUsage READ languageUsage NOTIFY languageUsageChanged)
    Q_PROPERTY(bool hasAnyRecordings READ hasAnyRecordings NOTIFY hasAnyRecordingsChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)

public:
    // The shared database and the system clock.
    explicit StatsManager(QObject *parent = nullptr);
    StatsManager(DatabaseManager &database, Clock &clock, QObject *parent = nullptr);

    StatsRange range() const { return m_range; }
    void setRange(StatsRange range);
    StatsBucketUnit bucketComponent() const { return m_bucketComponent; }
    StatsSummary summary() const { return m_summary; }
    StatsSummary previousSummary() const { return m_previousSummary; }
    QList<StatsWordBucket> wordBuckets() const { return m_wordBuckets; }
    QList<StatsModeUsage> modeUsage() const { return m_modeUsage; }
    QList<StatsUsage> voiceModelUsage() const { return m_voiceModelUsage; }
    QList<StatsUsage> languageModelUsage() const { return m_languageModelUsage; }
    QList<StatsUsage> languageUsage() const { return m_languageUsage; }
    bool hasAnyRecordings() const { return m_hasAnyRecordings; }
    bool hasLoaded() const { return m_hasLoaded; }

    // Reads every figure of the current range in the background and publishes them together.
    // A failing read publishes nothing and rethrows its error; of overlapping loads only the one started last
    // publishes, so an older, slower load can never overwrite newer figures.
    QCoro::Task<> load();
    // Makes a load in flight publish nothing.
    void cancelLoad() { ++m_loadGeneration; }
    // Erases the statistics table; the published figures stay until the next load.
    void resetStats();

    QDateTime rangeStart() const;
    std::optional<QPair<QDateTime, QDateTime>> previousInterval() const;
    QPair<QDateTime, QDateTime> chartDomain() const;
    qint64 averageWords() const;
    std::optional<int> wordsChangePercent() const;

signals:
    void rangeChanged();
    void bucketComponentChanged();
    void summaryChanged();
    void previousSummaryChanged();
    void wordBucketsChanged();
    void modeUsageChanged();
    void voiceModelUsageChanged();
    void languageModelUsageChanged();
    void languageUsageChanged();
    void hasAnyRecordingsChanged();
    void hasLoadedChanged();

private:
    template <typename T>
    void store(T &field, const T &value, void (StatsManager::*changed)())
    {
        if (field == value)
            return;
        field = value;
        emit(this->*changed)();
    }
    QDateTime startOfToday() const;

    DatabaseManager *m_database;
    Clock *m_clock;
    quint64 m_loadGeneration = 0;

    StatsRange m_range = StatsRange::week;
    StatsBucketUnit m_bucketComponent = StatsBucketUnit::day;
    StatsSummary m_summary{};
    StatsSummary m_previousSummary{};
    QList<StatsWordBucket> m_wordBuckets;
    QList<StatsModeUsage> m_modeUsage;
    QList<StatsUsage> m_voiceModelUsage;
    QList<StatsUsage> m_languageModelUsage;
    QList<StatsUsage> m_languageUsage;
    bool m_hasAnyRecordings = false;
    bool m_hasLoaded = false;
};

} // namespace sonavra
