#pragma once

#include "foundation/async/Clock.h"
#include "foundation/records/Recording.h"
#include "history/HistoryGroup.h"
#include "history/RecordingRepository.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QUuid>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace sonavra {

// The observable model of the recording history: the newest recordings, paged and following
// the database live, full-text search results, their grouping by day, the multi-selection,
// deletion, speaker renaming and the retention clean-up.
class HistoryManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QList<sonavra::RecordingMetadata> paginatedResults READ paginatedResults NOTIFY paginatedResultsChanged)
    Q_PROPERTY(QList<sonavra::RecordingMetadata> searchResults READ searchResults NOTIFY searchResultsChanged)
    Q_PROPERTY(QList<sonavra::HistoryGroup> historyGroups READ historyGroups NOTIFY historyGroupsChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setIsSelecting NOTIFY isSelectingChanged)
    Q_PROPERTY(QSet<QUuid> selection READ selection WRITE setSelection NOTIFY selectionChanged)
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    // Why the history cannot be read now (a full or read-only data folder); empty when it can.
    Q_PROPERTY(QString unavailableReason READ unavailableReason NOTIFY unavailableReasonChanged)

public:
    static constexpr int pageSize = 100;

    // What the manager reads besides the repository; each has a default for the app.
    struct Environment
    {
        Clock *clock = &Clock::system();
        // The organisation policy's retention in seconds (none when there is no readable policy).
        std::function<std::optional<double>()> organizationRetention;
        // The standard defaults store ("recordingPreservationPeriod").
        std::function<QVariant(const QString &key)> readDefault;
    };
    static Environment defaultEnvironment();

    // Starts following the repository at once.
    explicit HistoryManager(RecordingRepository repository, QObject *parent = nullptr);
    HistoryManager(RecordingRepository repository, Environment environment, QObject *parent = nullptr);

    QList<RecordingMetadata> paginatedResults() const { return m_paginatedResults; }
    QList<RecordingMetadata> searchResults() const { return m_searchResults; }
    QList<HistoryGroup> historyGroups() const { return m_historyGroups; }
    bool isSelecting() const { return m_isSelecting; }
    void setIsSelecting(bool value);
    QSet<QUuid> selection() const { return m_selection; }
    void setSelection(const QSet<QUuid> &value);
    QString searchText() const { return m_searchText; }
    // Stores the text only; the screen calls refreshSearchResults() when it changes.
    void setSearchText(const QString &value);
    bool hasMoreToLoad() const { return m_hasMoreToLoad; }
    // The search results while the search text is not empty (white space counts), else the pages.
    QList<RecordingMetadata> displayedResults() const;
    const RecordingRepository &repository() const { return m_repository; }

    // Observes the newest page; when the database cannot be read it says why and tries again
    // every observationRetryInterval until it can.
    void startObservation();
    QString unavailableReason() const { return m_unavailableReason; }
    static constexpr int observationRetryInterval = 5000; // ms
    void loadMore();
    void refreshSearchResults();
    void selectAll();
    void clearSelection();
    QString selectedTranscriptsText() const;
    void deleteRecording(const RecordingMetadata &recording);
    void deleteSelections();
    void renameSpeaker(const RecordingMetadata &recording, qint64 number, const QString &name);
    // Deletes the recordings kept longer than the retention allows. The organisation's policy
    // is read from the keyring on a worker: a slow or locked keyring never holds this thread.
    QCoro::Task<void> cleanupExpiredRecordings();

signals:
    void paginatedResultsChanged();
    void searchResultsChanged();
    void historyGroupsChanged();
    void isSelectingChanged();
    void selectionChanged();
    void searchTextChanged();
    void unavailableReasonChanged();

private:
    void setUnavailableReason(const QString &reason);
    void observed(const QList<RecordingMetadata> &recordings);
    void setPaginatedResults(const QList<RecordingMetadata> &value);
    void setSearchResults(const QList<RecordingMetadata> &value);
    void regroup();
    // The user's retention in seconds, or none when they keep recordings for good.
    std::optional<qint64> userRetentionSeconds() const;

    RecordingRepository m_repository;
    Environment m_env;
    std::unique_ptr<RecordingsObservation> m_observation;
    QList<RecordingMetadata> m_paginatedResults;
    QList<RecordingMetadata> m_searchResults;
    QList<HistoryGroup> m_historyGroups;
    bool m_isSelecting = false;
    QSet<QUuid> m_selection;
    QString m_searchText;
    bool m_hasMoreToLoad = true;
    QString m_unavailableReason;
};

} // namespace sonavra
