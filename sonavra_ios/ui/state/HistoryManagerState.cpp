/*
 * Serves the history screens from a HistoryManager it holds by reference. Reads are forwarded and
 * nothing is cached here, so the signals relayed in the constructor are what make QML read a
 * property again. Recording ids arrive as text and are parsed to QUuid; commands on a single
 * recording first look up its metadata with find(). Paging needs extra care, because the value of
 * hasMoreToLoad is compared around a load to decide whether to signal.
 */
#include "ui/state/HistoryManagerState.h"

#include "foundation/async/Detach.h"
#include "history/HistoryManager.h"
#include "ui/state/StateRegistry.h"

namespace sonavra {

HistoryManagerState::HistoryManagerState(HistoryManager &manager, QObject *parent)
    : QObject(parent), m_manager(manager), m_recordings(manager)
{
    connect(&manager, &HistoryManager::searchTextChanged, this, &HistoryManagerState::searchTextChanged);
    connect(&manager, &HistoryManager::isSelectingChanged, this, &HistoryManagerState::isSelectingChanged);
    connect(&manager, &HistoryManager::selectionChanged, this, &HistoryManagerState::selectionChanged);
    connect(&manager, &HistoryManager::historyGroupsChanged, this, &HistoryManagerState::displayedResultsChanged);
    // A change of the table resets paging without a signal of its own.
    connect(&manager, &HistoryManager::historyGroupsChanged, this, &HistoryManagerState::hasMoreToLoadChanged);
    // hasRecordings reads the paginated results, so it follows their signal, while isEmpty reads
    // the displayed results and follows the groups' signal.
    connect(&manager, &HistoryManager::paginatedResultsChanged, this, &HistoryManagerState::hasRecordingsChanged);
}

HistoryManagerState *HistoryManagerState::create(QQmlEngine *, QJSEngine *engine)
{
    // The object keeps a reference to the manager, so none may be built without one; a null result
    // here leaves QML without the singleton.
    HistoryManager *manager = StateRegistry::require(engine, &StateObjects::historyManager, "HistoryManager");
    return manager ? new HistoryManagerState(*manager) : nullptr;
}

QString HistoryManagerState::searchText() const
{
    return m_manager.searchText();
}

void HistoryManagerState::setSearchText(const QString &text)
{
    // Writing back the text already set, as a bound field can do, must not run the search again.
    if (text == m_manager.searchText())
        return;
    // The text goes in first because refreshSearchResults() takes no argument and searches for
    // what the manager holds.
    m_manager.setSearchText(text);
    m_manager.refreshSearchResults();
}

bool HistoryManagerState::isSelecting() const
{
    return m_manager.isSelecting();
}

void HistoryManagerState::setIsSelecting(bool value)
{
    m_manager.setIsSelecting(value);
}

QStringList HistoryManagerState::selection() const
{
    QStringList ids;
    for (const QUuid &id : m_manager.selection())
        ids.append(id.toString(QUuid::WithoutBraces));
    // The ids come from a set, which has no stable order; sorting gives the same list for the same
    // selection.
    ids.sort();
    return ids;
}

int HistoryManagerState::selectionCount() const
{
    return int(m_manager.selection().size());
}

bool HistoryManagerState::hasMoreToLoad() const
{
    return m_manager.hasMoreToLoad();
}

bool HistoryManagerState::isEmpty() const
{
    // During a search without matches this is true while hasRecordings can still be true, which
    // lets a screen tell "nothing found" from "no history".
    return m_manager.displayedResults().isEmpty();
}

bool HistoryManagerState::hasRecordings() const
{
    return !m_manager.paginatedResults().isEmpty();
}

void HistoryManagerState::noteHasMore(bool before)
{
    // Signals only when the value flipped: loading the last page turns true into false and emits,
    // while a middle page leaves it true and emits nothing here.
    if (before != m_manager.hasMoreToLoad())
        emit hasMoreToLoadChanged();
}

void HistoryManagerState::loadMore()
{
    const bool before = m_manager.hasMoreToLoad();
    m_manager.loadMore();
    noteHasMore(before);
}

void HistoryManagerState::refreshSearchResults()
{
    m_manager.refreshSearchResults();
}

bool HistoryManagerState::isSelected(const QString &recordingId) const
{
    return m_manager.selection().contains(QUuid::fromString(recordingId));
}

void HistoryManagerState::setSelected(const QString &recordingId, bool selected)
{
    const QUuid id = QUuid::fromString(recordingId);
    // Text that is not a UUID parses to the null id, which must not enter the selection.
    if (id.isNull())
        return;
    // Edits a copy and hands the whole set back, so the change passes through the manager's
    // setter; adding an id twice or removing an absent one leaves the set equal.
    QSet<QUuid> selection = m_manager.selection();
    if (selected)
        selection.insert(id);
    else
        selection.remove(id);
    m_manager.setSelection(selection);
}

void HistoryManagerState::selectAll()
{
    m_manager.selectAll();
}

void HistoryManagerState::clearSelection()
{
    m_manager.clearSelection();
}

QString HistoryManagerState::selectedTranscriptsText() const
{
    return m_manager.selectedTranscriptsText();
}

// Looks through the displayed results first, then the paginated ones, so a recording that the
// current search hides is still found. An id in neither list gives nullopt. The result is a copy,
// so it stays valid when a command changes the manager's lists.
std::optional<RecordingMetadata> HistoryManagerState::find(const QString &recordingId) const
{
    const QUuid id = QUuid::fromString(recordingId);
    if (id.isNull())
        return std::nullopt;
    for (const RecordingMetadata &recording : m_manager.displayedResults()) {
        if (recording.id == id)
            return recording;
    }
    for (const RecordingMetadata &recording : m_manager.paginatedResults()) {
        if (recording.id == id)
            return recording;
    }
    return std::nullopt;
}

void HistoryManagerState::deleteRecording(const QString &recordingId)
{
    if (const std::optional<RecordingMetadata> recording = find(recordingId))
        m_manager.deleteRecording(*recording);
}

void HistoryManagerState::deleteSelections()
{
    m_manager.deleteSelections();
}

void HistoryManagerState::renameSpeaker(const QString &recordingId, qint64 number, const QString &name)
{
    if (const std::optional<RecordingMetadata> recording = find(recordingId))
        m_manager.renameSpeaker(*recording, number, name);
}

RecordingValue HistoryManagerState::recording(const QString &recordingId) const
{
    const std::optional<RecordingMetadata> metadata = find(recordingId);
    if (!metadata)
        return {};
    // inFolder() throws when the folder name cannot be used as a path; the metadata is then
    // returned with an empty folder URL, so the texts can still be shown.
    try {
        return RecordingValue(Recording::inFolder(m_manager.repository().recordingsPath(), *metadata));
    } catch (const std::exception &) {
        return RecordingValue(Recording{QUrl(), *metadata});
    }
}

void HistoryManagerState::cleanupExpiredRecordings()
{
    // The clean-up is a task that nobody awaits here, so QML gets control back without a result.
    detach(m_manager.cleanupExpiredRecordings(), QStringLiteral("expired recordings clean-up"));
}

} // namespace sonavra
