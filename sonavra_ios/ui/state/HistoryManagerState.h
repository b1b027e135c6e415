#pragma once

#include "ui/state/HistoryModel.h"
#include "ui/state/StateValues.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

namespace sonavra {

class HistoryManager;

// The `HistoryManager` singleton: the paged history with its day groups, the full-text search,
// the multi-selection and the commands of the history screens.
class HistoryManagerState : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(HistoryManager)
    QML_SINGLETON
    Q_PROPERTY(sonavra::HistoryModel *recordings READ recordings CONSTANT)
    // Setting it runs the search (the first hundred matches, newest first).
    Q_PROPERTY(QString searchText READ searchText WRITE setSearchText NOTIFY searchTextChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setIsSelecting NOTIFY isSelectingChanged)
    Q_PROPERTY(QStringList selection READ selection NOTIFY selectionChanged)
    Q_PROPERTY(int selectionCount READ selectionCount NOTIFY selectionChanged)
    Q_PROPERTY(bool hasMoreToLoad READ hasMoreToLoad NOTIFY hasMoreToLoadChanged)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY displayedResultsChanged)
    // The loaded history has a recording, whatever the current search finds.
    Q_PROPERTY(bool hasRecordings READ hasRecordings NOTIFY hasRecordingsChanged)

public:
    explicit HistoryManagerState(HistoryManager &manager, QObject *parent = nullptr);
    static HistoryManagerState *create(QQmlEngine *qmlEngine, QJSEngine *engine);

    HistoryModel *recordings() { return &m_recordings; }
    QString searchText() const;
    void setSearchText(const QString &text);
    bool isSelecting() const;
    void setIsSelecting(bool value);
    QStringList selection() const;
    int selectionCount() const;
    bool hasMoreToLoad() const;
    bool isEmpty() const;
    bool hasRecordings() const;

    Q_INVOKABLE void loadMore();
    Q_INVOKABLE void refreshSearchResults();
    Q_INVOKABLE bool isSelected(const QString &recordingId) const;
    Q_INVOKABLE void setSelected(const QString &recordingId, bool selected);
    Q_INVOKABLE void selectAll();
    Q_INVOKABLE void clearSelection();
    // The selected recordings' texts, oldest first, as the copy action puts them together.
    Q_INVOKABLE QString selectedTranscriptsText() const;
    Q_INVOKABLE void deleteRecording(const QString &recordingId);
    Q_INVOKABLE void deleteSelections();
    Q_INVOKABLE void renameSpeaker(const QString &recordingId, qint64 number, const QString &name);
    // The shown recording with that id (with its folder), or an empty one.
    Q_INVOKABLE sonavra::RecordingValue recording(const QString &recordingId) const;
    // Deletes the recordings older than the retention period in force.
    Q_INVOKABLE void cleanupExpiredRecordings();

signals:
    void searchTextChanged();
    void isSelectingChanged();
    void selectionChanged();
    void hasMoreToLoadChanged();
    void displayedResultsChanged();
    void hasRecordingsChanged();

private:
    std::optional<RecordingMetadata> find(const QString &recordingId) const;
    void noteHasMore(bool before);

    HistoryManager &m_manager;
    HistoryModel m_recordings;
};

} // namespace sonavra
