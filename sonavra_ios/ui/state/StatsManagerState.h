/*
 * Declares the QML face of the statistics: properties that forward to a StatsManager and five list
 * models held by value. Each property is tied to the signal that makes bindings read it again, and
 * several share one signal. A getter added here therefore needs a notifier that fires whenever its
 * source in the manager changes. The models are constant properties, since their addresses stay
 * the same and only their rows change.
 */
#pragma once

#include "ui/state/StateEnums.h"
#include "ui/state/StateValues.h"
#include "ui/state/StatsModels.h"

#include <QDateTime>
#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <qcoro/qcoroqmltask.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class StatsManager;

// The `StatsManager` singleton: the figures of the chosen period and the one before, the
// chart's series and the usage lists. The screen starts each load itself.
class StatsManagerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StatsManager)
    QML_SINGLETON
    Q_PROPERTY(sonavra::StatsRangeEnum::Value range READ range WRITE setRange NOTIFY rangeChanged)
    Q_PROPERTY(sonavra::StatsBucketUnitEnum::Value bucketComponent READ bucketComponent NOTIFY bucketComponentChanged)
    Q_PROPERTY(sonavra::StatsSummaryValue summary READ summary NOTIFY summaryChanged)
    Q_PROPERTY(sonavra::StatsSummaryValue previousSummary READ previousSummary NOTIFY previousSummaryChanged)
    Q_PROPERTY(sonavra::StatsWordBucketsModel *wordBuckets READ wordBuckets CONSTANT)
    Q_PROPERTY(sonavra::StatsModeUsageModel *modeUsage READ modeUsage CONSTANT)
    Q_PROPERTY(sonavra::StatsUsageModel *voiceModelUsage READ voiceModelUsage CONSTANT)
    Q_PROPERTY(sonavra::StatsUsageModel *languageModelUsage READ languageModelUsage CONSTANT)
    Q_PROPERTY(sonavra::StatsUsageModel *languageUsage READ languageUsage CONSTANT)
    Q_PROPERTY(bool hasAnyRecordings READ hasAnyRecordings NOTIFY hasAnyRecordingsChanged)
    Q_PROPERTY(bool hasLoaded READ hasLoaded NOTIFY hasLoadedChanged)
    Q_PROPERTY(double averageWords READ averageWords NOTIFY summaryChanged)
    Q_PROPERTY(bool hasWordsChangePercent READ hasWordsChangePercent NOTIFY summaryChanged)
    Q_PROPERTY(int wordsChangePercent READ wordsChangePercent NOTIFY summaryChanged)
    Q_PROPERTY(QDateTime chartStart READ chartStart NOTIFY wordBucketsChanged)
    Q_PROPERTY(QDateTime chartEnd READ chartEnd NOTIFY wordBucketsChanged)
    // The selected period's start, and the period before it (none for all time).
    Q_PROPERTY(QDateTime periodStart READ periodStart NOTIFY rangeChanged)
    Q_PROPERTY(bool hasPreviousPeriod READ hasPreviousPeriod NOTIFY rangeChanged)
    Q_PROPERTY(QDateTime previousPeriodStart READ previousPeriodStart NOTIFY rangeChanged)
    Q_PROPERTY(QDateTime previousPeriodEnd READ previousPeriodEnd NOTIFY rangeChanged)

public:
    // Keeps a reference to the manager, which must therefore outlive this object. The parent is
    // optional and plays no part in finding the manager.
    explicit StatsManagerState(StatsManager &manager, QObject *parent = nullptr);
    // The factory QML calls for the singleton. It looks the manager up through the engine and
    // returns null if there is none.
    static StatsManagerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    StatsRangeEnum::Value range() const;
    void setRange(StatsRangeEnum::Value range);
    StatsBucketUnitEnum::Value bucketComponent() const;
    StatsSummaryValue summary() const;
    StatsSummaryValue previousSummary() const;
    // Points at a member, so the address holds for as long as this object lives and the caller
    // must not delete it. The same goes for the four getters below.
    StatsWordBucketsModel *wordBuckets() { return &m_wordBuckets; }
    StatsModeUsageModel *modeUsage() { return &m_modeUsage; }
    StatsUsageModel *voiceModelUsage() { return &m_voiceModelUsage; }
    StatsUsageModel *languageModelUsage() { return &m_languageModelUsage; }
    StatsUsageModel *languageUsage() { return &m_languageUsage; }
    bool hasAnyRecordings() const;
    bool hasLoaded() const;
    double averageWords() const;
    bool hasWordsChangePercent() const;
    // Meaningful only while hasWordsChangePercent is true; otherwise it is 0.
    int wordsChangePercent() const;
    QDateTime chartStart() const;
    QDateTime chartEnd() const;
    QDateTime periodStart() const;
    bool hasPreviousPeriod() const;
    // Invalid when hasPreviousPeriod is false, as is previousPeriodEnd.
    QDateTime previousPeriodStart() const;
    QDateTime previousPeriodEnd() const;

    // Reads the figures of the current range; resolves once they are published.
    Q_INVOKABLE QCoro::QmlTask load();
    Q_INVOKABLE void cancelLoad();
    // Erases the statistics (never the recordings).
    Q_INVOKABLE void resetStats();

signals:
    // One change of range in the manager raises this first and wordBucketsChanged after it, so the
    // chart's limits are read again as well.
    void rangeChanged();
    void bucketComponentChanged();
    // Also raised when only the previous summary changes, right after previousSummaryChanged,
    // because the percentage depends on this notifier.
    void summaryChanged();
    void previousSummaryChanged();
    void wordBucketsChanged();
    void hasAnyRecordingsChanged();
    void hasLoadedChanged();

private:
    StatsManager &m_manager;
    // These five hold copies of the manager's lists. Only the constructor and the slots it
    // connects write them, so the manager's signals are what keeps them current.
    StatsWordBucketsModel m_wordBuckets;
    StatsModeUsageModel m_modeUsage;
    StatsUsageModel m_voiceModelUsage;
    StatsUsageModel m_languageModelUsage;
    StatsUsageModel m_languageUsage;
};

} // namespace sonavra
