#pragma once

#include "foundation/records/Recording.h"
#include "ui/state/ListReplace.h"

namespace sonavra {

class HistoryManager;

// The history list: one row per card, newest first, in the day groups of HistoryManager (the
// search results while a search text is set). The group roles let a ListView draw day headers
// as sections. Rows arrive a page at a time: the view's fetchMore() loads the next page from
// the repository, so the list never holds more than the pages scrolled to.
class HistoryModel : public StateListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Read it from HistoryManager.recordings")
public:
    enum Roles {
        RecordingIdRole = Qt::UserRole + 1, // the id without braces
        FolderNameRole,
        DatetimeRole,
        FinalTextRole, // the language model's text, else the transcript
        ResultRole,
        LlmResultRole,
        ModeNameRole,
        VoiceModelNameRole,
        LanguageModelNameRole,
        DurationRole,   // ms
        GroupKeyRole,   // the day, "yyyy-MM-dd"
        GroupTitleRole, // "Today", "Yesterday" or the date
        IsTodayRole,
        IsFirstInGroupRole,
        IsSelectedRole,
        RecordingRole, // the whole recordingValue, with its folder
    };
    Q_ENUM(Roles)

    explicit HistoryModel(HistoryManager &manager, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;

private:
    struct Row
    {
        RecordingMetadata recording;
        QString groupKey;
        QString groupTitle;
        bool isToday = false;
        bool isFirstInGroup = false;
        bool operator==(const Row &) const = default;
    };
    QList<Row> rows() const;
    void refresh();
    void selectionChanged();

    HistoryManager &m_manager;
    QList<Row> m_rows;
    bool m_replacing = false; // inside refresh()
};

} // namespace sonavra
