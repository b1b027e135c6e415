#pragma once

#include "foundation/records/Recording.h"
#include "history/DatabaseManager.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

namespace sonavra {

// The newest `limit` recordings, delivered at once and again after every committed change of
// the recording table, on the thread that created the observation. Destroying it stops it.
class RecordingsObservation : public QObject
{
    Q_OBJECT
public:
    RecordingsObservation(DatabaseQueue &queue, int limit, QObject *parent = nullptr);

signals:
    void recordingsChanged(const QList<sonavra::RecordingMetadata> &recordings);
    // The fetch failed; no further values follow. `message` may be shown; `logText` adds what
    // only the log should carry (the statement that failed).
    void failed(const QString &message, const QString &logText);

private:
    ObservationToken m_token;
};

// What recoverInterruptedWork() found and finished.
struct RecordingRecoveryReport
{
    int rowsRestored = 0;        // rows written from a meta.json whose save was interrupted
    int deletionsCompleted = 0;  // deletions whose row or folder removal was interrupted
    QStringList unreadableTakes; // folders of interrupted saves without a readable meta.json
};

// The one access path to stored recordings: rows of the `recording` table and the folders
// they own under the recordings folder.
//
// Every operation runs through the database queue and may be called inside a caller's own
// read or write of it (a nested write becomes a savepoint of the caller's transaction).
//
// A row and its folder never disagree after a crash: saves that touch both write meta.json
// first (atomically) behind a marker, deletions first move the folder aside under a marker
// name; recoverInterruptedWork() finishes whatever a crash interrupted.
class RecordingRepository
{
public:
    // The shared database and the recordings folder of the directory layout.
    RecordingRepository();
    RecordingRepository(DatabaseManager &manager, const QString &recordingsPath);

    DatabaseManager &manager() const { return *m_manager; }
    DatabaseQueue &dbQueue() const { return m_manager->dbQueue(); }
    QString recordingsPath() const { return m_recordingsPath; }
    // Why the history cannot be stored to now (a full or read-only data folder), after trying
    // the file again; none when it can.
    std::optional<QString> unavailableReason() const;

    // Update the row with the record's id, else insert it.
    void save(const RecordingMetadata &metadata) const;
    std::optional<RecordingMetadata> fetchRecording(const QUuid &id) const;
    QList<RecordingMetadata> fetchRecent(int limit) const;
    QList<RecordingMetadata> fetchPage(int limit, int offset) const;
    // Every recording whose datetime is at or before the date; no order.
    QList<RecordingMetadata> fetchRecordings(const QDateTime &through) const;
    // Full-text prefix search over the three texts, newest first; empty for a text without
    // tokens or a pattern the index rejects.
    QList<RecordingMetadata> search(const QString &text, int limit, int offset) const;
    std::unique_ptr<RecordingsObservation> observeRecordings(int limit, QObject *parent = nullptr) const;

    // Whether a row names this folder (its folder may be missing).
    bool holdsFolderName(const QString &folderName) const;
    // Row, then folder. A folder already gone is fine; a folder name that is not one plain
    // path component inside the recordings folder is never touched, nor a folder that another
    // row names.
    void deleteRecording(const RecordingMetadata &metadata) const;
    // One write for all rows (nothing at all for an empty list), then each folder.
    void deleteRecordings(const QList<RecordingMetadata> &recordings) const;
    // Every row, and the recordings folder recreated empty; statistics stay.
    void deleteAllRecordings() const;

    // The recording's folder; throws UnsafePathComponentError for an unsafe folder name.
    QString folderPath(const RecordingMetadata &metadata) const;
    // meta.json as the recording store writes it: pretty-printed, keys sorted.
    static QByteArray encodeMetadata(const RecordingMetadata &metadata);

    // Stores a finished take whose folder (with its audio) is in place: meta.json atomically,
    // then the row. A crash at any point leaves either no meta.json and no row (an unfinished
    // take) or a meta.json that recoverInterruptedWork() turns into its row.
    void storeTake(const RecordingMetadata &metadata) const;
    // Changes a stored recording's row and meta.json together; on failure both stay as they were.
    void saveWithMetadataFile(const RecordingMetadata &metadata) const;
    // Finishes saves and deletions a crash interrupted. Run at start-up, before new takes.
    RecordingRecoveryReport recoverInterruptedWork() const;

private:
    QString markerPath(const QString &prefix, const QString &folderName) const;
    void writeFileAtomically(const QString &path, const QByteArray &bytes) const;

    DatabaseManager *m_manager;
    QString m_recordingsPath;
};

} // namespace sonavra
