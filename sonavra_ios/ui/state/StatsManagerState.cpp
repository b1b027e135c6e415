/*
 * Puts the statistics kept by StatsManager in front of QML. Single figures are read from the
 * manager on each call and nothing of them is stored here, while the chart buckets and usage lists
 * are copied into models this object owns. The constructor fills those models once and then
 * refills them from the manager's change signals. Writes go the other way: setters and commands
 * are passed to the manager, and the result comes back through its signals.
 */
#include "ui/state/StatsManagerState.h"

#include "history/StatsManager.h"
#include "ui/state/Command.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

StatsManagerState::StatsManagerState(StatsManager &manager, QObject *parent) : QObject(parent), m_manager(manager)
{
    // The signals connected below report later changes only, so the models take over what the
    // manager already holds. Without this first fill, lists loaded earlier would stay empty until
    // the next change.
    m_wordBuckets.setRows(manager.wordBuckets());
    m_modeUsage.setRows(manager.modeUsage());
    m_voiceModelUsage.setRows(manager.voiceModelUsage());
    m_languageModelUsage.setRows(manager.languageModelUsage());
    m_languageUsage.setRows(manager.languageUsage());
    connect(&manager, &StatsManager::rangeChanged, this, &StatsManagerState::rangeChanged);
    connect(&manager, &StatsManager::bucketComponentChanged, this, &StatsManagerState::bucketComponentChanged);
    connect(&manager, &StatsManager::summaryChanged, this, &StatsManagerState::summaryChanged);
    connect(&manager, &StatsManager::previousSummaryChanged, this, &StatsManagerState::previousSummaryChanged);
    // The percentage properties name summaryChanged as their notifier. A new previous summary has
    // to raise it too, or bindings on the comparison would keep the old percentage.
    connect(&manager, &StatsManager::previousSummaryChanged, this, &StatsManagerState::summaryChanged);
    connect(&manager, &StatsManager::hasAnyRecordingsChanged, this, &StatsManagerState::hasAnyRecordingsChanged);
    connect(&manager, &StatsManager::hasLoadedChanged, this, &StatsManagerState::hasLoadedChanged);
    // The rows are replaced before the signal goes out, so a handler that reads the model sees the
    // new buckets.
    connect(&manager, &StatsManager::wordBucketsChanged, this, [this] {
        m_wordBuckets.setRows(m_manager.wordBuckets());
        emit wordBucketsChanged();
    });
    // chartStart and chartEnd notify through wordBucketsChanged. A change of range makes them be
    // read again at once, although the rows themselves are left as they are here.
    connect(&manager, &StatsManager::rangeChanged, this, &StatsManagerState::wordBucketsChanged);
    // No signal is forwarded for the usage lists: their properties are constant pointers, and only
    // the rows behind them change.
    connect(&manager, &StatsManager::modeUsageChanged, this, [this] { m_modeUsage.setRows(m_manager.modeUsage()); });
    connect(&manager, &StatsManager::voiceModelUsageChanged, this,
            [this] { m_voiceModelUsage.setRows(m_manager.voiceModelUsage()); });
    connect(&manager, &StatsManager::languageModelUsageChanged, this,
            [this] { m_languageModelUsage.setRows(m_manager.languageModelUsage()); });
    connect(&manager, &StatsManager::languageUsageChanged, this,
            [this] { m_languageUsage.setRows(m_manager.languageUsage()); });
}

StatsManagerState *StatsManagerState::create(QQmlEngine *, QJSEngine *engine)
{
    // A null manager makes the factory return null. Otherwise the new object gets no parent,
    // because the QML engine takes ownership of what a singleton factory returns.
    StatsManager *manager = StateRegistry::require(engine, &StateObjects::statsManager, "StatsManager");
    return manager ? new StatsManagerState(*manager) : nullptr;
}

StatsRangeEnum::Value StatsManagerState::range() const
{
    return StatsRangeEnum::from(m_manager.range());
}

void StatsManagerState::setRange(StatsRangeEnum::Value range)
{
    // Nothing is emitted here; rangeChanged reaches QML only when the manager raises it.
    m_manager.setRange(StatsRangeEnum::to(range));
}

StatsBucketUnitEnum::Value StatsManagerState::bucketComponent() const
{
    return StatsBucketUnitEnum::from(m_manager.bucketComponent());
}

StatsSummaryValue StatsManagerState::summary() const
{
    return StatsSummaryValue(m_manager.summary());
}

StatsSummaryValue StatsManagerState::previousSummary() const
{
    return StatsSummaryValue(m_manager.previousSummary());
}

bool StatsManagerState::hasAnyRecordings() const
{
    return m_manager.hasAnyRecordings();
}

bool StatsManagerState::hasLoaded() const
{
    return m_manager.hasLoaded();
}

double StatsManagerState::averageWords() const
{
    return double(m_manager.averageWords());
}

bool StatsManagerState::hasWordsChangePercent() const
{
    return m_manager.wordsChangePercent().has_value();
}

int StatsManagerState::wordsChangePercent() const
{
    // Zero stands both for an unchanged word count and for no comparison at all, so
    // hasWordsChangePercent has to be checked first.
    return m_manager.wordsChangePercent().value_or(0);
}

QDateTime StatsManagerState::chartStart() const
{
    return m_manager.chartDomain().first;
}

QDateTime StatsManagerState::chartEnd() const
{
    return m_manager.chartDomain().second;
}

QDateTime StatsManagerState::periodStart() const
{
    return m_manager.rangeStart();
}

bool StatsManagerState::hasPreviousPeriod() const
{
    return m_manager.previousInterval().has_value();
}

QDateTime StatsManagerState::previousPeriodStart() const
{
    const auto interval = m_manager.previousInterval();
    // With no previous interval the result is an invalid QDateTime, the same as in
    // previousPeriodEnd.
    return interval ? interval->first : QDateTime();
}

QDateTime StatsManagerState::previousPeriodEnd() const
{
    const auto interval = m_manager.previousInterval();
    return interval ? interval->second : QDateTime();
}

QCoro::QmlTask StatsManagerState::load()
{
    return commandResult(m_manager.load());
}

void StatsManagerState::cancelLoad()
{
    m_manager.cancelLoad();
}

void StatsManagerState::resetStats()
{
    m_manager.resetStats();
}

} // namespace sonavra
