/*
 * Keeps the history list in step with the repository and carries out the user's actions on it. The
 * observation delivers the newest page, loadMore() appends older ones, and refreshSearchResults()
 * fills a separate list of hits; the search text decides which list is displayed. The list setters
 * only store and signal, so a method that changes a list must end with regroup(), or the day
 * groups stay behind. Repository errors during paging, searching, deleting and renaming are caught
 * here and do not reach the caller.
 */
#include "history/HistoryManager.h"

#include "foundation/Log.h"
#include "foundation/UserDefaults.h"
#include "foundation/async/RunOn.h"
#include "foundation/records/RecordingState.h"
#include "history/OrganizationAccount.h"

#include <QPointer>
#include <QSettings>
#include <QThreadPool>
#include <QTimer>

namespace sonavra {

HistoryManager::Environment HistoryManager::defaultEnvironment()
{
    Environment env;
    env.organizationRetention = []() -> std::optional<double> { return organizationRetentionFromVault(); };
    env.readDefault = [](const QString &key) { return UserDefaults::standard().value(key); };
    return env;
}

HistoryManager::HistoryManager(RecordingRepository repository, QObject *parent)
    : HistoryManager(std::move(repository), defaultEnvironment(), parent)
{}

// The readDefault function and the clock are used without a check, so a custom environment must
// set both; an empty organizationRetention is allowed and means no limit.
HistoryManager::HistoryManager(RecordingRepository repository, Environment environment, QObject *parent)
    : QObject(parent), m_repository(std::move(repository)), m_env(std::move(environment))
{
    startObservation();
}

void HistoryManager::setIsSelecting(bool value)
{
    if (m_isSelecting == value)
        return;
    m_isSelecting = value;
    emit isSelectingChanged();
}

void HistoryManager::setSelection(const QSet<QUuid> &value)
{
    if (m_selection == value)
        return;
    m_selection = value;
    emit selectionChanged();
}

void HistoryManager::setSearchText(const QString &value)
{
    if (m_searchText == value)
        return;
    m_searchText = value;
    emit searchTextChanged();
}

void HistoryManager::setPaginatedResults(const QList<RecordingMetadata> &value)
{
    if (m_paginatedResults == value)
        return;
    m_paginatedResults = value;
    emit paginatedResultsChanged();
}

void HistoryManager::setSearchResults(const QList<RecordingMetadata> &value)
{
    if (m_searchResults == value)
        return;
    m_searchResults = value;
    emit searchResultsChanged();
}

QList<RecordingMetadata> HistoryManager::displayedResults() const
{
    return m_searchText.isEmpty() ? m_paginatedResults : m_searchResults;
}

void HistoryManager::regroup()
{
    QList<HistoryGroup> groups = groupByDay(displayedResults(), m_env.clock->wallTime().toLocalTime().date());
    if (groups == m_historyGroups)
        return;
    m_historyGroups = std::move(groups);
    emit historyGroupsChanged();
}

void HistoryManager::startObservation()
{
    // The assignment destroys the previous observation. Restarting directly inside the failure
    // handler would therefore delete the object that is still emitting the signal; the timer below
    // avoids that.
    m_observation = m_repository.observeRecordings(pageSize);
    connect(m_observation.get(), &RecordingsObservation::recordingsChanged, this, &HistoryManager::observed);
    connect(m_observation.get(), &RecordingsObservation::failed, this,
            [this](const QString &message, const QString &logText) {
                // Logged only when the history was readable until now, so repeated retries during
                // one outage do not fill the log.
                if (m_unavailableReason.isEmpty())
                    Log::write(QStringLiteral("Observation failed"),
                               LogError::fromText(logText, QStringLiteral("DatabaseError")));
                setUnavailableReason(message);
                // A failure ends the observation: it starts again once the folder may be usable.
                QTimer::singleShot(observationRetryInterval, this, [this] {
                    // observed() clears the reason, so a retry that fires after data has arrived
                    // does nothing.
                    if (!m_unavailableReason.isEmpty())
                        startObservation();
                });
            });
}

void HistoryManager::setUnavailableReason(const QString &reason)
{
    if (reason == m_unavailableReason)
        return;
    m_unavailableReason = reason;
    emit unavailableReasonChanged();
}

void HistoryManager::observed(const QList<RecordingMetadata> &recordings)
{
    setUnavailableReason({});
    // A change of the table resets paging to the newest page.
    setPaginatedResults(recordings);
    // A full page suggests older rows: 100 recordings set the flag, 40 clear it. With exactly 100
    // stored, the next loadMore() gets an empty page and clears it then.
    m_hasMoreToLoad = recordings.size() >= pageSize;
    regroup();
}

void HistoryManager::loadMore()
{
    if (!m_hasMoreToLoad)
        return;
    QList<RecordingMetadata> page;
    try {
        // The number of rows already loaded is the offset, so with 200 shown this asks for the
        // rows after the first 200. A failure leaves m_hasMoreToLoad set, and a later call can try
        // again.
        page = m_repository.fetchPage(pageSize, int(m_paginatedResults.size()));
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to load more"), error);
        return;
    }
    if (!page.isEmpty()) {
        m_paginatedResults.append(page);
        emit paginatedResultsChanged();
    }
    m_hasMoreToLoad = page.size() == pageSize;
    regroup();
}

// Takes at most the first 100 hits. An empty search text skips the query and empties the hits,
// after which regroup() falls back to the paged list.
void HistoryManager::refreshSearchResults()
{
    QList<RecordingMetadata> results;
    if (!m_searchText.isEmpty()) {
        try {
            results = m_repository.search(m_searchText, pageSize, 0);
        } catch (const std::exception &) {
            results.clear(); // a failed search shows no hits
        }
    }
    setSearchResults(results);
    regroup();
}

void HistoryManager::selectAll()
{
    QSet<QUuid> ids;
    // Covers only the rows loaded so far; older pages not yet fetched are not selected.
    for (const RecordingMetadata &recording : displayedResults())
        ids.insert(recording.id);
    setSelection(ids);
}

void HistoryManager::clearSelection()
{
    m_selection.clear();
    emit selectionChanged();
}

QString HistoryManager::selectedTranscriptsText() const
{
    // Texts follow the displayed order, not the order of selection, and blank ones are skipped so
    // that they leave no double gap.
    QStringList texts;
    for (const RecordingMetadata &recording : displayedResults()) {
        if (!m_selection.contains(recording.id))
            continue;
        const QString text = recording.finalText().trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts.join(QStringLiteral("\n\n"));
}

void HistoryManager::deleteRecording(const RecordingMetadata &recording)
{
    auto without = [&](QList<RecordingMetadata> list) {
        list.removeIf([&](const RecordingMetadata &r) { return r.id == recording.id; });
        return list;
    };
    // The lists change before the repository is asked, so the row disappears at once. If the
    // deletion fails, that is only logged and the row is not put back here.
    setPaginatedResults(without(m_paginatedResults));
    // A deleted recording must not stay visible among the search hits either.
    setSearchResults(without(m_searchResults));
    try {
        m_repository.deleteRecording(recording);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to delete recording"), error);
    }
    regroup();
}

void HistoryManager::deleteSelections()
{
    // Collected before the paged list is trimmed and the selection cleared, since
    // displayedResults() and m_selection are what it is built from.
    QList<RecordingMetadata> chosen;
    for (const RecordingMetadata &recording : displayedResults()) {
        if (m_selection.contains(recording.id))
            chosen.append(recording);
    }
    QList<RecordingMetadata> remaining = m_paginatedResults;
    remaining.removeIf([&](const RecordingMetadata &r) { return m_selection.contains(r.id); });
    setPaginatedResults(remaining);
    try {
        m_repository.deleteRecordings(chosen);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to delete recordings"), error);
    }
    setSelection({});
    setIsSelecting(false);
    // Runs the search again so that deleted hits disappear, and regroups the list trimmed above.
    refreshSearchResults();
}

void HistoryManager::renameSpeaker(const RecordingMetadata &recording, qint64 number, const QString &name)
{
    RecordingMetadata copy = recording;
    QList<RecordingSpeaker> speakers;
    // Leaves out the entry with this number; the new name is then appended at the end. Renaming
    // speaker 1 of 1 and 2 gives the order 2, 1, and a blank name just removes the entry.
    for (const RecordingSpeaker &speaker : recording.speakers.value_or(QList<RecordingSpeaker>{})) {
        if (speaker.number != number)
            speakers.append(speaker);
    }
    const QString trimmed = name.trimmed();
    if (!trimmed.isEmpty())
        speakers.append(RecordingSpeaker{trimmed, number});
    // When the last name is removed the field becomes absent rather than an empty list.
    copy.speakers = speakers.isEmpty() ? std::nullopt : std::optional(speakers);
    try {
        // meta.json and the row change together or not at all.
        m_repository.saveWithMetadataFile(copy);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to rename speaker"), error);
    }
}

std::optional<qint64> HistoryManager::userRetentionSeconds() const
{
    const QVariant stored = m_env.readDefault(QString::fromLatin1(recordingPreservationPeriodDefaultsKey));
    bool ok = false;
    const qint64 seconds = stored.toLongLong(&ok);
    // Requires a whole number of at least 1. The text "3600" gives 3600, while 0, a negative
    // number, unreadable text or a value stored as a double gives no retention.
    if (stored.isValid() && ok && seconds >= 1 && stored.typeId() != QMetaType::Double)
        return seconds;
    return std::nullopt;
}

QCoro::Task<void> HistoryManager::cleanupExpiredRecordings()
{
    // The manager may be destroyed while the worker reads the policy, so self is checked after the
    // wait, before a member is touched. The worker's function holds its own copy of the policy
    // reader for the same reason.
    const QPointer<HistoryManager> self(this);
    const std::optional<qint64> user = userRetentionSeconds();
    auto readPolicy = [policy = m_env.organizationRetention]() -> std::optional<qint64> {
        if (const std::optional<double> seconds = policy ? policy() : std::nullopt; seconds && *seconds > 0)
            return qint64(*seconds);
        return std::nullopt;
    };
    const std::optional<qint64> organization = co_await runOn(QThreadPool::globalInstance(), std::move(readPolicy));
    if (!self)
        co_return;
    // The organisation sets the longest time recordings may be kept; a user who chose to keep
    // them for less keeps that shorter choice.
    const std::optional<qint64> retention = organization && user ? std::min(*organization, *user)
                                            : organization       ? organization
                                                                 : user;
    // With neither limit set, nothing is deleted.
    if (!retention)
        co_return;
    // With 86400 from the organisation and 3600 from the user, retention is 3600 and the cutoff
    // lies one hour before now.
    const QDateTime cutoff = m_env.clock->wallTime().addSecs(-*retention);
    try {
        const QList<RecordingMetadata> expired = m_repository.fetchRecordings(cutoff);
        if (!expired.isEmpty())
            m_repository.deleteRecordings(expired);
    } catch (const std::exception &error) {
        Log::write(QStringLiteral("Failed to cleanup expired recordings"), error);
    }
}

} // namespace sonavra
