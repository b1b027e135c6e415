#include "ui/state/HistoryModel.h"

#include "history/HistoryManager.h"
#include "ui/state/StateValues.h"

namespace sonavra {

HistoryModel::HistoryModel(HistoryManager &manager, QObject *parent) : StateListModel(parent), m_manager(manager)
{
    m_rows = rows();
    connect(&manager, &HistoryManager::historyGroupsChanged, this, &HistoryModel::refresh);
    connect(&manager, &HistoryManager::selectionChanged, this, &HistoryModel::selectionChanged);
}

QList<HistoryModel::Row> HistoryModel::rows() const
{
    QList<Row> rows;
    for (const HistoryGroup &group : m_manager.historyGroups()) {
        bool first = true;
        for (const RecordingMetadata &recording : group.items) {
            rows.append(Row{recording, group.key, group.title, group.isToday, first});
            first = false;
        }
    }
    return rows;
}

void HistoryModel::refresh()
{
    // A view asks for more at once when the model is reset. Here a reset only swaps in rows that
    // are whole already (the newest page after a change, the paged list after a search), so that
    // ask would add a page nobody scrolled to, once per reset; the view asks again, as it always
    // does, when its last row comes into view.
    m_replacing = true;
    replaceRows(*this, m_rows, rows(), [](const Row &row) { return row.recording.id; });
    m_replacing = false;
}

void HistoryModel::selectionChanged()
{
    if (!m_rows.isEmpty())
        emit dataChanged(index(0), index(int(m_rows.size()) - 1), {IsSelectedRole});
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    const RecordingMetadata &recording = row.recording;
    switch (role) {
    case RecordingIdRole:
        return recording.id.toString(QUuid::WithoutBraces);
    case FolderNameRole:
        return recording.folderName;
    case DatetimeRole:
        return recording.datetime;
    case Qt::DisplayRole:
    case FinalTextRole:
        return recording.finalText();
    case ResultRole:
        return recording.result;
    case LlmResultRole:
        return recording.llmResult.value_or(QString());
    case ModeNameRole:
        return recording.modeName.value_or(QString());
    case VoiceModelNameRole:
        return recording.voiceModelName.value_or(QString());
    case LanguageModelNameRole:
        return recording.languageModelName.value_or(QString());
    case DurationRole:
        return recording.duration;
    case GroupKeyRole:
        return row.groupKey;
    case GroupTitleRole:
        return row.groupTitle;
    case IsTodayRole:
        return row.isToday;
    case IsFirstInGroupRole:
        return row.isFirstInGroup;
    case IsSelectedRole:
        return m_manager.selection().contains(recording.id);
    case RecordingRole: {
        Recording full;
        full.metadata = recording;
        try {
            full = Recording::inFolder(m_manager.repository().recordingsPath(), recording);
        } catch (const std::exception &) {
            // A folder name that is not one safe path component: the recording without a folder.
        }
        return QVariant::fromValue(RecordingValue(full));
    }
    default:
        return {};
    }
}

QHash<int, QByteArray> HistoryModel::roleNames() const
{
    return {{RecordingIdRole, "recordingId"},
            {FolderNameRole, "folderName"},
            {DatetimeRole, "datetime"},
            {FinalTextRole, "finalText"},
            {ResultRole, "result"},
            {LlmResultRole, "llmResult"},
            {ModeNameRole, "modeName"},
            {VoiceModelNameRole, "voiceModelName"},
            {LanguageModelNameRole, "languageModelName"},
            {DurationRole, "duration"},
            {GroupKeyRole, "groupKey"},
            {GroupTitleRole, "groupTitle"},
            {IsTodayRole, "isToday"},
            {IsFirstInGroupRole, "isFirstInGroup"},
            {IsSelectedRole, "isSelected"},
            {RecordingRole, "recording"}};
}

bool HistoryModel::canFetchMore(const QModelIndex &parent) const
{
    // Search results come whole (the first hundred matches); only the pages grow.
    return !parent.isValid() && !m_replacing && m_manager.searchText().isEmpty() && m_manager.hasMoreToLoad();
}

void HistoryModel::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent))
        m_manager.loadMore();
}

} // namespace sonavra
