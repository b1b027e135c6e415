/*
 * Keeps stored recordings consistent across two places, the rows of the recording table and the
 * folders on disk that those rows name. Queries run inside the database queue and decode their
 * rows through recordingRow. Work that changes both sides first leaves a trace in the file system,
 * either a marker file or a folder renamed aside, then changes the rows, and clears the trace
 * last. recoverInterruptedWork() finds those traces by name and finishes the work, so that order
 * must hold in every method that adds one.
 */
#include "history/RecordingRepository.h"

#include "foundation/Disk.h"
#include "foundation/Log.h"
#include "foundation/records/JsonFile.h"
#include "foundation/records/PathComponent.h"
#include "history/FullTextQuery.h"
#include "history/RecordingRow.h"
#include "history/RecordingSearch.h"
#include "foundation/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <QSet>
#include <sqlite3.h>

#include <algorithm>

namespace sonavra {

namespace {

constexpr const char *kSavingPrefix = ".saving-";     // marker: a save of this folder is under way
constexpr const char *kDeletingPrefix = ".deleting-"; // a folder moved aside before its row goes
// Appended to the recordings path itself, so the old folder becomes a sibling: "/data/recordings"
// moves to "/data/recordings.deleting-all". The other two prefixes name entries inside the
// recordings folder.
constexpr const char *kDeletingAllSuffix = ".deleting-all";

// The numbers must match recordingRow::bindAll(), which binds by position: llmResultWordCount is
// ?21 here although it is not the last name in Columns.
constexpr const char *kInsert =
    "INSERT INTO recording (id, folderName, datetime, modeName, voiceModelName, languageModelName, duration, "
    "processingTimeVoiceModel, processingTimeLanguageModel, recordingDevice, languageSelected, prompt, "
    "translationEnabled, rawResultWordCount, rawResult, result, llmResult, appVersion, segments, speakers, "
    "llmResultWordCount) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17, ?18, "
    "?19, ?20, ?21)";
// The same 21 values; the row is found by any stored form of its id (?22 to ?24).
constexpr const char *kUpdate =
    "UPDATE recording SET folderName = ?2, datetime = ?3, modeName = ?4, voiceModelName = ?5, "
    "languageModelName = ?6, duration = ?7, processingTimeVoiceModel = ?8, processingTimeLanguageModel = ?9, "
    "recordingDevice = ?10, languageSelected = ?11, prompt = ?12, translationEnabled = ?13, "
    "rawResultWordCount = ?14, rawResult = ?15, result = ?16, llmResult = ?17, appVersion = ?18, segments = ?19, "
    "speakers = ?20, llmResultWordCount = ?21 WHERE id IN (?22, ?23, ?24)";

// Takes with the same datetime fall back to rowid, so the order is total and a page boundary
// neither repeats nor drops a row while the table is unchanged.
QList<RecordingMetadata> newest(Database &db, int limit, int offset)
{
    Statement &s = db.cached("SELECT * FROM recording ORDER BY datetime DESC, rowid DESC LIMIT ? OFFSET ?");
    s.bindAll(std::int64_t(limit), std::int64_t(offset));
    return recordingRow::readAll(s, limit);
}

// An id may be stored as a blob or as text in either case, so all three forms are compared. An id
// without a row deletes nothing and is no error.
void deleteRow(Database &db, const QUuid &id)
{
    Statement &s = db.cached("DELETE FROM recording WHERE id IN (?, ?, ?)");
    recordingRow::bindIdForms(s, 1, id);
    s.execute();
}

// Removes a folder or file; a symbolic link is removed itself, never what it points to.
bool removeEntry(const QString &path)
{
    const QFileInfo info(path);
    // The link test comes first because exists() and isDir() follow links: a dangling link would
    // otherwise count as absent, and a link to a folder would be emptied through it.
    if (info.isSymLink() || info.isFile())
        return QFile::remove(path);
    // Nothing to remove counts as success, so callers can clear a leftover without checking for it
    // first.
    if (!info.exists())
        return true;
    return QDir(path).removeRecursively();
}

bool isSafeFolderName(const QString &name)
{
    return isSafePathComponent(name);
}

} // namespace

// The limit is copied into the fetch because the fetch runs again long after this constructor has
// returned.
RecordingsObservation::RecordingsObservation(DatabaseQueue &queue, int limit, QObject *parent) : QObject(parent)
{
    m_token = queue.observe<QList<RecordingMetadata>>(
        {QStringLiteral("recording")}, [limit](Database &db) { return newest(db, limit, 0); }, this,
        [this](QList<RecordingMetadata> recordings) { emit recordingsChanged(recordings); },
        [this](const DatabaseError &error) { emit failed(error.message(), error.logDescription()); });
}

RecordingRepository::RecordingRepository() : RecordingRepository(DatabaseManager::shared(), Disk::recordingsFolder()) {}

// The manager is kept as a plain pointer and not owned, so it must outlive the repository.
RecordingRepository::RecordingRepository(DatabaseManager &manager, const QString &recordingsPath)
    : m_manager(&manager), m_recordingsPath(recordingsPath)
{}

// The update goes first because it finds the row under any stored form of the id; SQLite never
// treats a blob and a text as equal, so a plain insert would not notice a row whose id is text.
// Both statements run in one write, so no other writer can add the row between them.
void RecordingRepository::save(const RecordingMetadata &metadata) const
{
    dbQueue().write([&](Database &db) {
        Statement &update = db.cached(kUpdate);
        // ?1 does not occur in the update, but SQLite numbers parameters up to the highest one
        // used (24), so binding it is valid. The row keeps the id form it already has.
        recordingRow::bindAll(update, metadata);
        recordingRow::bindIdForms(update, 22, metadata.id);
        update.execute();
        // SQLite counts rows that matched, even when the new values equal the old ones, so zero
        // means that no row has this id.
        if (db.changes() > 0)
            return;
        Statement &insert = db.cached(kInsert);
        recordingRow::bindAll(insert, metadata);
        insert.execute();
    });
}

std::optional<RecordingMetadata> RecordingRepository::fetchRecording(const QUuid &id) const
{
    return dbQueue().read([&](Database &db) -> std::optional<RecordingMetadata> {
        Statement &s = db.cached("SELECT * FROM recording WHERE id IN (?, ?, ?) LIMIT 1");
        recordingRow::bindIdForms(s, 1, id);
        if (!s.step())
            return std::nullopt;
        RecordingMetadata found = recordingRow::read(s);
        // The row is decoded before the reset, which ends access to its columns. Without the reset
        // the cached statement would stay in the middle of its read.
        s.reset();
        return found;
    });
}

QList<RecordingMetadata> RecordingRepository::fetchRecent(int limit) const
{
    return fetchPage(limit, 0);
}

std::optional<QString> RecordingRepository::unavailableReason() const
{
    try {
        dbQueue().read([](Database &) {}); // an unavailable queue tries its file again here
        return std::nullopt;
    } catch (const DatabaseError &error) {
        // Other database errors do not make the history unavailable as a whole, so they yield no
        // reason here.
        if (error.kind() != DatabaseErrorKind::unavailable)
            return std::nullopt; // a passing failure: the take's own save says what it is
        return dbQueue().unavailableReason();
    }
}

QList<RecordingMetadata> RecordingRepository::fetchPage(int limit, int offset) const
{
    return dbQueue().read([&](Database &db) { return newest(db, limit, offset); });
}

QList<RecordingMetadata> RecordingRepository::fetchRecordings(const QDateTime &through) const
{
    return dbQueue().read([&](Database &db) {
        Statement &s = db.cached("SELECT * FROM recording WHERE datetime <= ?");
        // Dates are compared as text. That works because dateText() writes UTC at a fixed width
        // with the largest unit first, so text order is time order.
        s.bind(1, recordingRow::dateText(through));
        return recordingRow::readAll(s);
    });
}

QList<RecordingMetadata> RecordingRepository::search(const QString &text, int limit, int offset) const
{
    const QString pattern = prefixMatchPattern(text);
    if (pattern.isEmpty())
        return {};
    return dbQueue().read([&](Database &db) -> QList<RecordingMetadata> {
        try {
            return searchRecordings(db, pattern, limit, offset);
        } catch (const DatabaseError &error) {
            // SQLITE_ERROR is a general code that also covers a missing table or bad SQL, so the
            // message prefix is needed to single out a pattern the index rejects. Everything else
            // is passed on.
            if (error.resultCode() == SQLITE_ERROR && error.message().startsWith(QLatin1String("fts5:")))
                return {};
            throw;
        }
    });
}

std::unique_ptr<RecordingsObservation> RecordingRepository::observeRecordings(int limit, QObject *parent) const
{
    return std::make_unique<RecordingsObservation>(dbQueue(), limit, parent);
}

// The check throws before any path is built, so a name such as "../other" cannot lead a caller
// outside the recordings folder.
QString RecordingRepository::folderPath(const RecordingMetadata &metadata) const
{
    requireSafePathComponent(metadata.folderName, QStringLiteral("recording folder name"));
    return m_recordingsPath + QLatin1Char('/') + metadata.folderName;
}

// For the folder "take1" and the saving prefix this gives ".saving-take1" next to the folder
// itself. Recovery cuts the prefix off again to get the name back.
QString RecordingRepository::markerPath(const QString &prefix, const QString &folderName) const
{
    return m_recordingsPath + QLatin1Char('/') + prefix + folderName;
}

void RecordingRepository::deleteRecording(const RecordingMetadata &metadata) const
{
    deleteRecordings({metadata});
}

// Selects a constant and decodes no row, so a row with an unreadable column still counts as
// holding its folder.
bool RecordingRepository::holdsFolderName(const QString &folderName) const
{
    return dbQueue().read([&](Database &db) {
        Statement &s = db.cached("SELECT 1 FROM recording WHERE folderName = ? LIMIT 1");
        s.bind(1, folderName);
        const bool found = s.step();
        s.reset();
        return found;
    });
}

// Works in four steps: find the folders to spare, move the others aside, delete all rows in one
// write, then remove what was moved. The read comes before any rename, so a row that cannot be
// decoded stops the deletion with the disk unchanged.
void RecordingRepository::deleteRecordings(const QList<RecordingMetadata> &recordings) const
{
    if (recordings.isEmpty())
        return;
    // A folder that a row outside this deletion also names stays: it holds that recording's
    // audio (earlier versions could give two takes of one second the same folder).
    QSet<QString> spared;
    dbQueue().read([&](Database &db) {
        Statement &s = db.cached("SELECT * FROM recording WHERE folderName = ?");
        for (const RecordingMetadata &metadata : recordings) {
            s.bind(1, metadata.folderName);
            while (s.step()) {
                // Rows are compared by decoded id, so the form in which an id is stored does not
                // matter. If takes A and B share a folder and only A is deleted, B's row spares
                // it; if both are deleted, the folder goes.
                const QUuid other = recordingRow::read(s).id;
                const bool deleted = std::any_of(recordings.begin(), recordings.end(),
                                                 [&other](const RecordingMetadata &m) { return m.id == other; });
                if (!deleted)
                    spared.insert(metadata.folderName);
            }
            s.reset();
        }
    });
    // Move each folder aside first: a crash before the rows are gone leaves rows whose folder
    // sits under a marker name, which recovery finishes deleting.
    QList<QPair<QString, QString>> moved; // (folder, aside)
    for (const RecordingMetadata &metadata : recordings) {
        if (spared.contains(metadata.folderName))
            continue;
        if (!isSafeFolderName(metadata.folderName)) {
            Log::write(QStringLiteral("Refusing to remove a recording folder outside the recordings folder: ")
                       + metadata.folderName);
            continue;
        }
        const QString folder = m_recordingsPath + QLatin1Char('/') + metadata.folderName;
        const QString aside = markerPath(QString::fromLatin1(kDeletingPrefix), metadata.folderName);
        // exists() is false for a dangling link, hence the second test. This also skips the second
        // of two deleted takes that share a folder, since the first has moved it already.
        if (!QFileInfo(folder).exists() && !QFileInfo(folder).isSymLink())
            continue;
        // QFile::rename() does not overwrite, so a leftover from an earlier deletion of the same
        // name has to go first.
        removeEntry(aside);
        if (QFile::rename(folder, aside))
            moved.append({folder, aside});
    }
    try {
        dbQueue().write([&](Database &db) {
            for (const RecordingMetadata &metadata : recordings)
                deleteRow(db, metadata.id);
        });
    } catch (...) {
        // The write was rolled back and the rows are still there, so their folders return to the
        // names the rows hold.
        for (const auto &[folder, aside] : moved)
            QFile::rename(aside, folder);
        throw;
    }
    // Only now are the rows gone for good. A folder that cannot be removed keeps its marker name,
    // and recovery tries it again.
    for (const auto &entry : moved)
        removeEntry(entry.second);
}

// Swaps the whole folder for an empty one before the rows go. If a crash falls in between, the
// sibling folder tells recovery to drop the rows whose folders are missing.
void RecordingRepository::deleteAllRecordings() const
{
    const QString aside = m_recordingsPath + QString::fromLatin1(kDeletingAllSuffix);
    const bool existed = QFileInfo(m_recordingsPath).exists() || QFileInfo(m_recordingsPath).isSymLink();
    if (existed) {
        if (!removeEntry(aside) || !QFile::rename(m_recordingsPath, aside))
            throw DatabaseError(DatabaseErrorKind::unavailable,
                                QStringLiteral("Could not remove the recordings folder"));
    }
    if (!QDir().mkpath(m_recordingsPath)) {
        if (existed)
            QFile::rename(aside, m_recordingsPath);
        throw DatabaseError(DatabaseErrorKind::unavailable, QStringLiteral("Could not create the recordings folder"));
    }
    try {
        dbQueue().write([](Database &db) { db.execute("DELETE FROM recording"); });
    } catch (...) {
        if (existed) {
            // The new folder must go first, because the rename back fails while its target exists.
            QDir(m_recordingsPath).removeRecursively();
            QFile::rename(aside, m_recordingsPath);
        }
        throw;
    }
    // The rows are already deleted at this point, so nothing is put back. The error reports
    // leftover data, which recovery removes while the sibling folder exists.
    if (existed && !removeEntry(aside))
        throw DatabaseError(DatabaseErrorKind::unavailable,
                            QStringLiteral("Could not remove the old recordings folder"));
}

QByteArray RecordingRepository::encodeMetadata(const RecordingMetadata &metadata)
{
    return json::serialize(metadata.toJson(), json::FileFormat::pretty);
}

// QSaveFile writes to a temporary file and renames it on commit, so an interrupted write leaves
// the former content in place. Markers are written the same way with no bytes.
void RecordingRepository::writeFileAtomically(const QString &path, const QByteArray &bytes) const
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !writeWhole(file, bytes))
        throw DatabaseError(
            DatabaseErrorKind::unavailable,
            QStringLiteral("Could not write %1: %2").arg(QFileInfo(path).fileName(), file.errorString()));
}

void RecordingRepository::storeTake(const RecordingMetadata &metadata) const
{
    const QString folder = folderPath(metadata);
    // isDir() follows links, so a link to a folder has to be refused separately.
    if (!QFileInfo(folder).isDir() || QFileInfo(folder).isSymLink())
        throw DatabaseError(DatabaseErrorKind::unavailable,
                            QStringLiteral("The take's folder is missing: %1").arg(metadata.folderName));
    const QString marker = markerPath(QString::fromLatin1(kSavingPrefix), metadata.folderName);
    // The marker precedes meta.json. In the other order, a crash between the file and the row
    // would leave a take that nothing points recovery to.
    writeFileAtomically(marker, QByteArray());
    writeFileAtomically(folder + QLatin1Char('/') + QLatin1String(metaJsonFileName), encodeMetadata(metadata));
    save(metadata); // on failure the marker stays, so recovery stores the row from meta.json
    QFile::remove(marker);
}

void RecordingRepository::saveWithMetadataFile(const RecordingMetadata &metadata) const
{
    const QString folder = folderPath(metadata);
    const QString metaPath = folder + QLatin1Char('/') + QLatin1String(metaJsonFileName);
    QFile previousFile(metaPath);
    // Stays empty when there was no readable file, which the rollback below needs to tell from a
    // file of zero bytes.
    std::optional<QByteArray> previous;
    if (previousFile.open(QIODevice::ReadOnly))
        previous = previousFile.readAll();
    previousFile.close();
    // Encoded before anything is written, so an exception from it leaves marker, file and row
    // untouched.
    const QByteArray bytes = encodeMetadata(metadata);
    const QString marker = markerPath(QString::fromLatin1(kSavingPrefix), metadata.folderName);
    writeFileAtomically(marker, QByteArray());
    writeFileAtomically(metaPath, bytes);
    try {
        save(metadata);
    } catch (...) {
        // An error is undone, while a crash is carried forward: if the process dies after the new
        // meta.json is written, the marker makes recovery save that version to the row.
        if (previous)
            writeFileAtomically(metaPath, *previous);
        else
            QFile::remove(metaPath);
        QFile::remove(marker);
        throw;
    }
    QFile::remove(marker);
}

RecordingRecoveryReport RecordingRepository::recoverInterruptedWork() const
{
    RecordingRecoveryReport report;
    // Collects ids first and leaves the deleting to the caller, so the table is not changed during
    // the scan. A row with an unsafe folder name counts as having no folder.
    auto missingFolderRows = [&](Database &db, const std::optional<QString> &onlyName) {
        QList<QUuid> gone;
        Statement s = db.prepare("SELECT * FROM recording");
        for (const RecordingMetadata &m : recordingRow::readAll(s)) {
            if (onlyName && m.folderName != *onlyName)
                continue;
            if (!isSafeFolderName(m.folderName)
                || !QFileInfo::exists(m_recordingsPath + QLatin1Char('/') + m.folderName))
                gone.append(m.id);
        }
        return gone;
    };

    // An interrupted delete-everything: the old folder sits beside the new one.
    const QString allAside = m_recordingsPath + QString::fromLatin1(kDeletingAllSuffix);
    if (QFileInfo::exists(allAside)) {
        dbQueue().write([&](Database &db) {
            for (const QUuid &id : missingFolderRows(db, std::nullopt)) {
                deleteRow(db, id);
                ++report.deletionsCompleted;
            }
        });
        // Removed after the rows, since its presence is what starts this pass; a crash before this
        // line repeats the pass.
        removeEntry(allAside);
    }
    // Needed when the crash fell between moving the old folder away and creating the new one.
    QDir().mkpath(m_recordingsPath);

    const QDir dir(m_recordingsPath);
    // The marker names start with a dot, so they are listed only with QDir::Hidden.
    const auto entries = dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        if (entry.startsWith(QLatin1String(kDeletingPrefix))) {
            const QString name = entry.mid(int(qstrlen(kDeletingPrefix)));
            if (isSafeFolderName(name)) {
                dbQueue().write([&](Database &db) {
                    // For ".deleting-take1" this looks at rows naming "take1" whose folder is
                    // missing. If a folder "take1" exists again, its row stays and only the folder
                    // set aside is removed.
                    for (const QUuid &id : missingFolderRows(db, name)) {
                        deleteRow(db, id);
                        ++report.deletionsCompleted;
                    }
                });
            }
            removeEntry(dir.filePath(entry));
        } else if (entry.startsWith(QLatin1String(kSavingPrefix))) {
            const QString name = entry.mid(int(qstrlen(kSavingPrefix)));
            const QString metaPath = dir.filePath(name) + QLatin1Char('/') + QLatin1String(metaJsonFileName);
            if (isSafeFolderName(name) && QFileInfo(metaPath).isFile()) {
                try {
                    RecordingMetadata metadata = RecordingMetadata::readMetaJson(metaPath);
                    // A meta.json that names another folder would tie the row to the wrong audio,
                    // so it is reported instead of saved.
                    if (metadata.folderName == name) {
                        save(metadata);
                        ++report.rowsRestored;
                    } else {
                        report.unreadableTakes << name;
                    }
                } catch (const DatabaseError &) {
                    throw; // the marker stays for the next start
                } catch (const std::exception &error) {
                    Log::write(QStringLiteral("Failed to read an interrupted take's metadata"), error);
                    report.unreadableTakes << name;
                }
            } else if (isSafeFolderName(name)) {
                report.unreadableTakes << name;
            }
            // Reached for unreadable takes too, so each is reported once. The take's own folder is
            // left alone.
            QFile::remove(dir.filePath(entry));
        }
    }
    return report;
}

} // namespace sonavra
